#pragma once
// Moving a file or folder to a new name without ever replacing what lies there.

#include <sys/types.h>

#include <filesystem>
#include <functional>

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

// Writes a new file at `target`: `fill` writes the bytes into a temporary file beside it (a hidden
// name that no listing of mail takes for a mail), which is then moved to `target` unless that
// name is taken. A killed writer leaves at most the temporary file, never part of a file under
// `target`'s name. kFailed (errno tells) when the file could not be written; nothing stays then.
MoveResult WriteNewFileNoReplace(const std::filesystem::path& target, mode_t mode,
                                 const std::function<bool(int fd)>& fill);

// The same, replacing whatever file `target` names.
bool WriteFileReplacing(const std::filesystem::path& target, mode_t mode,
                        const std::function<bool(int fd)>& fill);

// True when the regular file `path` holds fewer bytes than the open file `sourceFd` and they are
// its first bytes (no bytes at all included): a copy of it that a killed writer cut short.
bool IsCutCopyOf(const std::filesystem::path& path, int sourceFd);

} // namespace platform
