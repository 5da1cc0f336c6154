#pragma once
// The folder tree's row images by index: the program's own images for 0-22, and from 33 on the
// favicons of the web-mail tabs that the tree loaded.

#include <QIcon>
#include <QList>
#include <QString>

#include <string_view>

namespace store {

// The image name of a row image index (0 "tree-root" ... 22 "tree-outside-start-unread");
// empty for an index that has none.
std::string_view TreeImageName(int index);

// The image list of one tree: the fixed images, made once, and the favicons added to it.
class TreeRowImages {
public:
    TreeRowImages();

    // The icon of an index; a null icon for one that has none.
    QIcon Icon(int index) const;

    // Empties the favicons (the tree is about to be rebuilt).
    void ClearFavicons() { m_favicons.clear(); }
    // Loads a favicon file (LoadFavicon) and answers its image index, or -1 when it failed.
    int AddFavicon(const QString& path);
    int FaviconCount() const { return static_cast<int>(m_favicons.size()); }

private:
    QList<QIcon> m_fixed;
    QList<QIcon> m_favicons;
};

} // namespace store
