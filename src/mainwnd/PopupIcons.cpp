#include "mainwnd/PopupIcons.h"

#include "mainwnd/ButtonTable.h"

namespace mainwnd {

std::string_view PopupIconName(int command) {
    if (const BarButton* button = FindButton(command))
        return button->iconName;
    // Popup commands that do a button's work under another number.
    switch (command) {
    case 64002: // receive from this account
        return "receive";
    case 1013: // empty the folder
    case 1051: // delete a send item
    case 1058: // delete an address entry
    case 20340:
        return "delete";
    case 1042: // clear the mark
    case 32800:
        return "mark";
    case 32808:
        return "compose-draft";
    case 32809:
        return "compose-template";
    default:
        return {};
    }
}

} // namespace mainwnd
