#pragma once
// One POP3 conversation with one server: connect (TLS on port 995, plain TCP on any other),
// USER and PASS, STAT, any further command (UIDL, LIST, RETR, DELE) with single-line and
// multi-line replies, and QUIT. Failures are answered by result codes and kept as a Japanese
// error text for the caller to show. Every byte goes to the communication log, passwords masked.

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // Connect() results.
    static constexpr int kNotConnected = 0;
    static constexpr int kPasswordRefused = 1;
    static constexpr int kLoggedIn = 2;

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
    // bytes after the reply's end are kept for the next one. False on a closed connection, a
    // failure or a cancel (`reply` is then empty).
    bool ReadReply(std::string& reply, int mode);
    // Reads more bytes onto the end of `into`; false when none came.
    bool ReadMore(std::string& into, std::size_t pieceSize);
    // A single-line reply for `step`; false (with the step's error text) on "-ERR" or a failure.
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
    SessionLink m_link;
};

} // namespace transport
