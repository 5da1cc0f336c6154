#pragma once
// Paths of send items: the item folder beside a record file, stored paths read back on this
// system, and the test that keeps a path a record names inside the places it may name.

#include <filesystem>
#include <string>
#include <string_view>

#include "store/RowFiles.h" // StripMailRoot, JoinStorePath

namespace store {

// The item folder of a record: the record's folder and its name without extension
// ("Resv/A000001.txt" -> "Resv/A000001"). The folder is created when missing.
std::string MakeSubfolder(std::string_view recordPath);

// A path as a record file holds it turned into a path of this system: "\" becomes "/", a
// drive-letter path is mapped below the mount of `dataFolder`, and the result is resolved
// against `base` (JoinStorePath). An empty text stays empty.
std::string ResolveStoredPath(std::string_view base, std::string_view text,
                              const std::filesystem::path& dataFolder);

// A path a record file holds from the root ("/..." or a drive-letter path) as a path of this
// system, taken as written and not against a base; empty for any other text.
std::string AbsoluteStoredPath(std::string_view text, const std::filesystem::path& dataFolder);

// True when `path` lies below `folder` (the folder itself does not count), both taken after ".."
// and symbolic links are resolved; a path that does not exist yet is judged by its existing part.
bool IsPathInside(const std::filesystem::path& path, const std::filesystem::path& folder);

} // namespace store
