#pragma once
// What the main window does with a drop on one of its list controls: files dropped on the address
// list have their mails' senders put into the address book; rows of the window's own lists dropped
// on a group list join it, and mails dropped on the address list or the junk-sender list have their
// senders registered there. The work runs after the drop has ended, on the window's thread.

#include <QPoint>

#include <string>
#include <vector>

#include "store/ListRowDrag.h"

namespace store {
class CColorList;
} // namespace store

namespace mainwnd {

class CMain;

class ListPaneDrops {
public:
    explicit ListPaneDrops(CMain& main) : m_main(main) {}

    // Gives `control`, the control of list `listId`, its drop handling (and for the address list
    // the recipients its dragged rows stand for).
    void Connect(store::CColorList& control, int listId);

private:
    // A file (or text) dropped on list `listId`; whether to go on with the next file.
    bool DropFile(store::CColorList& control, int listId, const std::string& pathOrText, bool isText);
    // Rows of the program's lists over `at` of list `listId`: the action a drop takes there;
    // with `drop` it is carried out.
    Qt::DropAction DropRows(store::CColorList& control, int listId, const store::ListRowDrag& drag,
                            const QPoint& at, bool drop);
    std::vector<std::string> AddressRecipients(const std::vector<int>& rows);

    CMain& m_main;
};

} // namespace mainwnd
