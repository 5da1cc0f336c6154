#pragma once
// A private dovecot on loopback for send tests: SMTP submission (plain, and implicit TLS on a
// second port) with AUTH, and POP3 for POP before SMTP; submission relays every mail to a sink,
// an aiosmtpd server (smtp_sink.py) that keeps each mail it gets in a Maildir. Users live in a
// passwd-file with plain passwords, so CRAM-MD5 works. The authentication mechanisms can be
// changed between tests.
// Needs root and the Debian packages dovecot-core, dovecot-pop3d, dovecot-submissiond and
// python3-aiosmtpd (Debian's /usr/bin/python3).

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/DovecotProcess.h"
#include "support/DovecotSessionWatch.h"
#include "support/DovecotSetup.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

class Submission {
public:
    // Prepares the folder; `certificate` and `key` (PEM) serve the TLS listener.
    Submission(const std::filesystem::path& certificate, const std::filesystem::path& key)
        : m_root(MakeDovecotRoot("velm-submission", certificate, key, {"sink/cur", "sink/new", "sink/tmp"})) {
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
    void AddUser(const std::string& name, const std::string& password) {
        AddDovecotUser(m_root, name, password);
    }

    // Puts one mail (its bytes as the POP3 server is to send them) into the user's Maildir;
    // answers its file. The listing order is the order of the calls.
    std::filesystem::path AddMail(const std::string& user, const std::string& bytes) {
        return AddDovecotMail(m_root, user, bytes, m_mailCount++);
    }

    // Starts the sink and dovecot offering `mechanisms` ("plain login cram-md5" or any part of
    // it); true when every port answers.
    bool Start(const std::string& mechanisms) {
        ChownToMailUser(m_root / "home");
        m_sink = std::make_unique<Process>(
            std::vector<std::string>{"/usr/bin/python3", kSinkScript.string(), (m_root / "sink").string()},
            ProcessOptions{.output = m_root / "sink.log"});
        const std::optional<std::string> sinkPort =
            WaitForOutput(*m_sink, m_root / "sink.log", std::regex("port ([0-9]+)\n"));
        if (!sinkPort)
            return false;
        m_sinkPort = std::stoi(*sinkPort);
        m_mechanisms = mechanisms;
        return m_dovecot.Start([this](const std::vector<int>& ports) { WriteConfig(ports); });
    }

    // Offers other mechanisms from now on: dovecot starts again with the new configuration (a
    // reload cannot be awaited: logins already under way keep the old one). The ports may change.
    bool SetMechanisms(const std::string& mechanisms) {
        if (mechanisms == m_mechanisms)
            return true;
        m_mechanisms = mechanisms;
        return m_dovecot.Stop() &&
               m_dovecot.Start([this](const std::vector<int>& ports) { WriteConfig(ports); });
    }

    void Stop() {
        m_dovecot.Stop();
        m_sink.reset();
    }

    // Waits until every submission session that logged in has ended, so that nothing it sent is
    // still on its way to the sink. Each session runs in a process of its own (the "mpid" of its
    // login line), which ends with it.
    bool WaitUntilSessionsEnded() const {
        return Eventually([this] { return m_sessions.AllEnded(); });
    }

    int plainPort() const { return m_dovecot.port(0); }
    int tlsPort() const { return m_dovecot.port(1); }
    int pop3Port() const { return m_dovecot.port(2); }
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
        address.sin_port = htons(static_cast<uint16_t>(plainPort()));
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
    // The configuration for the listeners submission, submissions (TLS) and POP3 on `ports`.
    void WriteConfig(const std::vector<int>& ports) const {
        std::ofstream(m_root / "dovecot.conf")
            << DovecotCommonConfig(m_root, "submission pop3", m_mechanisms) << "hostname = localhost\n"
            << "submission_relay_host = 127.0.0.1\n"
            << "submission_relay_port = " << m_sinkPort
            << "\n"
            // Past the 40 MB that dovecot takes at most without it.
            << "submission_max_mail_size = 200M\n"
            << "service submission-login {\n  chroot =\n  inet_listener submission {\n    port = " << ports[0]
            << "\n  }\n  inet_listener submissions {\n    port = " << ports[1] << "\n    ssl = yes\n  }\n}\n"
            << "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = " << ports[2]
            << "\n  }\n  inet_listener pop3s {\n    port = 0\n  }\n}\n";
    }

    // Whether the submission process `pid` still runs (a zombie has ended; a number the system
    // gave to another program since is no session's).
    static bool SessionProcessRuns(int pid) {
        std::error_code ec;
        const std::filesystem::path program =
            std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
        return !ec && program.filename() == "submission";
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

    // The sink's script lies beside this header.
    inline static const std::filesystem::path kSinkScript =
        std::filesystem::path(VELM_FIXTURES).parent_path() / "support" / "smtp_sink.py";

    std::filesystem::path m_root;
    DovecotProcess m_dovecot{m_root, 3};
    // Polled by a const wait: it only remembers how far the log was read.
    mutable DovecotSessionWatch m_sessions{m_root / "dovecot.log", SessionProcessRuns};
    int m_sinkPort = 0;
    int m_mailCount = 0;
    std::string m_mechanisms;
    std::unique_ptr<Process> m_sink;
};

} // namespace testsupport
