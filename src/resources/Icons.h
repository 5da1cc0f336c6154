#pragma once
// The program's own images, drawn for it as SVG files and built into the program. Every window
// asks for them by name; IconNames() lists them all.

#include <QIcon>
#include <QPixmap>

#include <string_view>
#include <vector>

namespace resources {

// The image of that name; an empty icon when the program has none of that name.
QIcon Icon(std::string_view name);
// The image drawn at size x size logical pixels; a null pixmap when there is none.
QPixmap Pixmap(std::string_view name, int size);
// Whether the program has an image of that name.
bool HasIcon(std::string_view name);
// Every image name the program has, grouped by where it is shown.
const std::vector<std::string_view>& IconNames();

} // namespace resources
