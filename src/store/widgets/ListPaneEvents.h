#pragma once
// What a list control asks of and tells its owner (the main window): the owner's flags that hold
// back the list's reports, and one call per event of a list pane (a selected row, a click, a
// double click, a right click, a column click). A dialog's list has no owner of this kind: the
// dialog takes the view's own signals instead.

#include <QPoint>

#include <cstdint>
#include <string>

#include "common/OptionBits.h"

namespace store {

// What a double click on a received mail does, by the owner's state and options word.
enum class DoubleClickAction {
    kNone,
    kOpenInViewer, // a window of its own, with a title and the viewer's buttons
    kDeleteItems,
    kReply,
    kReplyAll,
};

// The first action that applies: the viewer while the content view is hidden, else the first
// double-click option that is set, in the order of the actions above. The option to see the mail
// on its own opens the viewer too: a titled window that keys close and that can be maximised,
// where the bare page window would leave the user without a way back.
inline DoubleClickAction ChooseDoubleClickAction(bool contentViewHidden, uint32_t optionsWord) {
    if (contentViewHidden || (optionsWord & common::kOptionDoubleClickFullScreen))
        return DoubleClickAction::kOpenInViewer;
    if (optionsWord & common::kOptionDoubleClickDeletes)
        return DoubleClickAction::kDeleteItems;
    if (optionsWord & common::kOptionDoubleClickReplies)
        return DoubleClickAction::kReply;
    if (optionsWord & common::kOptionDoubleClickRepliesAll)
        return DoubleClickAction::kReplyAll;
    return DoubleClickAction::kNone;
}

// The owner of the main window's list panes. Every call has a default that does nothing, so an
// owner implements only what it handles.
class ListPaneEvents {
public:
    virtual ~ListPaneEvents() = default;

    // The owner's state the list consults.
    virtual bool IsStartupUnfinished() const { return false; } // nothing is drawn or reported yet
    virtual bool IsBulkChange() const { return false; }        // rows change in bulk: no reports
    virtual void SetBulkChange(bool /*on*/) {}
    virtual bool HasInWindowDrag() const { return false; } // a row drag inside the window runs
    virtual bool IsContentViewHidden() const { return false; }
    virtual uint32_t OptionsWord() const { return 0; }
    // Whether the other program's folder shown in list 42000 is one of its received-mail folders.
    virtual bool IsExternalReceivedFolder(const std::string& /*folder*/) const { return true; }

    // Selection: the full-screen marker is cleared before every selection report.
    virtual void ClearFullScreenMarker() {}
    virtual void NoteLastChangedList(int /*listId*/) {}
    // A row of a broadcast list (1817, 1036) became the selected row.
    virtual void ShowRosterSelection(int /*listId*/) {}
    // A row of any other list became the selected row: show it.
    virtual void UpdateItemView(int /*listId*/, int /*row*/) {}
    // After every accepted selection change.
    virtual void UpdateContentViewControls() {}

    // A click anywhere in the list: ends an in-window row drag and the content view's followed link.
    virtual void ListClicked(int /*listId*/) {}
    // A right click on a received-mail list: its popup menu at `globalPos`.
    virtual void ShowMailListMenu(int /*listId*/, const QPoint& /*globalPos*/) {}
    // A right click on any other list of the owner (drafts, sent, pending, address, group,
    // junk senders): its popup menu at `globalPos`.
    virtual void ShowListMenu(int /*listId*/, const QPoint& /*globalPos*/) {}
    // A double click on a received-mail list, once for each selected row.
    virtual void RunDoubleClickAction(int /*listId*/, int /*row*/, DoubleClickAction /*action*/) {}
    // A double click on a selected row of the drafts, sent or pending list: the item is opened.
    virtual void OpenSendItem(int /*listId*/, int /*row*/) {}
    // A column click (not in the address and group lists): the new sort state to record.
    virtual void SetSortColumn(int /*listId*/, int /*columnCount*/, int /*column*/, bool /*ascending*/) {}
};

} // namespace store
