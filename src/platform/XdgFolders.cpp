/*
 * Builds the XDG base folders from environment variables, falling back to the specification's
 * defaults under HOME, and finds the desktop folder in user-dirs.dirs. A variable that is unset,
 * empty or relative counts as missing, and without HOME the root folder stands in.
 */
#include "platform/XdgFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {
namespace {

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

} // namespace

XdgFolders XdgFolders::FromEnvironment() {
    XdgFolders folders;
    folders.home = AbsoluteFromEnvironment("HOME").value_or("/");
    folders.dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME").value_or(folders.home / ".local/share");
    folders.configHome = AbsoluteFromEnvironment("XDG_CONFIG_HOME").value_or(folders.home / ".config");
    return folders;
}

std::filesystem::path XdgFolders::Desktop() const {
    // Lines of the form XDG_DESKTOP_DIR="$HOME/Desktop" or with an absolute path.
    std::ifstream in(configHome / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        // end is the last quote on the line; if it is the opening quote itself, or the value is
        // empty, the search stops and the default is used. For example, "$HOME/Work" becomes
        // home/Work.
        const size_t end = line.rfind('"');
        if (end <= key.size())
            break;
        std::string value = line.substr(key.size(), end - key.size());
        if (value == "$HOME" || value == "$HOME/")
            return home;
        if (value.rfind("$HOME/", 0) == 0)
            return home / value.substr(6);
        if (!value.empty() && value[0] == '/')
            return value;
        break;
    }
    return home / "Desktop";
}

} // namespace platform
