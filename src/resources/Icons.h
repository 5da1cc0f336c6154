#pragma once
// The program's own images, drawn for it as SVG files and built into the program. Every window
// asks for them by name; the names are listed in icons/README.md.

#include <QIcon>
#include <QPixmap>

#include <string_view>

namespace resources {

// The image of that name; an empty icon when the program has none of that name.
QIcon Icon(std::string_view name);
// The image drawn at size x size logical pixels; a null pixmap when there is none.
QPixmap Pixmap(std::string_view name, int size);
// Whether the program has an image of that name.
bool HasIcon(std::string_view name);

} // namespace resources
