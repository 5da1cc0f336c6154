#pragma once
// A private FTP server on a loopback port for tests: pure-ftpd in the foreground with one
// virtual user whose home (the server's "/", chrooted) is a temporary folder, optionally with
// explicit TLS offered or required. It cannot report a port it chose itself, so a candidate port
// is tried and, when taken (the server ends at once), another.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/Ports.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

class PureFtpd {
public:
    enum class Tls { None, Offered, Required };
    static constexpr const char* kUser = "tester";
    static constexpr const char* kPassword = "s3cret-pass";

    static bool Available() { return ::geteuid() == 0 && std::filesystem::exists("/usr/sbin/pure-ftpd"); }

    // `certificate` and `key` (PEM) are needed unless `tls` is None.
    explicit PureFtpd(Tls tls = Tls::None, const std::filesystem::path& certificate = {},
                      const std::filesystem::path& key = {}) {
        std::filesystem::create_directories(home());
        // The virtual user runs as "nobody" and writes into its home.
        ::chmod(home().c_str(), 0777);
        // A SHA-512 crypt hash: pure-pw's own default takes seconds to check at every login.
        const ProcessRun hash = RunProcess({"/usr/bin/openssl", "passwd", "-6", kPassword});
        if (hash.exitCode != 0 || hash.out.empty()) {
            m_error = "openssl passwd: " + hash.err;
            return;
        }
        WriteFile(m_dir / "passwd", std::string(kUser) + ":" + Lines(hash.out).at(0) +
                                        ":65534:65534::" + home().string() + "/./::::::::::::\n");
        const ProcessRun made = RunProcess(
            {"/usr/bin/pure-pw", "mkdb", (m_dir / "users.pdb").string(), "-f", (m_dir / "passwd").string()});
        if (made.exitCode != 0) {
            m_error = "pure-pw: " + made.out + made.err;
            return;
        }
        for (int attempt = 0; attempt < 10 && !m_server; ++attempt) {
            m_port = CandidatePort();
            std::vector<std::string> args = {"/usr/sbin/pure-ftpd",
                                             "-S",
                                             "127.0.0.1," + std::to_string(m_port),
                                             "-l",
                                             "puredb:" + (m_dir / "users.pdb").string(),
                                             "-E", // no anonymous logins
                                             "-A", // everyone chrooted
                                             "-H", // no name look-ups
                                             "-4",
                                             "-u",
                                             "1"};
            if (tls != Tls::None) {
                args.insert(args.end(), {"-Y", tls == Tls::Required ? "2" : "1", "-2",
                                         certificate.string() + "," + key.string()});
            }
            auto server = std::make_unique<Process>(args, ProcessOptions{.output = m_dir / "server.log"});
            const bool answering = Eventually([&] { return PortAnswers(m_port) || !server->Running(); });
            if (answering && server->Running())
                m_server = std::move(server);
        }
        if (!m_server)
            m_error = "pure-ftpd did not start: " + ReadFile(m_dir / "server.log");
    }

    bool ok() const { return m_server != nullptr; }
    const std::string& error() const { return m_error; }
    int port() const { return m_port; }
    // The server's "/".
    std::filesystem::path home() const { return m_dir / "home"; }

private:
    TempDir m_dir;
    std::unique_ptr<Process> m_server;
    int m_port = 0;
    std::string m_error;
};

} // namespace testsupport
