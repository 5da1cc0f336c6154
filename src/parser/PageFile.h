#pragma once
// Writing a page file of the content view: created anew (an old one replaced), readable by the
// user only, not forced to disk (the pages are work files, written again on every display).

#include <filesystem>
#include <string_view>

namespace parser {

// False when the file could not be created or written whole.
bool WritePageFile(const std::filesystem::path& path, std::string_view page);

} // namespace parser
