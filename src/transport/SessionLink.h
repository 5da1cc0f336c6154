#pragma once
// The connection of one protocol session (POP3, SMTP): made by the factory on the first open,
// reachable by Cancel() from any thread, and every byte written or read, and the connection's own
// words for a failure, written to the communication log.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Connection.h"

namespace transport {

class SessionLink {
public:
    // How an Open() ended; each session turns it into its own error text.
    enum class OpenResult {
        kOpened,
        kCancelled,  // Cancel() came before or during the open
        kNotMade,    // the factory made no connection
        kUnresolved, // the host name has no address
        kFailed,     // any other failure
    };

    // `factory` makes the connection (the real one when empty).
    explicit SessionLink(platform::ConnectionFactory factory);
    ~SessionLink();
    SessionLink(const SessionLink&) = delete;
    SessionLink& operator=(const SessionLink&) = delete;

    // Closes what is open, then connects to `host`:`port` (with TLS when `tls`). A cancelled open
    // can leave the link open; the session closes it.
    OpenResult Open(const std::string& host, int port, bool tls);
    void Close();
    bool IsOpen() const { return m_open; }
    bool Cancelled() const { return m_cancelled; }

    // Writes `bytes`, logging `logged` in their place when it is not empty; false on a failure.
    bool Send(std::string_view bytes, std::string_view logged = {});
    // Writes several commands at once, in one write, each logged on its own as if sent alone;
    // false on a failure.
    bool SendTogether(std::initializer_list<std::string_view> commands);
    // Reads at most `size` more bytes onto the end of `into`; false when none came. With
    // `waitFirst` it waits for bytes before it reads (a reply just asked for).
    bool ReadMore(std::string& into, std::size_t size, bool waitFirst = false);
    // What ReadArrived() found.
    enum class Arrival {
        kNothing, // the server has sent nothing more
        kBytes,   // bytes, appended
        kEnded,   // the connection closed or failed
    };
    // Reads what the server has sent already onto the end of `into`, never waiting: a server
    // that speaks out of turn shows itself before the next command goes.
    Arrival ReadArrived(std::string& into, std::size_t size);
    // From any thread: the wait in progress ends at once and the link fails from now on.
    void Cancel();

    // One bound for a whole command or reply, whatever pace the server keeps: from `deadline` on,
    // reads and writes fail as a time-out. ClearDeadline() lifts it; Open() clears it too.
    void SetDeadline(std::chrono::steady_clock::time_point deadline);
    // The same, and until the next deadline is set or cleared no single wait ends before it, as
    // it would at the connection's time-out: for a step a server may rightly be slow over.
    void SetPatientDeadline(std::chrono::steady_clock::time_point deadline);
    void ClearDeadline();
    // The last failure was the deadline.
    bool DeadlinePassed() const { return m_deadlinePassed; }

private:
    void LogFailure();
    // True (and logged once) when the deadline has passed.
    bool CheckDeadline();

    platform::ConnectionFactory m_factory;
    std::unique_ptr<platform::Connection> m_connection;
    bool m_open = false;
    // Cancel() reaches the connection under this lock, so it never meets one being destroyed.
    std::mutex m_cancelMutex;
    platform::Connection* m_cancelTarget = nullptr;
    std::atomic<bool> m_cancelled{false};
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    bool m_deadlinePassed = false;
};

} // namespace transport
