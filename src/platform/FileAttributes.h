#pragma once
// The hidden and read-only attributes of a file as Linux keeps them: a ".hidden" list in the
// file's folder (read by the desktop's file managers) and the file's write permission bits.

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The list file of hidden names in a folder: one file name a line.
inline constexpr const char* kHiddenListName = ".hidden";

// show true takes the file's name out of its folder's ".hidden" list, false adds it (once).
// The list is replaced through a temporary file and a rename, so it is never left cut short;
// a list that becomes empty is removed. Hiding needs the file to exist. False on failure.
bool SetFileHidden(const std::filesystem::path& path, bool show);
// True when the file's name is in its folder's ".hidden" list.
bool IsFileHidden(const std::filesystem::path& path);
// The names a folder's ".hidden" list holds, for a walk that asks of every file of the folder.
std::vector<std::string> HiddenNamesIn(const std::filesystem::path& folder);

// While one lives, this thread reads each folder's ".hidden" list once and answers IsFileHidden
// from that copy; SetFileHidden keeps the copy current. For a walk that renames thousands of
// files of one folder in one go, where a read of the list per file would cost more than the
// renames. Scopes do not nest.
class HiddenListScope {
public:
    HiddenListScope();
    ~HiddenListScope();
    HiddenListScope(const HiddenListScope&) = delete;
    HiddenListScope& operator=(const HiddenListScope&) = delete;
};

// on true removes every write permission bit, false gives the owner write permission back.
bool SetReadOnly(const std::filesystem::path& path, bool on);
// True when the owner has no write permission.
bool IsReadOnly(const std::filesystem::path& path);

} // namespace platform
