#pragma once
// A popup's items in one line for tables of expected menus: commands in order, "-" for a
// separator, a submenu's commands in brackets.

#include <string>

#include "frame/PopupMenu.h"

namespace mainwnd::test {

using frame::FindPopupItem;
using frame::PopupItem;
using frame::PopupItems;

inline std::string Shape(const PopupItems& items) {
    std::string out;
    for (const PopupItem& item : items) {
        if (!out.empty())
            out += ' ';
        if (item.IsSeparator())
            out += '-';
        else if (item.IsSubmenu())
            out += '[' + Shape(item.submenu) + ']';
        else
            out += std::to_string(item.id);
    }
    return out;
}

inline std::string CaptionOf(const PopupItems& items, int id) {
    const PopupItem* item = FindPopupItem(items, id);
    return item ? item->caption : "(none)";
}

} // namespace mainwnd::test
