#pragma once
// Writing a small file of our own outside the data folder by a rename, so the old file stays
// whole until the new one is complete.

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// Writes `bytes` into a temporary file beside `path` with `mode` and renames it over `path`.
// False when that failed (`error` tells why); the old file then stays as it was.
bool ReplaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, std::string& error);

// The whole file; empty when it cannot be read.
std::string ReadSmallFile(const std::filesystem::path& path);

} // namespace platform
