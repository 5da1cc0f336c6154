#pragma once
// A private dovecot POP3 server on loopback for integration tests: its own configuration, users
// (passwd-file, plain passwords), Maildirs and TLS certificate in a temporary folder, plain POP3
// and POP3S on free ports. Started by the test, stopped with the object. Needs the Debian
// packages dovecot-core and dovecot-pop3d (the test command installs them) and root, as CI has.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/DovecotSetup.h"
#include "support/Ports.h"

namespace testsupport {

class Dovecot {
public:
    // Prepares the folder; `certificate` and `key` (PEM) serve POP3S.
    Dovecot(const std::filesystem::path& certificate, const std::filesystem::path& key)
        : m_root(MakeDovecotRoot("velm-dovecot", certificate, key)) {
        if (m_root.empty())
            return;
        m_plainPort = FreePort();
        m_tlsPort = FreePort();
    }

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
    void AddUser(const std::string& name, const std::string& password) { AddDovecotUser(m_root, name, password); }

    // Puts one mail (its bytes as the server is to send them) into the user's Maildir; answers
    // its file. The file is named so that the listing order is the order of the calls.
    std::filesystem::path AddMail(const std::string& user, const std::string& bytes) {
        char name[64];
        std::snprintf(name, sizeof name, "%010d.M%dP1.velm-test", 1000000000 + m_mailCount, m_mailCount);
        ++m_mailCount;
        std::filesystem::path file = Maildir(user) / "new" / name;
        std::ofstream(file, std::ios::binary) << bytes;
        ChownToMailUser(file);
        return file;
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

    // Writes the configuration and starts the server; true when both ports accept connections.
    bool Start() {
        std::ofstream(m_root / "dovecot.conf")
            << DovecotCommonConfig(m_root, "pop3", "plain") << "pop3_uidl_format = %08Xu%08Xv\n"
            << "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = " << m_plainPort
            << "\n  }\n  inet_listener pop3s {\n    port = " << m_tlsPort << "\n    ssl = yes\n  }\n}\n";
        ChownToMailUser(m_root / "home");
        if (!DovecotControl(m_root))
            return false;
        m_started = true;
        for (int i = 0; i < 100; ++i) {
            if (PortAnswers(m_plainPort) && PortAnswers(m_tlsPort))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Stop() {
        if (!m_started)
            return;
        DovecotControl(m_root, "stop");
        m_started = false;
    }

    int plainPort() const { return m_plainPort; }
    int tlsPort() const { return m_tlsPort; }
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path Maildir(const std::string& user) const { return m_root / "mail" / user; }

    // A port nothing listens on now.
    static int FreePort() { return UnusedPort(); }

private:
    std::filesystem::path m_root;
    int m_plainPort = 0;
    int m_tlsPort = 0;
    int m_mailCount = 0;
    bool m_started = false;
};

} // namespace testsupport
