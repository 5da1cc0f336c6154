#include "mainwnd/PopupIcons.h"

#include "mainwnd/ButtonTable.h"

namespace mainwnd {

namespace {

struct PopupIcon {
    int command;
    std::string_view icon;
};

// Popup commands that do a button's work under another number.
constexpr PopupIcon kPopupIcons[] = {
    {64002, "receive"},                 // receive from this account
    {1013, "delete"},                   // empty the folder
    {1051, "delete"},                   // delete a send item
    {1058, "delete"},                   // delete an address entry
    {20340, "delete"},  {1042, "mark"}, // clear the mark
    {32800, "mark"},    {32808, "compose-draft"}, {32809, "compose-template"},
};

} // namespace

std::string_view PopupIconName(int command) {
    if (const BarButton* button = FindButton(command))
        return button->iconName;
    for (const PopupIcon& row : kPopupIcons)
        if (row.command == command)
            return row.icon;
    return {};
}

} // namespace mainwnd
