#pragma once
// The data folder's lock for a command that writes the folder, the same lock a running copy of the
// program holds: a command never writes under a running copy, whose own state would overwrite it.

#include <filesystem>
#include <memory>

#include "platform/DataFolderLock.h"

namespace tool {

// The lock, held until the answer is destroyed; nothing (and a message on standard error) when a
// running copy or another writing command has the folder. A folder that cannot be locked at all
// (not made yet, read-only) is answered with an untaken lock: the command goes on as before.
std::unique_ptr<platform::DataFolderLock> LockForWriting(const std::filesystem::path& dataFolder);

} // namespace tool
