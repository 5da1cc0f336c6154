#pragma once
// The TCP side of a connection: a non-blocking socket whose every wait goes through poll with the
// time-out and a cancel signal, so no connect, read or write can hang a thread. TLS runs on top
// of it (TlsSocket). Internal to the platform library; callers use Connection.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Connection.h"

struct addrinfo;

namespace platform {

// A cancel request that any thread may raise: a flag plus an eventfd that every poll also waits
// on, so a wait in progress wakes at once.
class CancelSignal {
public:
    CancelSignal();
    ~CancelSignal();
    CancelSignal(const CancelSignal&) = delete;
    CancelSignal& operator=(const CancelSignal&) = delete;

    // Raises the signal (any thread).
    void Raise();
    // Whether the signal is raised.
    bool IsRaised() const { return m_raised.load(); }
    // Lowers the signal again and empties the eventfd.
    void Lower();
    // The descriptor that becomes readable when the signal is raised (-1 when none could be made).
    int Fd() const { return m_fd; }

private:
    std::atomic<bool> m_raised{false};
    int m_fd = -1;
};

// Why a socket step failed, in the words of the system or the TLS library.
struct SocketFailure {
    ConnectionError error = ConnectionError::kNone;
    std::string detail;
};

// One TCP connection with time-outs, a deadline and cancel.
class PlainSocket {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    PlainSocket(std::chrono::milliseconds timeout, CancelSignal& cancel);
    ~PlainSocket();
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    // Resolves `host` and connects to the first of its addresses that answers on `port`.
    bool Connect(const std::string& host, int port);
    // One receive of at most `size` bytes: the count, 0 when the peer closed, -1 on failure.
    long Receive(char* buffer, std::size_t size);
    // Sends all of `data`.
    bool SendAll(std::string_view data);
    // Waits until the socket is ready for `events` (POLLIN, POLLOUT), at most the time-out (up
    // to the deadline when waits are patient) and never past the deadline; either ends the wait
    // as kTimeout.
    bool WaitReady(short events);
    // Every later wait ends at `deadline` at the latest (none: the time-out alone bounds it).
    void SetDeadline(Deadline deadline) { m_deadline = deadline; }
    Deadline GetDeadline() const { return m_deadline; }
    // While set, a wait with a deadline lasts up to it, not just the time-out.
    void SetPatientWaits(bool patient) { m_patient = patient; }
    std::chrono::milliseconds Timeout() const { return m_timeout; }
    // False (with kCancelled) when the cancel signal is raised, else true.
    bool CheckNotCancelled();
    // Closes the socket; harmless when closed.
    void Close();

    // The socket's descriptor (-1 when closed), for the TLS layer's BIO.
    int Fd() const { return m_fd; }
    // Whether a connection is in place.
    bool IsOpen() const { return m_fd >= 0; }
    // The last failure recorded by this socket or the TLS layer above it.
    const SocketFailure& Failure() const { return m_failure; }
    // Records a failure (also for the TLS layer above); answers false for a one-line return.
    bool Fail(ConnectionError error, std::string detail);
    // Records a failure described by an errno value.
    bool FailErrno(ConnectionError error, int errorNumber);

private:
    bool ConnectToAddress(const addrinfo& address);

    std::chrono::milliseconds m_timeout;
    Deadline m_deadline;
    bool m_patient = false;
    CancelSignal& m_cancel;
    int m_fd = -1;
    SocketFailure m_failure;
};

} // namespace platform
