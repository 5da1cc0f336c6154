#pragma once
// A loopback server that takes every connection, reads what comes and never says a word. It notes
// how long each client stayed before it hung up, so a test can hold a client's time-out against
// the time the client really waited, whatever else a busy machine made it wait for.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "support/Ports.h"
#include "support/Process.h"

namespace testsupport {

class SilentServer {
public:
    using Clock = std::chrono::steady_clock;

    SilentServer() : m_listener(BindLoopback(true, m_port)) {
        if (m_listener >= 0 && ::pipe(m_wake) == 0)
            m_thread = std::thread([this] { Serve(); });
    }
    ~SilentServer() {
        if (m_thread.joinable()) {
            (void)!::write(m_wake[1], "x", 1);
            m_thread.join();
        }
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0)
                ::close(fd);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }

    // How long the first client stayed, from its connection to its hang-up; waits for the hang-up
    // up to `timeoutMs`, nothing when none came.
    std::optional<Clock::duration> FirstStay(int timeoutMs = kHangTimeoutMs) const {
        std::optional<Clock::duration> stay;
        Eventually(
            [&] {
                std::lock_guard lock(m_mutex);
                if (!m_stays.empty())
                    stay = m_stays.front();
                return stay.has_value();
            },
            timeoutMs);
        return stay;
    }

    // Waits up to `timeoutMs` for a client to connect; false when none came.
    bool ClientCame(int timeoutMs = kHangTimeoutMs) const {
        return Eventually(
            [&] {
                std::lock_guard lock(m_mutex);
                return m_accepted > 0;
            },
            timeoutMs);
    }

private:
    struct Client {
        int fd;
        Clock::time_point connected;
    };

    void Serve() {
        std::vector<Client> clients;
        while (true) {
            std::vector<pollfd> watched = {{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const Client& client : clients)
                watched.push_back({client.fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), -1) < 0 || watched[0].revents)
                break;
            if (watched[1].revents) {
                const int fd = ::accept(m_listener, nullptr, nullptr);
                if (fd >= 0) {
                    clients.push_back({fd, Clock::now()});
                    std::lock_guard lock(m_mutex);
                    ++m_accepted;
                }
            }
            for (std::size_t i = 2; i < watched.size(); ++i) {
                if (!watched[i].revents)
                    continue;
                char buffer[4096];
                if (::recv(watched[i].fd, buffer, sizeof buffer, 0) > 0)
                    continue;
                Client& client = clients[i - 2];
                {
                    std::lock_guard lock(m_mutex);
                    m_stays.push_back(Clock::now() - client.connected);
                }
                ::close(client.fd);
                client.fd = -1;
            }
            std::erase_if(clients, [](const Client& client) { return client.fd < 0; });
        }
        for (const Client& client : clients)
            ::close(client.fd);
    }

    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Clock::duration> m_stays;
    int m_accepted = 0;
};

} // namespace testsupport
