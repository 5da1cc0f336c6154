/*
 * Answers where the running program lies, which mount point holds a path, and the machine's host
 * name, using /proc, stat and the name resolver.
 */
#include "platform/ProgramPath.h"

#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

std::filesystem::path GetModulePath() {
    std::error_code ec;
    // When the link cannot be read (no /proc), the path is empty, and GetProgramFolder then
    // returns empty too.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

std::filesystem::path GetProgramFolder() {
    return GetModulePath().parent_path();
}

std::filesystem::path MountPointOf(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path current = std::filesystem::weakly_canonical(path, ec);
    if (ec || current.empty())
        return "/";
    struct stat st {};
    // Climbs to the nearest existing ancestor, so a folder that is not yet made still yields a
    // device.
    while (::stat(current.c_str(), &st) != 0 && current.has_parent_path() && current != current.parent_path())
        current = current.parent_path();
    dev_t device = st.st_dev;
    // Stops at the highest ancestor on the same device: for a stick mounted at /media/u/STICK,
    // /media/u lies on another device, so the result is /media/u/STICK.
    while (current.has_parent_path() && current != current.parent_path()) {
        struct stat parent {};
        if (::stat(current.parent_path().c_str(), &parent) != 0 || parent.st_dev != device)
            break;
        current = current.parent_path();
    }
    return current;
}

std::string GetComputerName() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* info = nullptr;
    std::string name = host;
    // The resolver's canonical name is used only when it has a dot, that is a domain; a failed
    // lookup keeps the plain host name.
    if (::getaddrinfo(host, nullptr, &hints, &info) == 0 && info) {
        if (info->ai_canonname && std::strchr(info->ai_canonname, '.'))
            name = info->ai_canonname;
        ::freeaddrinfo(info);
    }
    return name;
}

} // namespace platform
