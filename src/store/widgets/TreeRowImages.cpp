/*
 * Maps row image indexes to icons. Indexes inside the fixed list take the icons built once from
 * the name table. Indexes from kTreeImageFirstFavicon on take favicons in the order they were
 * added.
 */
#include "store/widgets/TreeRowImages.h"

#include <array>

#include "resources/Icons.h"
#include "resources/TreeImageNames.h"
#include "store/FolderTreeRows.h"
#include "store/widgets/FaviconLoader.h"

namespace store {

std::string_view TreeImageName(int index) {
    return index >= 0 && index < static_cast<int>(resources::kTreeRowImageNames.size())
               ? resources::kTreeRowImageNames[static_cast<size_t>(index)]
               : std::string_view();
}

TreeRowImages::TreeRowImages() {
    for (std::string_view name : resources::kTreeRowImageNames)
        m_fixed.append(name.empty() ? QIcon() : resources::Icon(name));
}

QIcon TreeRowImages::Icon(int index) const {
    if (index >= 0 && index < m_fixed.size())
        return m_fixed[index];
    // An index between the fixed list's end and kTreeImageFirstFavicon comes out negative here and
    // answers a null icon.
    const int favicon = index - kTreeImageFirstFavicon;
    return favicon >= 0 && favicon < m_favicons.size() ? m_favicons[favicon] : QIcon();
}

int TreeRowImages::AddFavicon(const QString& path) {
    const QIcon icon = LoadFavicon(path);
    if (icon.isNull())
        return -1;
    m_favicons.append(icon);
    // The newest favicon's index: with one held before, the second gets kTreeImageFirstFavicon +
    // 1.
    return kTreeImageFirstFavicon + static_cast<int>(m_favicons.size()) - 1;
}

} // namespace store
