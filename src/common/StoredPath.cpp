/*
 * Resolves a stored drive-letter path against the mount point of the data folder's file system,
 * ignoring the letter itself. For example, "E:\mail\a.txt" becomes that mount point joined with
 * "mail/a.txt". Any other text is returned unchanged.
 */
#include "common/StoredPath.h"

#include <algorithm>

#include "platform/ProgramPath.h"

namespace common {

bool IsDriveLetterPath(std::string_view text) {
    return text.size() >= 3 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')) &&
           text[1] == ':' && (text[2] == '\\' || text[2] == '/');
}

std::string MapStoredPath(std::string_view text, const std::filesystem::path& dataFolder) {
    if (!IsDriveLetterPath(text))
        return std::string(text);
    std::string rest(text.substr(3));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    return (platform::MountPointOf(dataFolder) / rest).string();
}

} // namespace common
