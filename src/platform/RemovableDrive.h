#pragma once
// Whether a folder lies on a removable drive (a USB stick, a card), as the block device under its
// file system reports it.

#include <filesystem>

namespace platform {

// True when the block device of the file system that holds `path` (or of the disk that partition
// belongs to) has the kernel's "removable" flag; false for anything else (tmpfs, network, none).
bool IsOnRemovableDrive(const std::filesystem::path& path);

} // namespace platform
