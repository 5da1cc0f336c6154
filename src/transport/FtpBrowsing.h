#pragma once
// The rules of the FTP file manager that need no window: moving between server folders, the
// name of a new folder, which pages the maintenance removes, and what a downloaded file may
// become on this machine.

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace transport {

// One level up from `folder`: "" becomes "../"; a folder ending in "/" gets "/.." (not at 256
// characters or more); otherwise everything from the last "/" on goes ("" when it has none).
std::string ParentFolder(const std::string& folder);

// "folder/name", or the name alone for an empty folder.
std::string ChildFolder(const std::string& folder, const std::string& name);

// The first of "新しいﾌｫﾙﾀﾞ", "新しいﾌｫﾙﾀﾞ(1)" ... "(1023)" that `existing` lacks; nothing when all are
// taken.
std::optional<std::string> NewFolderName(const std::set<std::string>& existing);

// "Test.htm", and the web copies: names beginning with "M_M" (letter case counts) whose
// extension is "htm" (any letter case).
bool IsMaintenanceTarget(std::string_view name);

// Where a file named `name` by the server goes in `folder`: only as a plain entry of it. Nothing
// for names with "/" or "\", "." and "..", empty names and control characters.
std::optional<std::filesystem::path> LocalPathForServerName(const std::filesystem::path& folder,
                                                            std::string_view name);

// Whether a downloaded file may be handed to the desktop to open: never when it could run
// (desktop entries, scripts, programs, AppImages, an executable bit, "#!" or an ELF header).
bool MayOpenDownloadedFile(const std::filesystem::path& file);

} // namespace transport
