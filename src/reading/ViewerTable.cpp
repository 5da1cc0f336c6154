#include "reading/ViewerTable.h"

#include "common/TextUtil.h"
#include "store/ListIds.h"

namespace reading {

namespace {

// Trash rows of deleted send items and addresses, which have no mail to show.
constexpr uint32_t kUnshowableTrashFlags = 0x730000;

bool HasCertificateExtension(const std::string& path) {
    return common::StartsWithNoCase(std::filesystem::path(path).extension().string(), ".cer");
}

} // namespace

int ViewerTable::Add(int listId) {
    const int viewer = m_next++;
    m_lists.emplace(viewer, listId);
    return viewer;
}

bool ViewerTable::Remove(int viewer) {
    return m_lists.erase(viewer) > 0;
}

std::optional<int> ViewerTable::ListOf(int viewer) const {
    const auto found = m_lists.find(viewer);
    if (found == m_lists.end())
        return std::nullopt;
    return found->second;
}

std::vector<int> ViewerTable::ViewersOfList(int listId) const {
    std::vector<int> viewers;
    for (const auto& [viewer, list] : m_lists)
        if (list == listId)
            viewers.push_back(viewer);
    return viewers;
}

std::vector<int> ViewerTable::TakeAll() {
    std::vector<int> viewers;
    viewers.reserve(m_lists.size());
    for (const auto& entry : m_lists)
        viewers.push_back(entry.first);
    m_lists.clear();
    return viewers;
}

ViewerOpening DecideViewerOpening(int listId, const std::string& path, bool fileExists, uint32_t rowFlags) {
    if (path.empty())
        return ViewerOpening::kOpen;
    if (!fileExists)
        return ViewerOpening::kNothing;
    if (listId == store::kTrashListId && (rowFlags & kUnshowableTrashFlags))
        return ViewerOpening::kCannotShow;
    if (HasCertificateExtension(path))
        return ViewerOpening::kOpenInShell;
    return ViewerOpening::kOpen;
}

ViewerWorkFiles ViewerWorkFilesOf(const std::filesystem::path& workTempFolder, int viewer) {
    const std::string stem = "Viewer" + std::to_string(viewer);
    return {workTempFolder / (stem + ".txt"), workTempFolder / (stem + "p.htm"),
            workTempFolder / (stem + "t.htm"), workTempFolder / (stem + "n.htm"),
            workTempFolder / (stem + "Attf")};
}

} // namespace reading
