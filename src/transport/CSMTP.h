#pragma once
// One SMTP conversation with one send server: connect (TLS on port 465, plain TCP on any other),
// greet with HELO, or with EHLO and one SASL mechanism (CRAM-MD5, LOGIN or PLAIN), send mails
// (MAIL FROM, RCPT TO, DATA) and QUIT. Failures are answered by result codes and kept as a
// Japanese error text for the caller to show. Every byte goes to the communication log, with
// every secret line masked. Every command and its reply have a deadline, and a reply that runs
// past the protocol's bounds or comes when no command asked for it ends the session, so a broken
// or hostile server can neither hold the session nor have a mail pass for sent. Plain C++: usable
// from any thread, Cancel() from any other.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Connection.h"
#include "transport/SessionLink.h"

namespace mime {
class CMailMessage;
}

namespace transport {

// The authentication mechanisms a server offers (a bit set).
enum SmtpAuthMechanism : unsigned {
    kSmtpAuthLogin = 1,
    kSmtpAuthCramMd5 = 2,
    kSmtpAuthPlain = 4,
};

// The mechanisms one line of an EHLO reply offers ("250-AUTH LOGIN PLAIN", "250 AUTH=LOGIN");
// 0 for a line that offers none.
unsigned ParseAuthMechanisms(std::string_view line);

// The name this host gives itself in HELO and EHLO: the system's host name when it is a plain
// domain name (letters, digits, "-" and "." only, at most 80 characters), else "localhost".
std::string SmtpLocalHostName();

// The bound of one command and its reply: twice the connection's own time-out of one wait, so
// a sound server that answers within that time-out is never cut, and one that drips its reply
// byte by byte to keep each wait alive is.
inline constexpr std::chrono::milliseconds kSmtpCommandTime{2 * 60 * 1000};

class CSMTP {
public:
    // Connect() results.
    static constexpr int kFailed = 0;
    static constexpr int kAlreadyConnected = 1;
    static constexpr int kConnected = 2;

    // A session for `server` at `port`; nothing is connected yet. `factory` makes the connection
    // (the real one when empty).
    explicit CSMTP(std::string server = {}, int port = 25, platform::ConnectionFactory factory = {});
    virtual ~CSMTP();
    CSMTP(const CSMTP&) = delete;
    CSMTP& operator=(const CSMTP&) = delete;

    // Sets server, port, user and password when the server name is given.
    void SetAccount(const std::string& server, int port, const std::string& user,
                    const std::string& password);
    const std::string& GetServer() const { return m_server; }
    const std::string& GetErrorText() const { return m_errorText; }
    // The port that means TLS (465 unless set); any other port is plain TCP.
    void SetTlsPort(int port) { m_tlsPort = port; }
    // The name sent with HELO and EHLO (SmtpLocalHostName() unless set).
    void SetLocalHostName(std::string name) { m_localHostName = std::move(name); }
    // How long one command and its reply may take in all, whatever pace the server keeps
    // (kSmtpCommandTime unless set). The mail's data gets this plus a share that grows with its
    // size, the reply to its final "." twice this and the same share.
    void SetCommandTime(std::chrono::milliseconds time) { m_commandTime = time; }

