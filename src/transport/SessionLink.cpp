/*
 * Holds one session's connection and makes every send and read check the same three things first:
 * the link is open, not cancelled, and its deadline has not passed. The factory makes the
 * connection on the first Open() and later opens reuse it. Cancel() reaches it through a pointer
 * kept under a mutex, which the destructor clears before destroying the connection. Each failure
 * logs the connection's own error detail, and what is sent or received goes to the communication
 * log.
 */
#include "transport/SessionLink.h"

#include "common/CommLog.h"

namespace transport {

SessionLink::SessionLink(platform::ConnectionFactory factory) : m_factory(std::move(factory)) {}

SessionLink::~SessionLink() {
    Close();
    {
        // Clearing the target under the lock before reset() means a Cancel() on another thread
        // either finishes with the connection first or finds no target.
        std::lock_guard lock(m_cancelMutex);
        m_cancelTarget = nullptr;
    }
    m_connection.reset();
}

SessionLink::OpenResult SessionLink::Open(const std::string& host, int port, bool tls) {
    Close();
    // A passed deadline from an earlier session would fail every read of this one, so the new
    // session starts unbounded.
    ClearDeadline();
    // m_cancelled is never reset here, so a cancelled link never connects again and every later
    // Open() ends here.
    if (m_cancelled)
        return OpenResult::kCancelled;
    if (!m_connection) {
        std::unique_ptr<platform::Connection> made = m_factory ? m_factory() : platform::MakeConnection();
        if (!made)
            return OpenResult::kNotMade;
        m_connection = std::move(made);
        {
            std::lock_guard lock(m_cancelMutex);
            m_cancelTarget = m_connection.get();
        }
        // A Cancel() that came before the connection was reachable still reaches it.
        if (m_cancelled)
            m_connection->Cancel();
    }
    if (!m_connection->Open(host, port, tls)) {
        // Only a name-resolution failure gets its own result; any other error maps to kFailed.
        const bool unresolved = m_connection->LastError() == platform::ConnectionError::kResolve;
        LogFailure();
        return unresolved ? OpenResult::kUnresolved : OpenResult::kFailed;
    }
    // Marked open before the cancel test, so a cancelled open leaves the link open for the session
    // to Close().
    m_open = true;
    // Opening may clear the connection's own cancel state; ours stays.
    return m_cancelled ? OpenResult::kCancelled : OpenResult::kOpened;
}

void SessionLink::Close() {
    // Closing a link that is not open does nothing, so Open() and the destructor call it freely.
    if (!m_open)
        return;
    m_connection->Close();
    m_open = false;
}

bool SessionLink::Send(std::string_view bytes, std::string_view logged) {
    if (!m_open || m_cancelled || CheckDeadline())
        return false;
    common::WriteCommLog(common::kCommLogSend, logged.empty() ? bytes : logged);
    if (!m_connection->Write(bytes)) {
        LogFailure();
        return false;
    }
    return true;
}

bool SessionLink::SendTogether(std::initializer_list<std::string_view> commands) {
    if (!m_open || m_cancelled || CheckDeadline())
        return false;
    // Each command is logged before the single write, so the log shows them even when that write
    // fails.
    std::string bytes;
    for (std::string_view command : commands) {
        common::WriteCommLog(common::kCommLogSend, command);
        bytes += command;
    }
    if (!m_connection->Write(bytes)) {
        LogFailure();
        return false;
    }
    return true;
}

bool SessionLink::ReadMore(std::string& into, std::size_t size, bool waitFirst) {
    if (!m_open || m_cancelled || CheckDeadline())
        return false;
    // Read straight onto the end of the reply: a long reply grows in place, copied only when
    // the string's storage doubles.
    const std::size_t before = into.size();
    into.resize(before + size);
    const long count = waitFirst ? m_connection->ReadWhenReady(into.data() + before, size)
                                 : m_connection->Read(into.data() + before, size);
    // Both a failure and zero bytes shrink `into` back to its old size; with 10 bytes before, size
    // 4096 and 120 read, it ends at 130.
    into.resize(before + static_cast<std::size_t>(count > 0 ? count : 0));
    if (count < 0) {
        LogFailure();
        // Tested again after a failed read so a deadline passed during the wait shows in
        // DeadlinePassed().
        CheckDeadline();
    }
    if (count <= 0)
        return false;
    common::WriteCommLog(common::kCommLogReceive, std::string_view(into).substr(before));
    return true;
}

SessionLink::Arrival SessionLink::ReadArrived(std::string& into, std::size_t size) {
    // Unlike ReadMore(), the deadline is not tested here.
    if (!m_open || m_cancelled)
        return Arrival::kEnded;
    const std::size_t before = into.size();
    into.resize(before + size);
    const long count = m_connection->ReadArrived(into.data() + before, size);
    into.resize(before + static_cast<std::size_t>(count > 0 ? count : 0));
    // Tested first, so an empty poll is neither logged as a failure nor reported as kEnded.
    if (count == platform::Connection::kNothingArrived)
        return Arrival::kNothing;
    if (count < 0)
        LogFailure();
    if (count <= 0)
        return Arrival::kEnded;
    common::WriteCommLog(common::kCommLogReceive, std::string_view(into).substr(before));
    return Arrival::kBytes;
}

void SessionLink::Cancel() {
    // The flag first: a connection made after this sees it when it is registered.
    m_cancelled = true;
    std::lock_guard lock(m_cancelMutex);
    if (m_cancelTarget)
        m_cancelTarget->Cancel();
}

void SessionLink::SetDeadline(std::chrono::steady_clock::time_point deadline) {
    m_deadline = deadline;
    // The passed flag resets, so an earlier time-out does not fail the new step.
    m_deadlinePassed = false;
    // Before the first open there is no connection to pass the deadline to, and Open() clears it
    // anyway.
    if (m_connection) {
        m_connection->SetDeadline(deadline);
        m_connection->SetPatientWaits(false);
    }
}

void SessionLink::SetPatientDeadline(std::chrono::steady_clock::time_point deadline) {
    SetDeadline(deadline);
    if (m_connection)
        m_connection->SetPatientWaits(true);
}

void SessionLink::ClearDeadline() {
    m_deadline.reset();
    m_deadlinePassed = false;
    if (m_connection) {
        m_connection->SetDeadline(std::nullopt);
        m_connection->SetPatientWaits(false);
    }
}

bool SessionLink::CheckDeadline() {
    // The flag sticks once set, so the line is logged once per deadline and every later check
    // still fails.
    if (m_deadline && std::chrono::steady_clock::now() >= *m_deadline && !m_deadlinePassed) {
        m_deadlinePassed = true;
        common::WriteCommLog(common::kCommLogOther, "サーバーの応答が制限時間を超えました");
    }
    return m_deadlinePassed;
}

void SessionLink::LogFailure() {
    const std::string detail = m_connection->LastErrorDetail();
    if (!detail.empty())
        common::WriteCommLog(common::kCommLogOther, detail);
}

} // namespace transport
