#pragma once
// A private dovecot POP3 server on loopback for integration tests: its own configuration, users
// (passwd-file, plain passwords), Maildirs and TLS certificate in a temporary folder, plain POP3
// and POP3S on ports of its own. Started by the test, stopped with the object. Needs the Debian
// packages dovecot-core and dovecot-pop3d (the test command installs them) and root, as CI has.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/DovecotProcess.h"
#include "support/DovecotSetup.h"

namespace testsupport {

class Dovecot {
public:
    // Prepares the folder; `certificate` and `key` (PEM) serve POP3S.
    Dovecot(const std::filesystem::path& certificate, const std::filesystem::path& key)
        : m_root(MakeDovecotRoot("velm-dovecot", certificate, key)) {}

    ~Dovecot() {
        Stop();
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    Dovecot(const Dovecot&) = delete;
    Dovecot& operator=(const Dovecot&) = delete;

    // True when the dovecot program is installed and this process may run it as a server.
    static bool Available() { return ::geteuid() == 0 && std::filesystem::exists("/usr/sbin/dovecot"); }

    // A user with a plain password and an empty Maildir; before or after Start.
    void AddUser(const std::string& name, const std::string& password) {
        AddDovecotUser(m_root, name, password);
    }

    // Puts one mail (its bytes as the server is to send them) into the user's Maildir; answers
    // its file. The file is named so that the listing order is the order of the calls.
    std::filesystem::path AddMail(const std::string& user, const std::string& bytes) {
        return AddDovecotMail(m_root, user, bytes, m_mailCount++);
    }

    // The mails the user still has on the server (new/ and cur/).
    int CountMails(const std::string& user) const {
        int count = 0;
        for (const char* folder : {"new", "cur"}) {
            for (const auto& entry : std::filesystem::directory_iterator(Maildir(user) / folder))
                count += entry.is_regular_file();
        }
        return count;
    }

    // The form of the unique ids in UIDL answers (dovecot's pop3_uidl_format); before Start. "%u",
    // the mail's number in its mailbox, gives every user's first mail the id "1".
    void SetUidlFormat(std::string format) { m_uidlFormat = std::move(format); }

    // Writes the configuration and starts the server; true when both ports accept connections.
    bool Start() {
        ChownToMailUser(m_root / "home");
        return m_process.Start([this](const std::vector<int>& ports) {
            std::ofstream(m_root / "dovecot.conf")
                << DovecotCommonConfig(m_root, "pop3", "plain") << "pop3_uidl_format = " << m_uidlFormat
                << "\n"
                << "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = " << ports[0]
                << "\n  }\n  inet_listener pop3s {\n    port = " << ports[1] << "\n    ssl = yes\n  }\n}\n";
        });
    }

    void Stop() { m_process.Stop(); }

    int plainPort() const { return m_process.port(0); }
    int tlsPort() const { return m_process.port(1); }
    const std::filesystem::path& root() const { return m_root; }
    // What the server logged so far.
    std::string Log() const { return ReadFile(m_root / "dovecot.log"); }
    std::filesystem::path Maildir(const std::string& user) const { return m_root / "mail" / user; }

private:
    std::filesystem::path m_root;
    DovecotProcess m_process{m_root, 2};
    int m_mailCount = 0;
    std::string m_uidlFormat = "%08Xu%08Xv";
};

} // namespace testsupport
