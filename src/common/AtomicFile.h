#pragma once
// Whole-file reads and replacing writes that never leave a half-written file behind.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The whole content of a file; nothing when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& path);

// Replaces `path` with `bytes`: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the old file, so a crash or a full disk leaves either
// the old or the new file whole. New files get mode 0600. False when the file could not be
// written; the old file then stays as it was.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The same replacing write for work files that a crash may lose (a decoded text, a page): the rename
// still keeps readers from seeing half a file, but nothing is forced to disk, which would cost far
// more than the work itself.
bool WriteWorkFile(const std::filesystem::path& path, std::string_view bytes);

// Forces everything written on the file system that holds `folder` to disk: one flush after a
// run of many work-file writes costs far less than one per file. False when it could not.
bool SyncFileSystemOf(const std::filesystem::path& folder);

} // namespace common
