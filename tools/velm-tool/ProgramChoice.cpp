/*
 * Chooses the program file. A given path is made absolute; otherwise the first regular file named
 * velmarquist in `folder`, then in the tool's folder, is used; failing both, the build's path is
 * returned.
 */
#include "ProgramChoice.h"

#include <system_error>

#include "platform/ProgramPath.h"

namespace tool {

std::filesystem::path ChooseProgram(const std::optional<std::string>& given,
                                    const std::filesystem::path& folder) {
    std::error_code ec;
    if (given)
        return std::filesystem::absolute(*given, ec);
    for (const std::filesystem::path& candidate :
         {folder / "velmarquist", platform::GetProgramFolder() / "velmarquist"}) {
        if (!candidate.empty() && std::filesystem::is_regular_file(candidate, ec))
            return std::filesystem::absolute(candidate, ec);
    }
    return VELM_PROGRAM_BUILD_PATH;
}

} // namespace tool
