#pragma once
// Loopback ports for tests. Servers of our own bind port 0 and say which port they got; a port
// is never found by binding, closing and hoping it stays free.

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

// A loopback socket on a port the system picked, held for the object's life; listening when
// asked. Without listening, every connection to the port is refused.
class BoundPort {
public:
    explicit BoundPort(bool listening) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            (listening && ::listen(m_fd, 8) != 0) ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~BoundPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    BoundPort(const BoundPort&) = delete;
    BoundPort& operator=(const BoundPort&) = delete;
    int port() const { return m_port; }
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A port that refuses every connection while the object lives.
class ClosedPort : public BoundPort {
public:
    ClosedPort() : BoundPort(false) {}
};

// A listener that accepts connections (the system does it for it) and never says a word.
class SilentServer : public BoundPort {
public:
    SilentServer() : BoundPort(true) {}
};

} // namespace testsupport
