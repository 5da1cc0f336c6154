#pragma once
// The user's own folders of the desktop (the XDG base and user folders), read from the
// environment: where menu entries, autostart entries, the default applications and the desktop
// are.

#include <filesystem>
#include <optional>

namespace platform {

struct XdgFolders {
    std::filesystem::path home;
    std::filesystem::path dataHome;   // $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path configHome; // $XDG_CONFIG_HOME, else ~/.config

    // From $HOME, $XDG_DATA_HOME and $XDG_CONFIG_HOME (a relative value counts as unset).
    static XdgFolders FromEnvironment();

    std::filesystem::path Applications() const { return dataHome / "applications"; }
    std::filesystem::path Autostart() const { return configHome / "autostart"; }
    std::filesystem::path MimeAppsList() const { return configHome / "mimeapps.list"; }
    // The desktop folder that "user-dirs.dirs" names (XDG_DESKTOP_DIR), else ~/Desktop; the
    // answer may name a folder that does not exist.
    std::filesystem::path Desktop() const;
};

} // namespace platform
