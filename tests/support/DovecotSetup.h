#pragma once
// What every private dovecot of the tests shares: its folder, the owner of its mail files, its
// users (a passwd-file with plain passwords, so CRAM-MD5 works too) and the configuration lines
// that make it run as root on loopback with everything inside that folder.

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

namespace testsupport {

// The files dovecot's mail processes use belong to the user they run as.
inline void ChownToMailUser(const std::filesystem::path& path) {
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

// A fresh folder "<temp>/<prefix>-XXXXXX" that other users may enter, with the folders dovecot
// needs and `extra` ones, the server's certificate and key (PEM) and an empty passwd-file. Empty
// when it cannot be made.
inline std::filesystem::path MakeDovecotRoot(const std::string& prefix,
                                             const std::filesystem::path& certificate,
                                             const std::filesystem::path& key,
                                             std::initializer_list<const char*> extra = {}) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    const fs::path root = pattern;
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    for (const char* folder : {"run", "state", "mail", "home"})
        fs::create_directories(root / folder);
    for (const char* folder : extra)
        fs::create_directories(root / folder);
    fs::copy_file(certificate, root / "server.crt");
    fs::copy_file(key, root / "server.key");
    fs::permissions(root / "server.key", fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(root / "passwd").close();
    return root;
}

// A user with a plain password and an empty Maildir; before or after the start.
inline void AddDovecotUser(const std::filesystem::path& root, const std::string& name,
                           const std::string& password) {
    std::ofstream(root / "passwd", std::ios::app) << name << ":{PLAIN}" << password << "\n";
    for (const char* folder : {"cur", "new", "tmp"})
        std::filesystem::create_directories(root / "mail" / name / folder);
    ChownToMailUser(root / "mail");
}

// Puts one mail (its bytes as the server is to send them) into the user's Maildir; answers its
// file. `number` names the file, so that the listing order is the order of the numbers.
inline std::filesystem::path AddDovecotMail(const std::filesystem::path& root, const std::string& user,
                                            const std::string& bytes, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%010d.M%dP1.velm-test", 1000000000 + number, number);
    std::filesystem::path file = root / "mail" / user / "new" / name;
    std::ofstream(file, std::ios::binary) << bytes;
    ChownToMailUser(file);
    return file;
}

// The configuration lines every instance has; the caller adds its services and options.
inline std::string DovecotCommonConfig(const std::filesystem::path& folder, const std::string& protocols,
                                       const std::string& mechanisms) {
    const std::string root = folder.string();
    return "base_dir = " + root + "/run\n" + "state_dir = " + root + "/state\n" + "log_path = " + root +
           "/dovecot.log\n" + "protocols = " + protocols + "\n" + "listen = 127.0.0.1\n" + "ssl = yes\n" +
           "ssl_cert = <" + root + "/server.crt\n" + "ssl_key = <" + root + "/server.key\n" +
           "default_internal_user = nobody\n" + "default_internal_group = nogroup\n" +
           "default_login_user = nobody\n" + "disable_plaintext_auth = no\n" +
           "auth_mechanisms = " + mechanisms + "\n" + "mail_location = maildir:" + root + "/mail/%u\n" +
           "first_valid_uid = 1\n" +
           "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " + root +
           "/passwd\n}\n" + "userdb {\n  driver = static\n  args = uid=nobody gid=nogroup home=" + root +
           "/home/%u\n}\n" + "service anvil {\n  chroot =\n}\n";
}

} // namespace testsupport
