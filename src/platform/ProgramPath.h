#pragma once
// Where the running program lives, and facts about this machine and its file systems.

#include <filesystem>
#include <string>

namespace platform {

// The full path of the running program file.
std::filesystem::path GetModulePath();
// The folder that holds the running program file.
std::filesystem::path GetProgramFolder();
// The folder where the file system holding `path` is mounted ("/" at the least).
std::filesystem::path MountPointOf(const std::filesystem::path& path);
// This machine's fully qualified host name (its plain host name when it has no domain).
std::string GetComputerName();

} // namespace platform
