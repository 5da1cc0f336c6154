#pragma once
// A loopback SMTP server that misbehaves as a test scripts it: replies that never end, replies
// out of turn, a connection dropped in the middle of the data, bytes dripped one at a time. It
// binds port 0 and serves one client at a time, each with the same script. Every wait of its own
// is bounded (a receive waits at most a minute, a send a few seconds, an endless reply stops
// after a minute), so a client that misbehaves in turn cannot hang the test.
//
//   HostileSmtpServer server([](SmtpPeer& peer) {
//       peer.Say("220 ready\r\n");
//       peer.Line(); // HELO
//       peer.SayForever("250-x\r\n");
//   });

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "support/Ports.h"

namespace testsupport {

// The server's side of one connection, for the script.
class SmtpPeer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SmtpPeer(int fd) : m_fd(fd) {
        timeval receive{60, 0}, send{5, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
    }

    // Sends `bytes` whole; false when the client has gone.
    bool Say(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    // Sends `bytes` again and again until the client goes (or a minute has passed).
    void SayForever(std::string_view bytes) {
        const auto end = Clock::now() + std::chrono::minutes(1);
        while (Clock::now() < end && Say(bytes)) {
        }
    }

    // Sends `bytes` one at a time with `pause` between, again and again, until the client goes
    // (or a minute has passed): each read of the client gets a byte long before its time-out.
    void Drip(std::string_view bytes, std::chrono::milliseconds pause = std::chrono::milliseconds(20)) {
        const auto end = Clock::now() + std::chrono::minutes(1);
        for (std::size_t i = 0; Clock::now() < end && Say(bytes.substr(i % bytes.size(), 1)); ++i)
            std::this_thread::sleep_for(pause);
    }

    // The next line the client sent, with its line end; nothing when it went first.
    std::optional<std::string> Line() {
        while (true) {
            const std::size_t lf = m_received.find('\n');
            if (lf != std::string::npos) {
                std::string line = m_received.substr(0, lf + 1);
                m_received.erase(0, lf + 1);
                return line;
            }
            if (!Receive())
                return std::nullopt;
        }
    }

    // Takes the mail's data up to and with the final "."; false when the client went first.
    bool DataToDot() {
        std::size_t searched = 0;
        while (true) {
            const std::size_t dot = m_received.find("\r\n.\r\n", searched);
            if (dot != std::string::npos) {
                m_received.erase(0, dot + 5);
                return true;
            }
            searched = m_received.size() < 4 ? 0 : m_received.size() - 4;
            if (!Receive())
                return false;
        }
    }

    // Takes at least `size` bytes of whatever comes; false when the client went first.
    bool Take(std::size_t size) {
        while (m_received.size() < size) {
            if (!Receive())
                return false;
        }
        m_received.clear();
        return true;
    }

    // A sound exchange from the greeting to the "354" that asks for the data, for a client that
    // greets with HELO and sends to one recipient; false when the client went or said otherwise.
    bool UpToData(std::string_view goAhead = "354 go ahead\r\n") {
        return Say("220 ready\r\n") && Expect("HELO ") && Say("250 hello\r\n") && Expect("MAIL FROM:") &&
               Say("250 ok\r\n") && Expect("RCPT TO:") && Say("250 ok\r\n") && Expect("DATA") && Say(goAhead);
    }

    // The next line begins with `command`.
    bool Expect(std::string_view command) {
        const std::optional<std::string> line = Line();
        return line && line->starts_with(command);
    }

private:
    bool Receive() {
        char buffer[64 * 1024];
        const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (count <= 0)
            return false;
        m_received.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    int m_fd;
    std::string m_received;
};

class HostileSmtpServer {
public:
    explicit HostileSmtpServer(std::function<void(SmtpPeer&)> script)
        : m_script(std::move(script)), m_listener(BindLoopback(true, m_port)) {
        if (m_listener >= 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~HostileSmtpServer() {
        if (m_listener >= 0)
            ::shutdown(m_listener, SHUT_RDWR); // wakes the accept
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    HostileSmtpServer(const HostileSmtpServer&) = delete;
    HostileSmtpServer& operator=(const HostileSmtpServer&) = delete;

    int port() const { return m_port; }

private:
    void Serve() {
        while (true) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            SmtpPeer peer(client);
            m_script(peer);
            ::close(client);
        }
    }

    std::function<void(SmtpPeer&)> m_script;
    int m_port = 0;
    int m_listener = -1;
    std::thread m_thread;
};

} // namespace testsupport
