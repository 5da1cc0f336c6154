#pragma once
// "Folder.txt": the directories outside the mail root that the user registered as mail folders,
// one a line as "<start-drive number> 0 0 0 0 0 0 0 |<path>" in CP932 with CR-LF. Number 0 is a
// folder on a fixed drive, any other number one on the drive the program runs from. Also where
// a stored folder path (such a line, or an account's outside receive folder) lies on this system.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr const char* kOutsideFolderFileName = "Folder.txt";
inline constexpr int kOutsideFolderSlotCount = 50;

// "<data folder>/Folder.txt".
std::filesystem::path OutsideFolderFile(const std::filesystem::path& dataFolder);

// A stored folder path as a path on this system: "X:\..." goes below the mount point of the
// data folder's file system, a relative path below the data folder (never the working folder),
// an absolute POSIX path stays as it is. An empty text stays empty.
std::string ResolveStoredFolderPath(std::string_view stored, const std::filesystem::path& dataFolder);

// One line of "Folder.txt" that has a vertical bar.
struct OutsideFolderLine {
    int driveNumber = 0;    // the decimal number at the start of the line; 0 when none
    std::string storedPath; // the text after the first "|", as written (UTF-8)
    std::string path;       // storedPath as a path on this system (ResolveStoredFolderPath)
};

// The lines of "Folder.txt" that carry a path, in file order; lines without "|" or with an
// empty path are left out. Nothing when the file cannot be read.
std::optional<std::vector<OutsideFolderLine>> ReadOutsideFolderFile(const std::filesystem::path& dataFolder);

// Appends the line for (driveNumber, path), creating the file when missing. A file whose last
// line lacks its line end gets one first, so the new line never joins it. False when the file
// cannot be written, or when the path holds a line end or a character that CP932 cannot hold
// (the line would name another folder).
bool AppendOutsideFolderLine(const std::filesystem::path& dataFolder, int driveNumber, std::string_view path);

// How a line's path is matched: without regard to case, or exactly (the folder commands: two
// directories whose names differ only in case are two folders here).
enum class PathMatch { kNoCase, kExact };

// Rewrites the file without the lines whose path equals `path` (as written, or as resolved on
// this system); every other line is kept byte for byte. The file is replaced through a temporary
// file, so a failure leaves it as it was. False when the file cannot be read or replaced.
bool RemoveOutsideFolderPath(const std::filesystem::path& dataFolder, std::string_view path,
                             PathMatch match = PathMatch::kNoCase);

// The main window's list of registered outside folders: the start-drive number and the
// resolved path of each accepted line, those with number 0 first, then the others.
struct OutsideFolderSlot {
    int driveNumber = 0;
    std::string path;
};
using OutsideFolderSlots = std::array<OutsideFolderSlot, kOutsideFolderSlotCount>;

} // namespace store
