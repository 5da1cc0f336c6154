#include "resources/Icons.h"

#include <QString>

#include <algorithm>

namespace resources {

namespace {

QString PathOf(std::string_view name) {
    return QStringLiteral(":/icons/") + QString::fromUtf8(name.data(), static_cast<int>(name.size())) +
           QStringLiteral(".svg");
}

} // namespace

bool HasIcon(std::string_view name) {
    // Only a listed name: the resource path would also resolve "../icons/x" or "/x".
    const auto& names = IconNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

QIcon Icon(std::string_view name) {
    return HasIcon(name) ? QIcon(PathOf(name)) : QIcon();
}

QPixmap Pixmap(std::string_view name, int size) {
    return HasIcon(name) ? Icon(name).pixmap(size, size) : QPixmap();
}

} // namespace resources
