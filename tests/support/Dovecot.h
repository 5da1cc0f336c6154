#pragma once
// A private dovecot POP3 server on loopback for integration tests: its own configuration, users
// (passwd-file, plain passwords), Maildirs and TLS certificate in a temporary folder, plain POP3
// and POP3S on free ports. Started by the test, stopped with the object. Needs the Debian
// packages dovecot-core and dovecot-pop3d (the test command installs them) and root, as CI has.

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/Ports.h"

namespace testsupport {

class Dovecot {
public:
    // Prepares the folder; `certificate` and `key` (PEM) serve POP3S.
    Dovecot(const std::filesystem::path& certificate, const std::filesystem::path& key) {
        std::string pattern = (std::filesystem::temp_directory_path() / "velm-dovecot-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        m_root = pattern;
        namespace fs = std::filesystem;
        fs::permissions(m_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
        for (const char* folder : {"run", "state", "mail", "home"})
            fs::create_directories(m_root / folder);
        fs::copy_file(certificate, m_root / "server.crt");
        fs::copy_file(key, m_root / "server.key");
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
    void AddUser(const std::string& name, const std::string& password) {
        std::ofstream(m_root / "passwd", std::ios::app) << name << ":{PLAIN}" << password << "\n";
        for (const char* folder : {"cur", "new", "tmp"})
            std::filesystem::create_directories(Maildir(name) / folder);
        Chown(m_root / "mail");
    }

    // Puts one mail (its bytes as the server is to send them) into the user's Maildir; answers
    // its file. The file is named so that the listing order is the order of the calls.
    std::filesystem::path AddMail(const std::string& user, const std::string& bytes) {
        char name[64];
        std::snprintf(name, sizeof name, "%010d.M%dP1.velm-test", 1000000000 + m_mailCount, m_mailCount);
        ++m_mailCount;
        std::filesystem::path file = Maildir(user) / "new" / name;
        std::ofstream(file, std::ios::binary) << bytes;
        Chown(file);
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
        const std::string root = m_root.string();
        std::ofstream conf(m_root / "dovecot.conf");
        conf << "base_dir = " << root << "/run\n"
             << "state_dir = " << root << "/state\n"
             << "log_path = " << root << "/dovecot.log\n"
             << "protocols = pop3\n"
             << "listen = 127.0.0.1\n"
             << "ssl = yes\n"
             << "ssl_cert = <" << root << "/server.crt\n"
             << "ssl_key = <" << root << "/server.key\n"
             << "default_internal_user = nobody\n"
             << "default_internal_group = nogroup\n"
             << "default_login_user = nobody\n"
             << "disable_plaintext_auth = no\n"
             << "auth_mechanisms = plain\n"
             << "mail_location = maildir:" << root << "/mail/%u\n"
             << "first_valid_uid = 1\n"
             << "pop3_uidl_format = %08Xu%08Xv\n"
             << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << root
             << "/passwd\n}\n"
             << "userdb {\n  driver = static\n  args = uid=nobody gid=nogroup home=" << root << "/home/%u\n}\n"
             << "service pop3-login {\n  chroot =\n  inet_listener pop3 {\n    port = " << m_plainPort
             << "\n  }\n  inet_listener pop3s {\n    port = " << m_tlsPort << "\n    ssl = yes\n  }\n}\n"
             << "service anvil {\n  chroot =\n}\n";
        conf.close();
        std::filesystem::permissions(m_root / "server.key", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_write);
        if (!std::filesystem::exists(m_root / "passwd"))
            std::ofstream(m_root / "passwd").close();
        Chown(m_root / "home");
        std::string command = "/usr/sbin/dovecot -c '" + root + "/dovecot.conf'";
        if (std::system(command.c_str()) != 0)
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
        std::string command = "/usr/sbin/dovecot -c '" + m_root.string() + "/dovecot.conf' stop >/dev/null 2>&1";
        (void)std::system(command.c_str());
        m_started = false;
    }

    int plainPort() const { return m_plainPort; }
    int tlsPort() const { return m_tlsPort; }
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path Maildir(const std::string& user) const { return m_root / "mail" / user; }

    // A port nothing listens on now.
    static int FreePort() { return UnusedPort(); }

private:
    // The mail files belong to the user dovecot runs the mail processes as.
    static void Chown(const std::filesystem::path& path) {
        const passwd* user = ::getpwnam("nobody");
        const group* group = ::getgrnam("nogroup");
        if (!user || !group)
            return;
        ::chown(path.c_str(), user->pw_uid, group->gr_gid);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
                ::chown(entry.path().c_str(), user->pw_uid, group->gr_gid);
        }
    }

    std::filesystem::path m_root;
    int m_plainPort = 0;
    int m_tlsPort = 0;
    int m_mailCount = 0;
    bool m_started = false;
};

} // namespace testsupport
