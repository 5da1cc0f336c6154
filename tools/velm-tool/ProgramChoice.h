#pragma once
// The program file a velm-tool command works for (the one the launchers start, the one a
// take-out copies), since the tool is not the program itself.

#include <filesystem>
#include <optional>
#include <string>

namespace tool {

// The one given, else the one in `folder` (the data folder is the program's folder), else the one
// beside this tool, else the one of this tool's build.
std::filesystem::path ChooseProgram(const std::optional<std::string>& given,
                                    const std::filesystem::path& folder);

} // namespace tool
