#pragma once
// One POP3 conversation with one server: connect (TLS on port 995, plain TCP on any other),
// USER and PASS, STAT, any further command (UIDL, LIST, RETR, DELE) with single-line and
// multi-line replies, and QUIT. Failures are answered by result codes and kept as a Japanese
// error text for the caller to show. Every byte goes to the communication log, passwords masked.
// Each command and its reply has a deadline, and every reply a size bound, so a server that
// drips or never ends a reply cannot hold the session or its memory for ever.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/Connection.h"
#include "transport/SessionLink.h"

namespace transport {

class CPOP3 {
public:
    // What a reply is read up to.
    enum ReplyMode {
        kSingleLine = 0,     // the first CR LF
        kMultiLine = 1,      // CR LF "." CR LF (or a first line beginning with "-ERR")
        kMultiLineSmall = 2, // the same, read in smaller pieces
    };
    // How ReadMailReply() ended.
    enum class MailReply {
        kMail,    // "+OK" and the mail whole
        kRefused, // "-ERR": nothing more follows
        kFailed,  // a read failed, or the reply broke the protocol (the session is abandoned)
    };
    // Connect() results.
    static constexpr int kNotConnected = 0;
    static constexpr int kPasswordRefused = 1;
    static constexpr int kLoggedIn = 2;

    // The time one command and its reply may take, whatever pace the server keeps; the reply to
    // a RETR gets more by the size the server announced (see ReadMailReply). Twice a read's own
    // time-out: a server that stops answering is a failed read, one that drips meets this.
    static constexpr std::chrono::milliseconds kCommandTime{120000};
    // The longest status line (the greeting, a single-line reply, the first line of a multi-line
    // one) a server may send, its CR LF included.
    static constexpr std::size_t kMaxStatusLine = 512;
    // A multi-line reply read into one string (UIDL) ends the session past this size: some
    // hundred thousand lines fit, an endless reply does not eat the memory.
    static constexpr std::size_t kMaxListingBytes = 64 * 1024 * 1024;

    // A session for `server` at `port` with `user` and `password`; nothing is connected yet.
    // `factory` makes the connection (the real one when empty).
    CPOP3(std::string server, int port, std::string user, std::string password,
          platform::ConnectionFactory factory = {});
    ~CPOP3();
    CPOP3(const CPOP3&) = delete;
    CPOP3& operator=(const CPOP3&) = delete;

    void SetServer(const std::string& server, int port);                // when the server is given
    void SetUser(const std::string& user, const std::string& password); // when both are given
    // Sets user and password as given, empty ones too (a login tried without a password).
    void SetLogin(const std::string& user, const std::string& password) {
        m_user = user;
        m_password = password;
    }
    const std::string& GetServer() const { return m_server; }
    const std::string& GetUser() const { return m_user; }
    const std::string& GetPassword() const { return m_password; }
    const std::string& GetErrorText() const { return m_errorText; }
    int GetPort() const { return m_port; }
    // The port that means TLS (995 unless set); any other port is plain TCP.
    void SetTlsPort(int port) { m_tlsPort = port; }
    // The time each command may take (kCommandTime unless set; tests use short ones).
    void SetCommandTime(std::chrono::milliseconds time) { m_commandTime = time; }

    // 0: no connection (or the greeting or USER was refused); 1: the password was refused (the
    // connection is closed again); 2: logged in (also when it already was).
    int Connect();
    // The number of mails, or -1; the total size goes to `totalSize`.
    int Stat(int64_t& totalSize);
    // Sends `command` as it stands (nothing when empty) and reads the reply by `mode` into
    // `reply`. False when the reply could not be read whole (a closed connection, a time-out, a
    // cancel); a multi-line reply whose first line is "-ERR" ends with that line and answers true.
    // The caller judges the reply.
    bool SendCommand(std::string_view command, std::string& reply, int mode);
    // Sends `command` without reading its reply, so the server works on it while the caller does
    // something else; the reply is read later by SendCommand with an empty command. False on a
    // write failure.
    bool SendCommandOnly(std::string_view command);
    // SendCommandOnly for several commands, sent in one write.
    bool SendCommandsOnly(std::initializer_list<std::string_view> commands);
    // Reads the reply to a RETR sent before: its status line into `status`, and on "+OK" the
    // mail with its dot-stuffing undone to `sink`, in pieces as it arrives, up to (not with) the
    // closing "." line; `mailBytes` counts what `sink` got. `announcedSize` is the size the server
    // gave in LIST: the reply's deadline grows with it, and a mail that runs well past it
    // abandons the session, as does a status line that is neither "+OK" nor "-ERR".
    MailReply ReadMailReply(std::string& status, const std::function<void(std::string_view)>& sink,
                            int64_t announcedSize, int64_t& mailBytes);
    // Ends the session for a reply that does not fit its command: `text` is the error, and no
    // command, not even QUIT, is sent any more, so the server deletes nothing of this session.
    void Abandon(std::string text);
    bool Abandoned() const { return m_abandoned; }
    // QUIT when logged in, then the connection is closed. 0 when the QUIT reply was "-ERR" or could
    // not be read, else 1.
    int Disconnect();
    // From any thread: a wait in progress ends at once and the session fails, now and from then on.
    void Cancel();

    // Told the size of every reply read (the main window's transfer counter follows it).
    std::function<void(int64_t bytes)> onTransfer;

private:
    // Writes `bytes`, logging `logged` in their place; false on a write failure.
    bool Send(std::string_view bytes, std::string_view logged);
    // Reads one reply by `mode` into `reply`, taking up any bytes left from the last read first;
    // bytes after the reply's end are kept for the next one. False (with the error text set) on a
    // closed connection, a failure, a cancel, the deadline or a reply past its bounds (`reply` is
    // then empty).
    bool ReadReply(std::string& reply, int mode);
    // The start of reading a reply: its deadline, `extra` past the command time.
    void StartReply(std::chrono::milliseconds extra = {});
    // The end of a reply read whole: bytes kept past it while no other command waits for its
    // reply were sent unasked, which abandons the session. False then.
    bool EndReply(std::size_t replyBytes);
    // The error text of a failed read: the deadline, or the socket.
    void SetReadError();
    // Reads more bytes onto the end of `into`; false when none came.
    bool ReadMore(std::string& into, std::size_t pieceSize);
    // A single-line reply for `step`; false (with the step's error text) on "-ERR" or a failure.
    // After a mail that ended short of its announced size at `replyEnd` of the bytes in hand:
    // true when what the server sent on at once is no status line, so the mail was cut.
    bool MailTextFollows(std::size_t replyEnd);
    bool ReadLineReply(int step);
    // Sends `command` and reads its single-line reply for `step`.
    bool Command(std::string_view command, std::string_view logged, int step);
    bool OpenConnection();
    void CloseConnection();
    // A failed Connect(): the error text goes to the log and the connection is closed.
    int FailConnect(int result);
    void SetError(std::string text);

    std::string m_server;
    int m_port = 110;
    int m_tlsPort = 995;
    std::string m_user;
    std::string m_password;
    std::string m_errorText = "未定義のエラーです";
    std::string m_lastReply;
    std::string m_pending; // bytes read past the reply in hand
    bool m_loggedIn = false;
    bool m_abandoned = false;     // nothing more is sent, not even QUIT
    bool m_brokeProtocol = false; // by a reply that does not fit its command (Abandon)
    int m_repliesAwaited = 0;     // commands sent (and the greeting) whose reply was not read yet
    std::chrono::milliseconds m_commandTime = kCommandTime;
    SessionLink m_link;
};

} // namespace transport
