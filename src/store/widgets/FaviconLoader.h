#pragma once
// A web site's favicon file read for a 16 x 16 row image, safely: the file's size and the
// decoded image's size are capped before anything large is read or allocated.

#include <QIcon>
#include <QString>

namespace store {

inline constexpr qint64 kFaviconMaxFileBytes = 256 * 1024;
inline constexpr int kFaviconMaxSide = 256;

// The icon of the file scaled to 16 x 16; a null icon when the file is missing, larger than
// kFaviconMaxFileBytes, not an image, or its image is larger than kFaviconMaxSide either way.
QIcon LoadFavicon(const QString& path);

} // namespace store
