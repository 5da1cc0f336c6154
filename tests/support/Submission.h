#pragma once
// A private dovecot on loopback for send tests: SMTP submission (plain, and implicit TLS on a
// second port) with AUTH, and POP3 for POP before SMTP; submission relays every mail to a sink,
// an aiosmtpd server that keeps each mail it gets in a Maildir. Users live in a passwd-file with
// plain passwords, so CRAM-MD5 works. The authentication mechanisms can be changed while it runs.
// Needs root and the Debian packages dovecot-core, dovecot-pop3d, dovecot-submissiond and
// python3-aiosmtpd (Debian's /usr/bin/python3).

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/DovecotSetup.h"
#include "support/Ports.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

class Submission {
public:
    // Prepares the folder; `certificate` and `key` (PEM) serve the TLS listener.
    Submission(const std::filesystem::path& certificate, const std::filesystem::path& key)
        : m_root(MakeDovecotRoot("velm-submission", certificate, key, {"sink/cur", "sink/new", "sink/tmp"})) {
        if (m_root.empty())
            return;
        m_plainPort = UnusedPort();
        m_tlsPort = UnusedPort();
        m_pop3Port = UnusedPort();
        m_sinkPort = UnusedPort();
    }

    ~Submission() {
        Stop();
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    Submission(const Submission&) = delete;
    Submission& operator=(const Submission&) = delete;

    // True when everything is installed and this process may run the servers.
    static bool Available() {
        namespace fs = std::filesystem;
        return ::geteuid() == 0 && fs::exists("/usr/sbin/dovecot") &&
               fs::exists("/usr/lib/dovecot/submission") && fs::exists("/usr/lib/dovecot/pop3") &&
               fs::exists("/usr/lib/python3/dist-packages/aiosmtpd/handlers.py");
    }

    // A user with a plain password (and an empty Maildir for POP3); before or after Start.
    void AddUser(const std::string& name, const std::string& password) { AddDovecotUser(m_root, name, password); }

    // Starts the sink and dovecot offering `mechanisms` ("plain login cram-md5" or any part of
    // it); true when every port answers. The sink runs `sinkHandler` ("module.Class" of a
    // handler that takes the Maildir as its one argument) with `pythonPath` on the module path.
    bool Start(const std::string& mechanisms, const std::string& sinkHandler = "aiosmtpd.handlers.Mailbox",
               const std::string& pythonPath = "") {
        WriteConfig(mechanisms);
        ChownToMailUser(m_root / "home");
        // The sink takes mails far larger than the 32 MiB it allows by default.
        m_sink = std::make_unique<Process>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "aiosmtpd", "-n", "-s", "209715200", "-l",
                                     "127.0.0.1:" + std::to_string(m_sinkPort), "-c", sinkHandler,
                                     (m_root / "sink").string()},
            std::map<std::string, std::string>{{"PYTHONPATH", pythonPath}}, m_root / "sink.log");
        if (!m_sink->started() || !DovecotControl(m_root))
            return false;
        m_started = true;
        return Eventually(
            [this] {
                return PortAnswers(m_plainPort) && PortAnswers(m_tlsPort) && PortAnswers(m_pop3Port) &&
                       PortAnswers(m_sinkPort);
            },
            10000);
    }

    // Offers other mechanisms from now on: the configuration is written again and dovecot
    // reloads it; true once a new connection's EHLO reply names exactly those.
    bool SetMechanisms(const std::string& mechanisms) {
        if (mechanisms == m_mechanisms)
            return true;
        WriteConfig(mechanisms);
        if (!DovecotControl(m_root, "reload"))
            return false;
        std::string expected = "AUTH ";
        for (char c : mechanisms)
            expected += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return Eventually([&] { return EhloReply().find(expected + "\r\n") != std::string::npos; }, 10000);
    }

    void Stop() {
        if (m_started) {
            DovecotControl(m_root, "stop");
            m_started = false;
        }
        m_sink.reset();
    }

    int plainPort() const { return m_plainPort; }
    int tlsPort() const { return m_tlsPort; }
    int pop3Port() const { return m_pop3Port; }
    int sinkPort() const { return m_sinkPort; }
    const std::filesystem::path& root() const { return m_root; }
    std::string DovecotLog() const { return ReadFile(m_root / "dovecot.log"); }
    std::string SinkLog() const { return ReadFile(m_root / "sink.log"); }

    // The mails the sink has kept so far (its Maildir's new/), oldest first by name.
    std::vector<std::filesystem::path> Delivered() const {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "sink" / "new", ec))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // Empties the sink's Maildir.
    void ClearDelivered() {
        for (const std::filesystem::path& file : Delivered())
            std::filesystem::remove(file);
    }

    // The EHLO reply of the plain listener ("" when it cannot be had).
    std::string EhloReply() const {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(m_plainPort));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval timeout{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        std::string reply;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            ReadReply(fd);
            const std::string ehlo = "EHLO probe\r\n";
            if (::write(fd, ehlo.data(), ehlo.size()) == static_cast<ssize_t>(ehlo.size()))
                reply = ReadReply(fd);
            const std::string quit = "QUIT\r\n";
            (void)!::write(fd, quit.data(), quit.size());
        }
        ::close(fd);
        return reply;
    }

private:
    void WriteConfig(const std::string& mechanisms) {
        m_mechanisms = mechanisms;
        std::ofstream(m_root / "dovecot.conf")
            << DovecotCommonConfig(m_root, "submission pop3", mechanisms) << "hostname = localhost\n"
            << "submission_relay_host = 127.0.0.1\n"
            << "submission_relay_port = " << m_sinkPort
            << "\n"
            // Past the 40 MB that dovecot takes at most without it.
            << "submission_max_mail_size = 200M\n"
            << "service submission-login {\n  chroot =\n  inet_listener submission {\n    port = "
            << m_plainPort << "\n  }\n  inet_listener submissions {\n    port = " << m_tlsPort
            << "\n    ssl = yes\n  }\n}\n"
            << "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = " << m_pop3Port
            << "\n  }\n  inet_listener pop3s {\n    port = 0\n  }\n}\n";
    }

    // One SMTP reply, all its lines (up to the line with a blank after the code).
    static std::string ReadReply(int fd) {
        std::string reply;
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return reply;
            reply.append(buffer, static_cast<std::size_t>(n));
            const std::size_t lastLine = reply.rfind("\r\n", reply.size() - 3);
            const std::size_t start = lastLine == std::string::npos ? 0 : lastLine + 2;
            if (reply.ends_with("\r\n") && reply.size() > start + 3 && reply[start + 3] == ' ')
                return reply;
        }
    }

    std::filesystem::path m_root;
    int m_plainPort = 0;
    int m_tlsPort = 0;
    int m_pop3Port = 0;
    int m_sinkPort = 0;
    std::string m_mechanisms;
    bool m_started = false;
    std::unique_ptr<Process> m_sink;
};

} // namespace testsupport
