#pragma once
// A private X server (Xvfb) for a test that shows real windows. Xvfb picks a free display itself
// and writes its number to a pipe (-displayfd), so runs side by side never fight over a display
// number. Stopped with the object. Needs the Debian package xvfb.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "support/Process.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace testsupport {

class XvfbDisplay {
public:
    static constexpr const char* kProgram = "/usr/bin/Xvfb";

    XvfbDisplay() {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return;
        // Only Xvfb is to hold the writing end: it is closed here right after the start.
        ::fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
        m_server = std::make_unique<Process>(
            std::vector<std::string>{kProgram, "-displayfd", std::to_string(pipeEnds[1]), "-nolisten", "tcp",
                                     "-screen", "0", "1280x1024x24"},
            ProcessOptions{.output = m_dir / "xvfb.log"});
        ::close(pipeEnds[1]);
        m_display = ReadNumberLine(pipeEnds[0]);
        ::close(pipeEnds[0]);
    }
    ~XvfbDisplay() {
        if (m_server && m_server->Running()) {
            m_server->Signal(SIGTERM);
            m_server->WaitExit(kHangTimeoutMs);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !m_display.empty(); }
    // The value for DISPLAY (":N"), empty when the server did not come up.
    std::string display() const { return m_display.empty() ? std::string() : ":" + m_display; }
    std::string Log() const { return ReadFile(m_dir / "xvfb.log"); }

private:
    // The display number Xvfb writes once it accepts clients; empty when it ends first.
    static std::string ReadNumberLine(int fd) {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangTimeoutMs);
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 1000) <= 0)
                continue;
            char buffer[32];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return {};
            text.append(buffer, static_cast<std::size_t>(n));
        }
        const std::size_t end = text.find('\n');
        return end == std::string::npos ? std::string() : text.substr(0, end);
    }

    TempDir m_dir;
    std::unique_ptr<Process> m_server;
    std::string m_display;
};

// The display of the one application a test program makes: started at the first call and kept for
// the whole process. Every test of a program that shows its windows on X takes this one, since the
// application cannot move to another display.
inline XvfbDisplay& ApplicationDisplay() {
    static XvfbDisplay display;
    return display;
}

} // namespace testsupport
