// The commands the window's own handlers take, put into the command table when the window is
// made. A controller that takes over an area registers that area's rows itself.

#include <initializer_list>

#include "mainwnd/CMain.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

// One row for each of `ids`, all with the same handler.
void Add(CommandTable& table, std::initializer_list<int> ids, const char* owner,
         const std::function<void(int)>& handler) {
    // Each id gets its own row holding a copy of the same handler. lastId is left unset, so every
    // row covers a single id.
    for (int id : ids) {
        CommandRow row;
        row.id = id;
        row.owner = owner;
        row.handler = handler;
        table.Add(std::move(row));
    }
}

// A single row covers first to last, and the handler receives the actual id that fired.
void AddRange(CommandTable& table, int first, int last, const char* owner, std::function<void(int)> handler) {
    CommandRow row;
    row.id = first;
    row.lastId = last;
    row.owner = owner;
    row.handler = std::move(handler);
    table.Add(std::move(row));
}

} // namespace

// The owner strings group the rows by area: "transfer", "window", "receive", "forward", "display"
// and "navigate".
void CMain::RegisterWindowCommands() {
    AddRange(m_commands, kCmdFirstFolderTransfer, kCmdLastFolderTransfer, "transfer",
             [this](int id) { OnFolderCommand(id); });
    // Maps the ids to a 0-based index: kCmdInsertSignature1 gives 0 and kCmdInsertSignature3 gives
    // 2. InsertSignatureIntoFocus ignores any index out of range.
    AddRange(m_commands, kCmdInsertSignature1, kCmdInsertSignature3, "window",
             [this](int id) { InsertSignatureIntoFocus(id - kCmdInsertSignature1); });
    // window
    Add(m_commands, {kMsgActivateFromOtherInstance}, "window",
        [this](int) { OnActivateFromOtherInstance(); });
    Add(m_commands, {kBtnFolderBack}, "window", [this](int) { OnBack(); });
    Add(m_commands, {kCmdToggleMainButtons}, "window", [this](int) { OnToggleMainButtons(); });
    Add(m_commands, {kCmdToggleSearchView}, "window", [this](int) { OnToggleSearchView(); });
    Add(m_commands, {kCmdToggleToolView}, "window", [this](int) { OnToggleToolView(); });
    Add(m_commands, {kHideToolViewButton}, "window", [this](int) { OnHideToolView(); });
    // The item properties come from the current list, while the address properties always come
    // from the address list.
    Add(m_commands, {kCmdItemProperties}, "window", [this](int) { ShowItemProperties(GetCurrentListId()); });
    Add(m_commands, {kCmdAddressProperties}, "window",
        [this](int) { ShowItemProperties(store::kAddressListId); });
    // receive
    Add(m_commands, {kBtnReceive}, "receive", [this](int) { OnReceive(); });
    // forward
    Add(m_commands, {kBtnSend}, "forward", [this](int) { OnSendHeld(); });
    Add(m_commands, {kCmdSendSelectedHeld}, "forward", [this](int) { OnSendSelectedHeld(); });
    Add(m_commands, {kCmdEditForwardSettings}, "forward", [this](int) { OnEditForwardSettings(); });
    // display
    Add(m_commands, {kMailFontLarger}, "display", [this](int) { OnMailFontLarger(); });
    Add(m_commands, {kMailFontSmaller}, "display", [this](int) { OnMailFontSmaller(); });
    // navigate
    Add(m_commands, {kBtnNextUnread}, "navigate", [this](int) { OnNextUnread(); });
    // Next and previous item move the selection one row down or up in the shown list.
    Add(m_commands, {kBtnNextItem}, "navigate", [this](int) { OnItemDown(); });
    Add(m_commands, {kBtnPrevItem}, "navigate", [this](int) { OnItemUp(); });
    Add(m_commands, {kCmdSelectAll}, "navigate", [this](int) { OnSelectAll(); });
    // true steps back through the history and false steps forward.
    Add(m_commands, {kBtnHistoryBack}, "navigate", [this](int) { NavigateHistory(true); });
    Add(m_commands, {kBtnHistoryForward}, "navigate", [this](int) { NavigateHistory(false); });
}

} // namespace mainwnd
