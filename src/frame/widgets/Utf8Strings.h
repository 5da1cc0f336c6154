#pragma once

#include <QString>
#include <string>

namespace frame {

// The program keeps its texts as UTF-8 strings; the widgets want QString.
inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

} // namespace frame
