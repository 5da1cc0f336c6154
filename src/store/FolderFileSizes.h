#pragma once
// Counting and sizing the files of one folder, for the list rebuilds and the status line. A
// folder that does not exist gives 0.

#include <cstdint>
#include <filesystem>
#include <string>

namespace store {

// The entries of `folder` whose names match "*.<extension>" (a leading "." is never matched).
int CountFilesWithExt(const std::filesystem::path& folder, const std::string& extension);

// The sum of the sizes of the files directly in `folder`; sub-folders are not counted, and a
// file that cannot be opened counts 0.
std::uintmax_t GetFolderFilesSize(const std::filesystem::path& folder);

// GetFolderFilesSize of the folder's attachment folder "<folder>/Attf".
std::uintmax_t GetAttfFolderSize(const std::filesystem::path& folder);

} // namespace store
