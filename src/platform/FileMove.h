#pragma once
// Moving a file or folder to a new name without ever replacing what lies there.

#include <filesystem>

namespace platform {

enum class MoveResult {
    kMoved, // `to` is the moved file now
    kTaken, // something exists at `to`; nothing moved
    kFailed // nothing moved for another reason (errno tells)
};

// Moves `from` to `to` in one step that refuses an existing `to` (renameat2 RENAME_NOREPLACE).
// On a file system without that flag a file is moved by a hard link and an unlink, which refuse
// an existing name too; a folder cannot be moved there.
MoveResult MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// The same for names relative to open folders (AT_FDCWD: the working folder), so that a batch of
// moves between two folders walks neither path again for every file.
MoveResult MoveNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to);

} // namespace platform
