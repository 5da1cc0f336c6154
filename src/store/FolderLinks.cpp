#include "store/FolderLinks.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace store {
namespace fs = std::filesystem;

fs::path ResolveFolderLinks(const fs::path& folder) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    return ec ? fs::path() : resolved;
}

bool LiesWithin(const fs::path& folder, const fs::path& root) {
    if (folder.empty() || root.empty())
        return false;
    // Whole parts are compared: "/data2" does not lie within "/data".
    const auto rootPart = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end()).first;
    // A root written with a closing "/" ends in an empty part.
    return rootPart == root.end() || (std::next(rootPart) == root.end() && rootPart->empty());
}

FolderBounds::FolderBounds(const fs::path& dataFolder) : m_bounded(!dataFolder.empty()) {
    if (m_bounded)
        m_dataRoot = ResolveFolderLinks(dataFolder);
}

bool FolderBounds::Reaches(const fs::path& folder, const fs::path& registeredRoot) const {
    if (!m_bounded)
        return true;
    const fs::path resolved = ResolveFolderLinks(folder);
    return LiesWithin(resolved, m_dataRoot) || LiesWithin(resolved, registeredRoot);
}

} // namespace store
