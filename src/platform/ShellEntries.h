#pragma once
// What the program writes outside its own folder, all in the user's own folders: the entry that
// makes it the handler of "mailto:" links (and the default for them), and launchers on the desktop,
// in the applications menu, in autostart and at the root of the drive it runs from. Each file is
// written by a rename and only when its text changed; a failure says which file and why.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/XdgFolders.h"

namespace platform {

// The file name of the handler entry in the applications folder.
inline constexpr const char* kMailtoEntryName = "velmarquist-mailto.desktop";
inline constexpr const char* kMailtoMimeType = "x-scheme-handler/mailto";

struct ShellFileResult {
    bool ok = false;
    bool changed = false; // the file (or the default) was written; false: it already said the same
    std::filesystem::path file;
    std::string error; // why it failed, for the user
};

// Where the program is and where its launchers and entries go.
struct ShellPlaces {
    std::filesystem::path program;   // the program file, absolute
    std::filesystem::path driveRoot; // the mount point of the program's drive
    XdgFolders folders;
    // The running program and the desktop of this session.
    static ShellPlaces ForProgram(const std::filesystem::path& program);
};

// The handler entry's text for a program (nothing when its path cannot be written into an Exec key).
std::optional<std::string> MailtoEntryText(const std::filesystem::path& program);
// Writes the handler entry and makes it the default for "mailto:" in the user's "mimeapps.list".
ShellFileResult RegisterMailtoHandler(const ShellPlaces& places);

// "mimeapps.list" with `desktopId` as the default of `mimeType` under [Default Applications];
// every other line stays.
std::string SetDefaultApplication(std::string_view list, std::string_view mimeType,
                                  std::string_view desktopId);
// "mimeapps.list" without the default of `mimeType` when it is `desktopId`.
std::string RemoveDefaultApplication(std::string_view list, std::string_view mimeType,
                                     std::string_view desktopId);

enum class LauncherPlace { kDesktop, kApplications, kAutostart, kDriveRoot };
// "desktop", "applications", "autostart", "root".
std::optional<LauncherPlace> ParseLauncherPlace(std::string_view name);
const char* LauncherPlaceName(LauncherPlace place);

// Where a place's launcher goes (nothing is read or deleted).
std::filesystem::path LauncherPath(LauncherPlace place, const ShellPlaces& places);
// The launcher's text: a desktop entry, or at the drive root a shell script that starts the
// program by its path relative to the script (the drive may be mounted elsewhere next time).
std::optional<std::string> LauncherText(LauncherPlace place, const ShellPlaces& places);
// Writes a place's launcher, executable, replacing one that is there by a rename. The desktop and
// the drive root must exist; the applications and autostart folders are made when missing.
ShellFileResult WriteLauncher(LauncherPlace place, const ShellPlaces& places);

// One file the program wrote outside its folder that is still there and still names this program.
struct OutsideFile {
    std::string what; // for the user: "メールの既定プログラムの登録", "デスクトップのランチャー" ...
    std::filesystem::path file;
};
std::vector<OutsideFile> FindOutsideFiles(const ShellPlaces& places);
// Removes them (and the "mailto:" default that names the handler entry); the texts of what could
// not be removed.
std::vector<std::string> RemoveOutsideFiles(const ShellPlaces& places, const std::vector<OutsideFile>& files);

} // namespace platform