    // 0: failed (the connection is closed again); 1: connected already, nothing sent; 2: connected
    // now. With `authenticate` the greeting is EHLO and one mechanism must succeed; without it
    // the greeting is HELO.
    int Connect(bool authenticate);
    // Has the message build its text, then Transmit(); true on success. A message that cannot
    // be built is not sent, and its error text becomes the session's.
    bool SendMail(mime::CMailMessage& message);
    // The mail transaction for a built message, or the writing of it into its output file; 1 on
    // success, 0 with the error text set. A failed transaction leaves the connection open.
    virtual int Transmit(mime::CMailMessage& message);
    // The same transaction for a whole message given as bytes: `header` (up to and with the blank
    // line) goes as it is, `body` dot-stuffed; every one of `recipients` gets a RCPT TO.
    int TransmitData(const std::string& envelopeSender, const std::vector<std::string>& recipients,
                     std::string_view header, std::string_view body);
    // Called just before the final "." of a mail goes out, so a caller can note on disk that the
    // mail may now count as sent. When it answers false the "." is never sent: the session ends
    // and the mail is not delivered.
    void SetBeforeDataEnd(std::function<bool()> hook) { m_beforeDataEnd = std::move(hook); }
    // The reply code that failed the last transaction or command (0 when no reply was read).
    int LastReplyCode() const { return m_lastCode; }
    // Whether the final "." of the last transaction went out (its reply may still be missing).
    bool DataEndSent() const { return m_dataEndSent; }
    // Whether the session still stands; a broken one (a lost connection, a reply out of turn, a
    // deadline passed) has ended.
    bool IsConnected() const { return m_connected && m_brokenText.empty() && m_link.IsOpen(); }
    // RSET: ends a refused mail transaction and keeps the session; true on 250.
    bool Reset();
    // QUIT when connected, then the connection is closed. 0 when the QUIT reply was not 221 or
    // could not be read, else 1.
    int Disconnect();
    // From any thread: a wait in progress ends at once and the session fails, now and from then on.
    void Cancel();

private:
    // Writes `bytes`, logging `logged` in their place (the bytes themselves when empty).
    bool Send(std::string_view bytes, std::string_view logged = {});
    // Reads one whole reply (every "ddd-" line up to the last "ddd " line) into m_lastReply. A
    // line longer than the protocol allows, too many lines, the deadline, or bytes after the
    // reply (the server spoke out of turn) end the session (Break).
    bool ReadReply();
    bool ReadMore();
    // Whether the server kept silent while the data went out; anything it sent (an early reply,
    // a close) fails the mail and ends the session.
    bool ServerStayedSilent();
    // The bound of the command about to go: the command time, times `factor`, plus `extra`.
    void StartCommand(int factor = 1, std::chrono::milliseconds extra = {});
    // The same for the mail's data and the reply to its end, where a server may rightly stay
    // quiet longer than the connection time-out (relaying or checking a large mail): only the
    // bound ends a wait.
    void StartDataStep(int factor, std::chrono::milliseconds extra);
    // Ends a session whose replies can no longer be matched to its commands: the connection is
    // closed without QUIT, and `text` becomes the error text of whatever failed with it.
    bool Break(std::string text);
    // The error text of a failed write or read: the reason the session broke, else `readFailed`.
    std::string FailureText(const char* readFailed);
    // Reads a reply and checks its code against `step`'s; "ｿｹｯﾄｴﾗｰ" when it cannot be read.
    bool ReadReplyCode(int step);
    // Sends `command` and checks its reply against `step`; "ソケットエラー" when it cannot be read.
    bool Command(std::string_view command, int step, bool anySuccess = false);
    // Checks the code of m_lastReply against `step`'s (any 2xx with `anySuccess`); on a mismatch
    // the error text names the code, the step and the reply.
    bool CheckReplyCode(int step, bool anySuccess);
    bool Authenticate(unsigned mechanisms);
    // Sends a secret line (logged as the mask) and reads the reply; its first three characters
    // must be `expected`.
    bool AuthStep(std::string_view line, bool secret, std::string_view expected);
    bool WriteMessageFile(const mime::CMailMessage& message);
    // Writes `header` as it is, then `body` with every line that begins with "." given one more,
    // then `end`, in pieces of a bounded size through `write`, which is told which piece is the
    // last; the body is never copied whole.
    bool WriteDotStuffed(std::string_view header, std::string_view body, std::string_view end,
                         const std::function<bool(std::string_view, bool)>& write);
    bool OpenConnection(bool tls);
    void CloseConnection();
    // A failed Connect(): the error text goes to the log and the connection is closed.
    int FailConnect(std::string text);
    void SetError(std::string text) { m_errorText = std::move(text); }

    bool m_connected = false;
    int m_lastCode = 0;
    bool m_dataEndSent = false;
    std::function<bool()> m_beforeDataEnd;
    std::string m_errorText = "OK";
    std::string m_lastReply;
    std::string m_brokenText; // why the session ended (Break), empty while it is sound
    std::chrono::milliseconds m_commandTime = kSmtpCommandTime;
    int m_port = 25;
    int m_tlsPort = 465;
    std::string m_server;
    std::string m_password;
    std::string m_user;
    std::string m_localHostName;
    SessionLink m_link;
};

} // namespace transport
