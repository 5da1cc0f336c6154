#pragma once
// One byte stream to a mail server: plain TCP, or TLS with the server's certificate chain and
// host name verified against the system's trusted roots. Every connect, read and write waits at
// most the time-out (the TLS handshake as a whole too), a deadline bounds a whole exchange
// whatever pace the server keeps, and Cancel() from any thread ends a wait at once. Nagle's
// algorithm is off: commands are short lines, often several in a row. The sessions (POP3, SMTP)
// talk only to this interface, so tests can drive them with a scripted fake.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Why the last operation failed.
enum class ConnectionError {
    kNone,
    kResolve,     // the host name has no address
    kConnect,     // refused, unreachable
    kTls,         // the TLS handshake failed
    kCertificate, // the certificate chain or the host name did not verify
    kTimeout,     // no progress within the time-out
    kCancelled,   // Cancel() was called
    kClosed,      // the peer closed the connection while data was written
    kIo,          // any other read or write failure
};

struct ConnectionOptions {
    std::chrono::milliseconds timeout{60000}; // each connect, read and write
};

class Connection {
public:
    virtual ~Connection() = default;

    // Connects to `host`:`port`, with TLS when `tls` (SNI and host-name check included). False on
    // failure (LastError() says why); the connection is closed again then. Port 0 with TLS is 110.
    virtual bool Open(const std::string& host, int port, bool tls) = 0;
    // One read of at most `size` bytes: the count read, 0 when the peer closed the connection,
    // -1 on failure (time-out, cancel, error).
    virtual long Read(char* buffer, std::size_t size) = 0;
    // The same read, waiting for bytes before it reads: for a reply just asked for, which has
    // seldom arrived yet, so no read is tried in vain before the wait.
    virtual long ReadWhenReady(char* buffer, std::size_t size) { return Read(buffer, size); }
    // Writes all of `data`; false on failure.
    virtual bool Write(std::string_view data) = 0;
    // One read of bytes that have arrived already, never waiting: the count, 0 when the peer
    // closed the connection, -1 on failure, kNothingArrived when nothing is there to read. It
    // tells whether a server spoke out of turn. A connection that cannot tell (the default)
    // answers kNothingArrived.
    static constexpr long kNothingArrived = -2;
    virtual long ReadArrived(char* buffer, std::size_t size) {
        (void)buffer;
        (void)size;
        return kNothingArrived;
    }
    // Ends the connection (a TLS close notification first); a closed connection may Open again.
    virtual void Close() = 0;
    // From any thread: the wait in progress and every later Open, Read and Write fail at once with
    // kCancelled, until the connection is opened again: the first Open after a cancel fails and
    // clears it, so a cancel raised just before an Open is not lost.
    virtual void Cancel() = 0;

    // A wait of Open, Read or Write also ends (as a time-out) at `deadline`; none: the time-out
    // alone bounds each wait. What needs no wait (bytes already there, room to write) still goes
    // ahead after the deadline. A connection without deadlines ignores it and its caller checks.
    virtual void SetDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) {
        (void)deadline;
    }
    // While set, a wait lasts up to the deadline rather than ending at the time-out: for what a
    // server may rightly be slow over (taking a large mail's data, answering its end), where the
    // deadline already bounds the whole. Without a deadline the time-out holds. A new connection
    // starts without it.
    virtual void SetPatientWaits(bool patient) { (void)patient; }

    virtual ConnectionError LastError() const = 0;
    // The system's or the TLS library's words for the last failure (for the log); never a secret.
    virtual std::string LastErrorDetail() const = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<Connection>()>;

// The real connection: POSIX sockets and OpenSSL.
std::unique_ptr<Connection> MakeConnection(const ConnectionOptions& options = {});

} // namespace platform
