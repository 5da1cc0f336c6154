// The commands the window's own handlers take, put into the command table when the window is
// made. A controller that takes over an area registers that area's rows itself.

#include <initializer_list>

#include "mainwnd/CMain.h"
#include "mainwnd/logic/ControlIds.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

constexpr int kFirstMarkCommand = 20010;
constexpr int kLastMarkCommand = 20017;

// One row for each of `ids`, all with the same handler.
void Add(CommandTable& table, std::initializer_list<int> ids, const char* owner,
         const std::function<void(int)>& handler) {
    for (int id : ids) {
        CommandRow row;
        row.id = id;
        row.owner = owner;
        row.handler = handler;
        table.Add(std::move(row));
    }
}

void AddRange(CommandTable& table, int first, int last, const char* owner, std::function<void(int)> handler) {
    CommandRow row;
    row.id = first;
    row.lastId = last;
    row.owner = owner;
    row.handler = std::move(handler);
    table.Add(std::move(row));
}

} // namespace

void CMain::RegisterWindowCommands() {
    AddRange(m_commands, kCmdFirstFolderTransfer, kCmdLastFolderTransfer, "transfer",
             [this](int id) { OnFolderCommand(id); });
    AddRange(m_commands, kFirstMarkCommand, kLastMarkCommand, "marks",
             [this](int id) { SetMailMark(id - kFirstMarkCommand + 1); });
    AddRange(m_commands, kCmdInsertSignature1, kCmdInsertSignature3, "window",
             [this](int id) { InsertSignatureIntoFocus(id - kCmdInsertSignature1); });
    // settings
    Add(m_commands,
        {kBtnSettings, kCmdCustomizeScreen, kCmdCustomizeTreeItems, kCmdCustomizeListItems,
         kCmdMakeSignature},
        "settings", [this](int id) { OnSetupCommand(id); });
    // window
    Add(m_commands, {kCmdOpenHandOffFile}, "window", [this](int) { OnOpenHandOffFile(); });
    Add(m_commands, {kMsgActivateFromOtherInstance}, "window",
        [this](int) { OnActivateFromOtherInstance(); });
    Add(m_commands, {kBtnFolderBack}, "window", [this](int) { OnBack(); });
    Add(m_commands, {kCmdToggleMainButtons}, "window", [this](int) { OnToggleMainButtons(); });
    Add(m_commands, {kCmdToggleSearchView}, "window", [this](int) { OnToggleSearchView(); });
    Add(m_commands, {kCmdToggleToolView}, "window", [this](int) { OnToggleToolView(); });
    Add(m_commands, {kHideToolViewButton}, "window", [this](int) { OnHideToolView(); });
    Add(m_commands, {kCmdItemProperties}, "window", [this](int) { ShowItemProperties(GetCurrentListId()); });
    Add(m_commands, {kCmdAddressProperties}, "window",
        [this](int) { ShowItemProperties(store::kAddressListId); });
    // receive
    Add(m_commands, {kBtnReceive}, "receive", [this](int) { OnReceive(); });
    // marks
    Add(m_commands, {kBtnRead}, "marks", [this](int) { OnMarkRead(); });
    Add(m_commands, {kBtnUnread}, "marks", [this](int) { OnMarkUnread(); });
    Add(m_commands, {kCmdClearMarks}, "marks", [this](int) { OnClearMarks(); });
    Add(m_commands, {kBtnMark}, "marks", [this](int) { OnMarkColumn(); });
    Add(m_commands, {kCmdMarkAllRead}, "marks", [this](int) { OnMarkAllRead(); });
    // rebuild
    Add(m_commands, {kCmdRebuildAllLists}, "rebuild", [this](int) { OnRebuildAllLists(); });
    Add(m_commands, {kCmdRebuildCurrentList}, "rebuild", [this](int) { OnRebuildCurrentList(); });
    Add(m_commands, {kCmdRebuildAccountLists}, "rebuild", [this](int) { OnRebuildAccountLists(); });
    Add(m_commands, {kCmdRebuildNothing}, "rebuild", [](int) {});
    // send-items
    Add(m_commands, {kCmdEditSendItem}, "send-items", [this](int) { OnEditSendItem(); });
    Add(m_commands, {kCmdEditPendingItem}, "send-items", [this](int) { OnEditPendingItem(); });
    Add(m_commands, {kDraftEdit}, "send-items", [this](int) { OnEditDraftItem(); });
    Add(m_commands, {kDraftSave}, "send-items", [this](int) { OnSaveDraftItem(); });
    Add(m_commands, {kDraftCancel}, "send-items", [this](int) { OnCancelDraftEdit(); });
    // delete
    Add(m_commands, {kBtnDelete}, "delete", [this](int) { OnDeleteItems(); });
    Add(m_commands, {kCmdRestoreFromTrash}, "delete", [this](int) { OnRestoreFromTrash(); });
    Add(m_commands, {kCmdPurgeSelected}, "delete", [this](int) { OnPurgeSelected(); });
    Add(m_commands, {kCmdPurgeSelectedAddresses}, "delete", [this](int) { OnPurgeSelectedAddresses(); });
    Add(m_commands, {kCmdDeleteFolderItems}, "delete", [this](int) { OnDeleteFolderItems(); });
    Add(m_commands, {kCmdDeleteAllSendItems}, "delete", [this](int) { OnDeleteAllSendItems(); });
    Add(m_commands, {kCmdClearAddressList}, "delete", [this](int) { OnClearAddressList(); });
    Add(m_commands, {kCmdDeleteAllToTrash}, "delete", [this](int) { OnDeleteAllToTrash(); });
    Add(m_commands, {kCmdPurgeAllItems}, "delete", [this](int) { OnPurgeAllItems(); });
    Add(m_commands, {kCmdDeleteAllMail}, "delete", [this](int) { OnDeleteAllMail(); });
    Add(m_commands, {kDraftKeepOnSend, kCmdDraftAttributes}, "delete", [this](int) { OnDraftAttributes(); });
    // forward
    Add(m_commands, {kBtnSend}, "forward", [this](int) { OnSendHeld(); });
    Add(m_commands, {kCmdSendSelectedHeld}, "forward", [this](int) { OnSendSelectedHeld(); });
    Add(m_commands, {kCmdEditForwardSettings}, "forward", [this](int) { OnEditForwardSettings(); });
    // display
    Add(m_commands, {kMailFontLarger}, "display", [this](int) { OnMailFontLarger(); });
    Add(m_commands, {kMailFontSmaller}, "display", [this](int) { OnMailFontSmaller(); });
    // navigate
    Add(m_commands, {kBtnNextUnread}, "navigate", [this](int) { OnNextUnread(); });
    Add(m_commands, {kBtnNextItem}, "navigate", [this](int) { OnItemDown(); });
    Add(m_commands, {kBtnPrevItem}, "navigate", [this](int) { OnItemUp(); });
    Add(m_commands, {kCmdSelectAll}, "navigate", [this](int) { OnSelectAll(); });
    Add(m_commands, {kBtnHistoryBack}, "navigate", [this](int) { NavigateHistory(true); });
    Add(m_commands, {kBtnHistoryForward}, "navigate", [this](int) { NavigateHistory(false); });
    // address
    Add(m_commands, {kCmdAddSenderToAddressList}, "address", [this](int) { OnAddSenderToAddressList(); });
    Add(m_commands, {kCmdNewAddressEntry}, "address", [this](int) { OnAddNewAddressEntry(); });
    Add(m_commands, {kCmdChangeItem}, "address", [this](int) { OnChangeItem(); });
    Add(m_commands, {kCmdNewGroupList}, "address", [this](int) { OnNewGroupList(); });
    Add(m_commands, {kCmdAddGroupMembers, kCmdChangeGroupMembers}, "address",
        [this](int id) { OnEditGroupMembers(id == kCmdChangeGroupMembers); });
    Add(m_commands, {kCmdClearAddressMarks}, "address", [this](int) { OnClearAddressMarks(); });
    Add(m_commands, {kCmdCopyAddressItems}, "address", [this](int) { OnCopyAddressItems(); });
    Add(m_commands, {kCmdCopyAddressCell}, "address", [this](int) { OnCopyAddressCell(); });
    Add(m_commands, {kCmdNewMailToEntries, kCmdNewMailToGroups}, "address",
        [this](int id) { OnNewMailToAddressItems(id); });
    Add(m_commands, {kCmdMakeGroupFromMail}, "address", [this](int) { OnMakeGroupFromMail(); });
    Add(m_commands, {kCmdShowAddressList, kBtnAddressBook}, "address", [this](int) { OnShowAddressList(); });
    Add(m_commands, {kCmdImportVCard}, "address", [this](int) { OnImportVCard(); });
    Add(m_commands, {kCmdImportContactsFolder}, "address", [this](int) { OnImportWindowsContacts(); });
    // remote
    Add(m_commands, {kCmdRemoteControl}, "remote", [this](int) { OnRemoteControl(); });
    // ftp
    Add(m_commands, {kCmdFtpSite}, "ftp", [this](int) { OnFtpSite(); });
    // junk
    Add(m_commands, {kCmdAddSenderToJunkList}, "junk", [this](int) { OnAddSenderToJunkList(); });
    Add(m_commands, {kCmdDeleteAllJunkEntries}, "junk", [this](int) { OnDeleteAllJunkEntries(); });
    Add(m_commands, {kCmdDeleteJunkEntries}, "junk", [this](int) { OnDeleteJunkEntries(); });
    Add(m_commands, {kCmdCustomizeJunkList}, "junk", [this](int) { OnCustomizeJunkList(); });
    // sorting
    Add(m_commands, {kCmdFolderSortingRules}, "sorting", [this](int) { OnFolderSortingRules(); });
    // compose
    Add(m_commands,
        {kBtnNewMail, kCmdNewMailToSender, kCmdNewMailSignature1, kCmdNewMailSignature1 + 1,
         kCmdNewMailSignature3, kBtnReply, kBtnReplyAll, kBtnForward, kBtnRedirect, kCmdNewTemplateText,
         kCmdNewTemplate, kCmdNewDraft},
        "compose", [this](int id) { OnComposeCommand(id); });
    // server
    Add(m_commands, {kBtnServer, kCmdServerOperations}, "server", [this](int) { OnServerOperations(); });
}

} // namespace mainwnd
