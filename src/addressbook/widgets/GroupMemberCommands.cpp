// The group pane's menu: its members copied, deleted, changed in the entry dialog's member mode
// or written to, each acting on the members selected in the pane and writing the group back.

#include <QApplication>
#include <QClipboard>

#include <algorithm>

#include "addressbook/AddressCommandIds.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/SideView.h"
#include "store/AccountSlot.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

namespace {

// These are the command id for copying member addresses, the reply kind a new mail is given, and
// the compose window's caption.
constexpr int kCopyMemberAddresses = 150;
constexpr int kNewMailKind = 4;
constexpr const char* kMembersCaption = "宛先リスト";

} // namespace

// All four commands are registered under the "group" scope. OnGroupMemberCommand dispatches the id
// the pane's menu reports.
void AddressBookController::AddGroupMemberCommands() {
    m_groupMemberCommands.Add(kCopyMemberAddresses, "group", [this] { CopyGroupMembers(); });
    m_groupMemberCommands.Add(store::kCmdPurgeSelectedAddresses, "group", [this] { DeleteGroupMembers(); });
    m_groupMemberCommands.Add(kCmdChangeItem, "group", [this] { ChangeGroupMember(); });
    m_groupMemberCommands.Add(kCmdNewMailToEntries, "group", [this] { NewMailToGroupMembers(); });
}

void AddressBookController::OnGroupMemberCommand(int command) {
    m_groupMemberCommands.Dispatch(command);
}

namespace {

// The selected members' display addresses in row order, joined with ",".
std::string SelectedMemberAddresses(frame::MainWindowPort& port) {
    const store::ListPane* pane = port.FindList(store::kGroupListId);
    std::string joined;
    if (!pane)
        return joined;
    // Each selected member is appended from its recipient and address cells. A missing pane gives
    // an empty string.
    for (int row : port.SelectedRows(store::kGroupListId))
        common::AppendDisplayAddress(joined, pane->rows.Cell(row, kGroupColumnRecipient),
                                     pane->rows.Cell(row, kGroupColumnAddress));
    return joined;
}

} // namespace

void AddressBookController::CopyGroupMembers() {
    // With no member selected, the clipboard receives empty text.
    QApplication::clipboard()->setText(QString::fromStdString(SelectedMemberAddresses(m_port)));
}

void AddressBookController::DeleteGroupMembers() {
    // The selection is read before deleting, so front() still names the first row removed.
    const std::vector<int> selected = m_port.SelectedRows(store::kGroupListId);
    if (selected.empty() ||
        !m_run.prompts->AskOkCancel("グループリストの選択しているアイテムを削除しますか?"))
        return;
    addressbook::DeleteSelectedGroupMembers(m_run, m_port);
    // The row that took the place of the first one deleted is selected.
    const store::ListPane* pane = m_port.FindList(store::kGroupListId);
    // After deleting, the row now at the first deleted index is selected, or the last row if the
    // list got shorter. For example, deleting rows 3 and 4 of 5 leaves 3 rows and selects row
    // min(3, 2) = 2.
    if (pane && pane->rows.Count() > 0)
        m_port.SelectOnlyRow(store::kGroupListId, std::min(selected.front(), pane->rows.Count() - 1));
}

void AddressBookController::ChangeGroupMember() {
    store::ListPane* pane = m_port.FindList(store::kGroupListId);
    const std::vector<int> selected = m_port.SelectedRows(store::kGroupListId);
    if (!pane || selected.empty())
        return;
    // Only the first selected member is edited, even when several are selected.
    const int row = selected.front();
    GroupMember member;
    if (!m_window.EditGroupMember(MembersOfGroupPane(*pane), row, member))
        return;
    // The pane's cells are updated before the group list is written. A failed write only warns,
    // and the pane keeps the edit.
    pane->rows.SetCell(row, kGroupColumnRecipient, member.recipientName);
    pane->rows.SetCell(row, kGroupColumnAddress, member.address);
    if (!addressbook::WriteShownGroupList(m_run, m_port))
        m_run.prompts->ShowMessage(m_run.view.shownGroupPath + " の書き込みに失敗しました",
                                   frame::MessageIcon::Warning);
    m_port.SelectOnlyRow(store::kGroupListId, row);
    if (store::CColorList* list = m_port.ListControl(store::kGroupListId))
        list->scrollTo(list->model()->index(row, 0));
    m_port.UpdateStatusCounts();
    m_port.SwitchView(mainwnd::kSwitchCurrentView);
}

void AddressBookController::NewMailToGroupMembers() {
    const std::string to = SelectedMemberAddresses(m_port);
    // Nothing happens when no address is selected or the open compose window does not close.
    if (to.empty() || !m_port.CloseComposeWindow())
        return;
    common::SendItemRecord record;
    record.replyKind = kNewMailKind;
    record.listId = m_port.GetCurrentListId();
    record.to = to;
    // The account index chosen by AccountSlotOf also picks the slot whose identity and sender fill
    // the record.
    record.accountIndex = store::AccountSlotOf(m_run.settings, {}, false);
    const common::CMailAccount& slot = m_run.settings.accounts[static_cast<size_t>(record.accountIndex)];
    record.server = slot.identName;
    record.from = common::FormatDisplayAddress(slot.senderName, slot.senderAddress);
    record.caption = kMembersCaption;
    m_port.CreateComposeWindow(record);
}

} // namespace addressbook
