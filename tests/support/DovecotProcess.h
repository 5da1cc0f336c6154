#pragma once
// The dovecot master of one test folder, on loopback ports chosen here: dovecot cannot take port
// 0 (a listener on port 0 is switched off). Dovecot binds its listeners before it goes into the
// background, so a start that meets a taken port fails at once with "Address already in use"
// and is made again on other ports. A stop waits until the master has ended and nothing listens
// on its ports any more, so that a start can follow at once.

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/Ports.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

class DovecotProcess {
public:
    // `root` is the folder whose dovecot.conf the caller writes (its base_dir is root/run);
    // dovecot listens on `portCount` ports.
    DovecotProcess(std::filesystem::path root, std::size_t portCount)
        : m_root(std::move(root)), m_portCount(portCount) {}
    ~DovecotProcess() { Stop(); }
    DovecotProcess(const DovecotProcess&) = delete;
    DovecotProcess& operator=(const DovecotProcess&) = delete;

    // Writes the configuration with `writeConfig(ports)` and starts dovecot, again on other ports
    // when one was taken; true once every port answers. The ports of an earlier start are tried
    // first.
    bool Start(const std::function<void(const std::vector<int>&)>& writeConfig) {
        constexpr int kAttempts = 10;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (attempt > 0 || m_ports.empty())
                ChoosePorts();
            writeConfig(m_ports);
            const ProcessRun run = RunProcess({"/usr/sbin/dovecot", "-c", config()});
            if (run.exitCode == 0) {
                m_running = true;
                m_master = std::atoi(ReadFile(m_root / "run" / "master.pid").c_str());
                const bool answering = Eventually([this] { return AllPortsAnswer(); });
                if (!answering)
                    m_error = "dovecot started but its ports do not answer";
                return answering;
            }
            m_error = run.out + run.err;
            if (m_error.find("Address already in use") == std::string::npos)
                return false;
        }
        return false;
    }

    // Stops dovecot; true once its master has ended and its ports are closed.
    bool Stop() {
        if (!m_running)
            return true;
        m_running = false;
        const ProcessRun run = RunProcess({"/usr/sbin/dovecot", "-c", config(), "stop"});
        if (run.exitCode != 0 && m_master > 0)
            ::kill(m_master, SIGTERM);
        const bool ended = Eventually([this] {
            const bool masterGone = m_master <= 0 || (::kill(m_master, 0) != 0 && errno == ESRCH);
            return masterGone && !AnyPortAnswers();
        });
        if (!ended)
            m_error = "dovecot did not end: " + run.out + run.err;
        return ended;
    }

    // The port of listener `index` (0 before the first start).
    int port(std::size_t index) const { return index < m_ports.size() ? m_ports[index] : 0; }
    // What the last failed start or stop said.
    const std::string& error() const { return m_error; }

private:
    std::string config() const { return (m_root / "dovecot.conf").string(); }

    void ChoosePorts() {
        std::set<int> chosen;
        while (chosen.size() < m_portCount)
            chosen.insert(CandidatePort());
        m_ports.assign(chosen.begin(), chosen.end());
    }
    bool AllPortsAnswer() const {
        for (int port : m_ports)
            if (!PortAnswers(port))
                return false;
        return true;
    }
    bool AnyPortAnswers() const {
        for (int port : m_ports)
            if (PortAnswers(port))
                return true;
        return false;
    }

    std::filesystem::path m_root;
    std::size_t m_portCount;
    std::vector<int> m_ports;
    pid_t m_master = -1;
    bool m_running = false;
    std::string m_error;
};

} // namespace testsupport
