/*
 * Runs one TCP connection on a non-blocking socket with a shared CancelSignal. Connect resolves
 * the host and tries each address through ConnectToAddress. Receive and SendAll try the socket
 * call first and wait through WaitReady only on EAGAIN; WaitReady polls the socket together with
 * the cancel eventfd, bounded by the time-out and the optional deadline. Every failure goes
 * through Fail, which stores an error kind and its text in m_failure for the caller. A cancel
 * raised by another thread ends the current step as kCancelled.
 */
#include "platform/PlainSocket.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Without an eventfd a raised cancel is only seen by polling the flag this often.
constexpr std::chrono::milliseconds kCancelPollSlice{50};

bool WouldBlock(int errorNumber) {
    return errorNumber == EAGAIN || errorNumber == EWOULDBLOCK;
}

} // namespace

// If eventfd fails, m_fd stays -1, and waits then check the flag every kCancelPollSlice instead.
CancelSignal::CancelSignal() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CancelSignal::~CancelSignal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CancelSignal::Raise() {
    // The flag first: a waiter woken by the eventfd must find it set.
    m_raised.store(true);
    if (m_fd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(m_fd, &one, sizeof one);
    }
}

void CancelSignal::Lower() {
    m_raised.store(false);
    if (m_fd >= 0) {
        uint64_t count = 0;
        // The read drains the eventfd counter so later polls do not wake for this cancel. The
        // descriptor is non-blocking, so an already empty counter just makes the read fail.
        [[maybe_unused]] ssize_t read = ::read(m_fd, &count, sizeof count);
    }
}

PlainSocket::PlainSocket(std::chrono::milliseconds timeout, CancelSignal& cancel)
    : m_timeout(timeout), m_cancel(cancel) {}

PlainSocket::~PlainSocket() {
    Close();
}

bool PlainSocket::Fail(ConnectionError error, std::string detail) {
    m_failure = {error, std::move(detail)};
    return false;
}

bool PlainSocket::FailErrno(ConnectionError error, int errorNumber) {
    return Fail(error, std::strerror(errorNumber));
}

bool PlainSocket::CheckNotCancelled() {
    return m_cancel.IsRaised() ? FailErrno(ConnectionError::kCancelled, ECANCELED) : true;
}

bool PlainSocket::Connect(const std::string& host, int port) {
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is always given as a number, so no service-name lookup happens.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    // The resolver cannot be interrupted; a cancel raised meanwhile is seen right after it.
    int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &addresses);
    if (resolved != 0) {
        int errorNumber = errno;
        return Fail(ConnectionError::kResolve,
                    resolved == EAI_SYSTEM ? std::strerror(errorNumber) : ::gai_strerror(resolved));
    }
    bool connected = false;
    // Addresses are tried in resolver order; a failure on one moves on to the next, and m_failure
    // keeps the last failure.
    for (const addrinfo* address = addresses; address && !connected; address = address->ai_next) {
        if (!CheckNotCancelled())
            break;
        connected = ConnectToAddress(*address);
        // A cancel stops the loop at once instead of trying the remaining addresses.
        if (!connected && m_failure.error == ConnectionError::kCancelled)
            break;
    }
    ::freeaddrinfo(addresses);
    return connected;
}

bool PlainSocket::ConnectToAddress(const addrinfo& address) {
    m_fd =
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (m_fd < 0)
        return FailErrno(ConnectionError::kConnect, errno);
    // Commands are short lines that wait for their reply: no reason to hold them back.
    int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A zero return means connected at once. EINPROGRESS means the outcome arrives later and is
    // read through SO_ERROR once the socket is writable.
    if (::connect(m_fd, address.ai_addr, address.ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS) {
        int errorNumber = errno;
        Close();
        return FailErrno(ConnectionError::kConnect, errorNumber);
    }
    if (!WaitReady(POLLOUT)) {
        Close();
        return false;
    }
    int socketError = 0;
    socklen_t length = sizeof socketError;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &socketError, &length) != 0)
        socketError = errno;
    if (socketError != 0) {
        Close();
        return FailErrno(ConnectionError::kConnect, socketError);
    }
    return true;
}

bool PlainSocket::WaitReady(short events) {
    auto deadline = std::chrono::steady_clock::now() + m_timeout;
    // Without patience the wait is the shorter of the time-out and the deadline. With a 30 s
    // time-out and a deadline 5 s away, the wait ends in 5 s. With patience it lasts the full 5 s
    // even when the time-out is 2 s.
    if (m_deadline)
        deadline = m_patient ? *m_deadline : std::min(deadline, *m_deadline);
    while (true) {
        if (!CheckNotCancelled())
            return false;
        // Rounding up turns a remainder below one millisecond into 1 ms rather than 0, so the wait
        // does not end before the deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return FailErrno(ConnectionError::kTimeout, ETIMEDOUT);
        if (m_cancel.Fd() < 0)
            left = std::min(left, kCancelPollSlice);
        // With no eventfd the second entry's descriptor is -1, and poll ignores it.
        pollfd waits[2] = {{m_fd, events, 0}, {m_cancel.Fd(), POLLIN, 0}};
        int ready = ::poll(waits, 2, static_cast<int>(std::min<long long>(left.count(), INT_MAX)));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return FailErrno(ConnectionError::kIo, errno);
        }
        // An error or hang-up counts as ready: the next socket call reports it.
        if (waits[0].revents != 0)
            return true;
        if (waits[1].revents != 0 && !m_cancel.IsRaised())
            m_cancel.Lower(); // a wake-up left over from a cancel that was lowered again
    }
}

long PlainSocket::Receive(char* buffer, std::size_t size) {
    while (true) {
        if (!CheckNotCancelled())
            return -1;
        // recv is tried before any wait, so data already buffered comes back without a poll.
        ssize_t count = ::recv(m_fd, buffer, size, 0);
        if (count >= 0)
            return static_cast<long>(count);
        int errorNumber = errno;
        if (errorNumber == EINTR)
            continue;
        if (!WouldBlock(errorNumber)) {
            FailErrno(ConnectionError::kIo, errorNumber);
            return -1;
        }
        if (!WaitReady(POLLIN))
            return -1;
    }
}

bool PlainSocket::SendAll(std::string_view data) {
    while (true) {
        if (!CheckNotCancelled())
            return false;
        // The cancel check comes before the empty test, so even a finished send reports a cancel
        // raised meanwhile.
        if (data.empty())
            return true;
        // MSG_NOSIGNAL: a peer that closed must not end the process with SIGPIPE.
        ssize_t count = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (count >= 0) {
            data.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        int errorNumber = errno;
        if (errorNumber == EINTR)
            continue;
        // A closed peer is reported as kClosed, apart from other I/O errors.
        if (errorNumber == EPIPE || errorNumber == ECONNRESET)
            return FailErrno(ConnectionError::kClosed, errorNumber);
        if (!WouldBlock(errorNumber))
            return FailErrno(ConnectionError::kIo, errorNumber);
        if (!WaitReady(POLLOUT))
            return false;
    }
}

void PlainSocket::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace platform
