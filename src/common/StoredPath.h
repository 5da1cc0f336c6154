#pragma once
// Paths found in stored files: a Windows path "X:\folder\file" written on another system is taken
// as a path on the drive that holds the data folder, so a data folder carried over keeps working.

#include <filesystem>
#include <string>
#include <string_view>

namespace common {

// True for "X:\..." or "X:/...".
bool IsDriveLetterPath(std::string_view text);

// A drive-letter path becomes the same path below the mount point of the file system that holds
// `dataFolder`, with "\" turned into "/"; any other text is returned unchanged.
std::string MapStoredPath(std::string_view text, const std::filesystem::path& dataFolder);

} // namespace common
