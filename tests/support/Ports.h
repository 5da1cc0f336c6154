#pragma once
// Loopback ports for tests. Servers of our own bind port 0 and say which port they got; a port
// is never found by binding, closing and hoping it stays free. See SilentServer.h for a server
// that never answers.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

namespace testsupport {

// True when something accepts connections on the loopback port.
inline bool PortAnswers(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A port to try for a server that cannot take port 0 (dovecot): one below the range the system
// hands out for port 0 and outgoing connections, so that only another such server can have it,
// and its start, which then fails, is tried again on another port.
inline int CandidatePort() {
    int ephemeralLow = 32768, ephemeralHigh = 60999;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralLow >> ephemeralHigh;
    const int high = ephemeralLow > 2048 ? ephemeralLow - 1 : 65535;
    const int low = ephemeralLow > 2048 ? std::max(1024, high - 12000) : ephemeralHigh + 1;
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(random);
}

// A TCP socket on 127.0.0.1 and a port the system picks, listening when asked; -1 when it cannot
// be made. `port` is set to the port it got.
inline int BindLoopback(bool listening, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (listening && ::listen(fd, 8) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// A loopback port that refuses every connection while the object lives: bound, and not listening.
class ClosedPort {
public:
    ClosedPort() : m_fd(BindLoopback(false, m_port)) {}
    ~ClosedPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return m_port; }

private:
    int m_port = 0;
    int m_fd = -1;
};

} // namespace testsupport
