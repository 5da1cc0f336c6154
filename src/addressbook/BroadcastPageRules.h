#pragma once
// The rules of the broadcast page that need no window: which of its controls may be used now and
// what its two counts say, how a recipient is shown, the interval's steps and which row the
// preview takes.

#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// Commands of the page that are no control of their own.
inline constexpr int kCmdDeleteSendBoxItems = 1201;
inline constexpr int kCmdEditRosterItem = 1222; // a member changed, or a roster file opened
inline constexpr int kCmdAddRosterItem = 1605;
inline constexpr int kCmdShowRosterItem = 1228;
inline constexpr int kCmdDeleteRosterItems = 1225;
inline constexpr int kCmdExportRoster = 1230;
inline constexpr int kCmdRemoveRoster = 1220;

// The broadcast state word: what the page reads of a run.
enum class BroadcastRunState { Idle = 0, Sending = 1, StopRequested = 2 };

// What the page holds when its controls are set.
struct BroadcastPageCounts {
    BroadcastRunState state = BroadcastRunState::Idle;
    int rosterRows = 0;
    int sendBoxRows = 0;
    bool rosterRowSelected = false;
    int bodyItems = 0; // items of the body combo
};

// The controls' enabling and the two captions. While a run goes on only the stop button works
// and the captions keep what they showed (empty texts here: leave them).
struct BroadcastControlState {
    bool mainBarDisabled = false;
    bool copySelection = false; // the selected roster rows into the box
    bool copyRoster = false;    // the whole roster into the box
    bool stop = false;
    bool send = false;
    bool clear = false;
    bool changeBody = false;
    bool deleteBody = false;
    bool setCaptions = false;
    std::string rosterCaption;
    std::string sendBoxCaption;
};

BroadcastControlState UpdateBroadcastControls(const BroadcastPageCounts& counts);

// "name <address>", or the address alone when the name is empty.
std::string FormatNameAddress(std::string_view name, std::string_view address);
// The recipient as the mail will address it: the name with "様" appended when `honorific`
// (also to an empty name), then FormatNameAddress.
std::string RecipientLine(std::string_view name, std::string_view address, bool honorific);

// The interval after one step of its spin: a step up (delta 0 or less) adds one below 10, a step
// down subtracts one above 0.
inline constexpr int kMaxBroadcastInterval = 10;
int StepBroadcastInterval(int value, int delta);

// The list and row the preview shows.
struct PreviewChoice {
    enum class List { None, Roster, SendBox };
    List list = List::None;
    int row = -1;
};
struct PreviewLists {
    int lastList = 0; // 0, or the list id that last had a row selected
    bool sendBoxFocused = false;
    bool rosterFocused = false;
    int rosterRows = 0, sendBoxRows = 0;
    int rosterSelected = -1, sendBoxSelected = -1; // the first selected row, -1 none
};
// The list named last (or else the focused one) when a row of it is selected; otherwise the send
// box, or the roster when the box is empty, at its selected row or row 0. None when both are empty.
PreviewChoice ChoosePreviewRow(const PreviewLists& lists);

// What the roster chosen in the combo is, as its right-click menu tells them apart.
enum class RosterMenuKind { AddressBook, File, MailFolder };

struct RosterMenuItem {
    std::string text;
    int command = 0;
};

// The roster list's right-click menu for that roster and that many selected rows. The address
// list and group lists can only be written out; a roster file is removed or opened as a whole
// (not with several rows selected); a mail folder's members are edited one at a time, and several
// selected rows can only be deleted.
std::vector<RosterMenuItem> RosterMenuItems(RosterMenuKind kind, int selectedRows);

} // namespace addressbook
