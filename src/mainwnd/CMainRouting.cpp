// CMain's routing: commands by number, the edit-result message that workers and views post, the
// read delay (timer 1), the folder-back history, right clicks on its controls and the keys it
// keeps from its controls.

#include <QKeyEvent>

#include "common/MailItem.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/EditResult.h"
#include "mainwnd/logic/InputRouting.h"
#include "mainwnd/logic/MailFontSize.h"
#include "mainwnd/logic/ReadMark.h"
#include "store/ListIds.h"

namespace mainwnd {

namespace {

// Commands 20010 to 20017 set marks 1 to 8: SetMailMark gets id - 20010 + 1, so 20012 sets mark 3.
constexpr int kFirstMarkCommand = 20010;
constexpr int kLastMarkCommand = 20017;

// The platform's key numbers for the keys whose Qt codes differ.
int VirtualKeyOf(int qtKey) {
    // Every key not listed here keeps its Qt code. Only RouteKey sees the mapped number;
    // DispatchShortcutKey is given the raw Qt key.
    switch (qtKey) {
    case Qt::Key_Shift:
        return kKeyShift;
    case Qt::Key_Control:
        return kKeyControl;
    case Qt::Key_Alt:
        return kKeyAlt;
    case Qt::Key_Escape:
        return kKeyEscape;
    default:
        return qtKey;
    }
}

} // namespace

// The three ranges are tested before the switch, so an id inside one of them never reaches a case
// below. Any id that no case names goes to OnCommandNotBuilt.
void CMain::OnCommand(int id) {
    if (id >= kCmdFirstFolderTransfer && id <= kCmdLastFolderTransfer) {
        OnFolderCommand(id);
        return;
    }
    if (id >= kFirstMarkCommand && id <= kLastMarkCommand) {
        SetMailMark(id - kFirstMarkCommand + 1);
        return;
    }
    // The index passed is zero-based: the first signature command inserts signature 0.
    if (id >= kCmdInsertSignature1 && id <= kCmdInsertSignature3) {
        InsertSignatureIntoFocus(id - kCmdInsertSignature1);
        return;
    }
    switch (id) {
    case kBtnSettings:
    case kCmdCustomizeScreen:
    case kCmdCustomizeTreeItems:
    case kCmdCustomizeListItems:
    case kCmdMakeSignature:
        OnSetupCommand(id);
        return;
    case kCmdOpenHandOffFile:
        OnOpenHandOffFile();
        return;
    // Activation by another instance arrives through this same command path.
    case kMsgActivateFromOtherInstance:
        OnActivateFromOtherInstance();
        return;
    case kBtnReceive:
        OnReceive();
        return;
    case kBtnFolderBack:
        OnBack();
        return;
    case kBtnRead:
        OnMarkRead();
        return;
    case kBtnUnread:
        OnMarkUnread();
        return;
    case kCmdClearMarks:
        OnClearMarks();
        return;
    case kBtnMark:
        OnMarkColumn();
        return;
    case kCmdRebuildAllLists:
        OnRebuildAllLists();
        return;
    case kCmdRebuildCurrentList:
        OnRebuildCurrentList();
        return;
    case kCmdRebuildAccountLists:
        OnRebuildAccountLists();
        return;
    // This id is taken here so that it never reaches OnCommandNotBuilt.
    case kCmdRebuildNothing:
        return;
    case kCmdEditSendItem:
        OnEditSendItem();
        return;
    case kCmdEditPendingItem:
        OnEditPendingItem();
        return;
    case kBtnDelete:
        OnDeleteItems();
        return;
    case kCmdRestoreFromTrash:
        OnRestoreFromTrash();
        return;
    case kCmdPurgeSelected:
        OnPurgeSelected();
        return;
    case kCmdPurgeSelectedAddresses:
        OnPurgeSelectedAddresses();
        return;
    case kCmdDeleteFolderItems:
        OnDeleteFolderItems();
        return;
    case kCmdDeleteAllSendItems:
        OnDeleteAllSendItems();
        return;
    case kCmdClearAddressList:
        OnClearAddressList();
        return;
    case kCmdDeleteAllToTrash:
        OnDeleteAllToTrash();
        return;
    case kCmdPurgeAllItems:
        OnPurgeAllItems();
        return;
    case kCmdDeleteAllMail:
        OnDeleteAllMail();
        return;
    // Automatic forwarding and held mail.
    case kBtnSend:
        OnSendHeld();
        return;
    case kCmdSendSelectedHeld:
        OnSendSelectedHeld();
        return;
    case kCmdEditForwardSettings:
        OnEditForwardSettings();
        return;
    // Both ids open the same draft attributes handler.
    case kDraftKeepOnSend:
    case kCmdDraftAttributes:
        OnDraftAttributes();
        return;
    case kMailFontLarger:
        OnMailFontLarger();
        return;
    case kMailFontSmaller:
        OnMailFontSmaller();
        return;
    // Core commands: views, navigation, whole lists, draft edit, properties, history.
    case kCmdToggleMainButtons:
        OnToggleMainButtons();
        return;
    case kCmdToggleSearchView:
        OnToggleSearchView();
        return;
    case kCmdToggleToolView:
        OnToggleToolView();
        return;
    case kHideToolViewButton:
        OnHideToolView();
        return;
    case kBtnNextUnread:
        OnNextUnread();
        return;
    case kBtnNextItem:
        OnItemDown();
        return;
    case kBtnPrevItem:
        OnItemUp();
        return;
    case kCmdSelectAll:
        OnSelectAll();
        return;
    case kCmdMarkAllRead:
        OnMarkAllRead();
        return;
    case kDraftEdit:
        OnEditDraftItem();
        return;
    case kDraftSave:
        OnSaveDraftItem();
        return;
    case kDraftCancel:
        OnCancelDraftEdit();
        return;
    case kCmdAddSenderToAddressList:
        OnAddSenderToAddressList();
        return;
    case kCmdItemProperties:
        ShowItemProperties(GetCurrentListId());
        return;
    case kCmdAddressProperties:
        ShowItemProperties(store::kAddressListId);
        return;
    case kBtnHistoryBack:
        NavigateHistory(true);
        return;
    case kBtnHistoryForward:
        NavigateHistory(false);
        return;
    case kBtnHtml:
        OnToggleHtmlDisplay();
        return;
    case kShowItemAgain:
        OnShowItemAgain();
        return;
    case kToggleContentView:
        OnToggleContentView();
        return;
    case kBtnFullScreen:
        OnFullScreen();
        return;
    case kCmdFindInShownPage:
        OnFindInShownPage();
        return;
    case kCmdOpenItemInViewer:
        OpenItemInViewer();
        return;
    // Remote switching of automatic forwarding.
    case kCmdRemoteControl:
        OnRemoteControl();
        return;
    // FTP.
    case kCmdFtpSite:
        OnFtpSite();
        return;
    // Junk mail.
    case kCmdAddSenderToJunkList:
        OnAddSenderToJunkList();
        return;
    case kCmdDeleteAllJunkEntries:
        OnDeleteAllJunkEntries();
        return;
    case kCmdDeleteJunkEntries:
        OnDeleteJunkEntries();
        return;
    case kCmdCustomizeJunkList:
        OnCustomizeJunkList();
        return;
    // Automatic sorting.
    case kCmdFolderSortingRules:
        OnFolderSortingRules();
        return;
    // The address list and the group pane.
    case kCmdNewAddressEntry:
        OnAddNewAddressEntry();
        return;
    case kCmdChangeItem:
        OnChangeItem();
        return;
    case kCmdNewGroupList:
        OnNewGroupList();
        return;
    case kCmdAddGroupMembers:
    case kCmdChangeGroupMembers:
        // The two group commands share one handler; the bool is true only for the change command.
        OnEditGroupMembers(id == kCmdChangeGroupMembers);
        return;
    case kCmdClearAddressMarks:
        OnClearAddressMarks();
        return;
    case kCmdCopyAddressItems:
        OnCopyAddressItems();
        return;
    case kCmdCopyAddressCell:
        OnCopyAddressCell();
        return;
    case kCmdNewMailToEntries:
    case kCmdNewMailToGroups:
        OnNewMailToAddressItems(id);
        return;
    case kCmdMakeGroupFromMail:
        OnMakeGroupFromMail();
        return;
    case kCmdShowAddressList:
    case kBtnAddressBook:
        OnShowAddressList();
        return;
    // Starting a mail.
    case kBtnNewMail:
    case kCmdNewMailToSender:
    case kCmdNewMailSignature1:
    // The second signature's new-mail id is kCmdNewMailSignature1 + 1. Every start-a-mail id
    // reaches OnComposeCommand unchanged, so it can tell them apart.
    case kCmdNewMailSignature1 + 1:
    case kCmdNewMailSignature3:
    case kBtnReply:
    case kBtnReplyAll:
    case kBtnForward:
    case kBtnRedirect:
    case kCmdNewTemplateText:
    case kCmdNewTemplate:
    case kCmdNewDraft:
        OnComposeCommand(id);
        return;
    // Importing into the address book.
    case kCmdImportVCard:
        OnImportVCard();
        return;
    case kCmdImportContactsFolder:
        OnImportWindowsContacts();
        return;
    // Server operations.
    case kBtnServer:
    case kCmdServerOperations:
        OnServerOperations();
        return;
    default:
        // Ids with no case above end here rather than being dropped.
        OnCommandNotBuilt(id);
        return;
    }
}

void CMain::OnEditResult(int code, int value) {
    // EditResultAccepted filters first; a code it refuses does nothing at all.
    if (!EditResultAccepted(code, value))
        return;
    switch (code) {
    case kEditResultCancelled:
        ShowMessageBox(this, QString::fromUtf8("変更をキャンセルしました"), MessageIcon::Information);
        break;
    case kEditResultReceiveAccount:
        // The value is the zero-based account index that ReceiveFromAccount checks against the
        // account count.
        ReceiveFromAccount(value);
        break;
    default:
        // Every other accepted code belongs to the content view, which gets both numbers.
        OnContentViewResult(code, value);
        break;
    }
}

void CMain::PostEditResult(int code, int value) {
    // A queued call runs later from the event loop of the thread this window lives in, never
    // inside the caller, so OnEditResult always runs on the window's thread.
    QMetaObject::invokeMethod(
        this, [this, code, value] { OnEditResult(code, value); }, Qt::QueuedConnection);
}

void CMain::ArmReadTimer() {
    // A negative delay turns the read mark off. Otherwise the delay is in seconds, so 3 starts a
    // 3000 ms timer, and 0 fires on the next pass of the event loop. Starting again restarts the
    // countdown.
    if (m_settings.readDelaySeconds >= 0)
        m_readTimer.start(m_settings.readDelaySeconds * 1000);
}

void CMain::OnReadTimer() {
    // Stopping first makes the timer fire only once per arming.
    m_readTimer.stop();
    const int listId = GetCurrentListId();
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    ReadMarkInput input;
    input.listId = listId;
    input.viewKind = m_view.viewKind;
    input.contentViewHidden = m_flags.contentViewHidden != 0;
    input.shownPath = pane->shownMailFile;
    // Only the shown mail's row is looked at; no other row's path is built.
    const int row = FindShownRow(listId, input.shownPath);
    // If the shown mail has no row in the current list, nothing is marked.
    if (row < 0)
        return;
    input.rows.push_back({input.shownPath, GetRowFlags(listId, row)});
    // Only a result of 0 goes on to mark the row read.
    if (RowToMarkRead(input) != 0)
        return;
    common::CMailHeader header;
    // The row's flags keep their other bits and gain the read bit. The file and row change through
    // RenameMailFileFlags, and then the status and tree counts are refreshed.
    header.flags = input.rows.front().flags | common::kMailFlagRead;
    header.filePath = input.shownPath;
    RenameMailFileFlags(header, row, listId, common::kDigitRead);
    UpdateStatusCounts();
    RefreshTreeCounts();
}

void CMain::RecordViewSwitch() {
    // Each entry keeps the view kind, the folder list id and the folder index that OnBack puts
    // back.
    m_viewHistory.Record({m_view.viewKind, m_view.currentFolderListId, m_view.currentFolderIndex});
}

bool CMain::CanGoBack() const {
    return m_viewHistory.CanGoBack(m_view.viewKind);
}

void CMain::OnBack() {
    // The history is asked by the current view kind; no entry means nothing happens.
    std::optional<ViewHistoryEntry> entry = m_viewHistory.Back(m_view.viewKind);
    if (!entry)
        return;
    // The navigating-back mark is held only for the duration of SwitchToList and then cleared.
    m_viewHistory.SetNavigatingBack(true);
    m_view.currentFolderListId = entry->folderListId;
    m_view.currentFolderIndex = entry->folderIndex;
    SwitchToList(entry->viewKind, false, true);
    m_viewHistory.SetNavigatingBack(false);
}

// Returning true means the click is consumed. PostMessage queues the context message but still
// returns false, so the control also sees the click.
bool CMain::OnControlRightClick(int controlId, int webTabIndex, bool aboveFirstWebTabBottom) {
    RightClickInput input;
    input.control = controlId;
    input.webTabIndex = webTabIndex;
    input.aboveFirstWebTabBottom = aboveFirstWebTabBottom;
    input.markButtonEnabled = IsControlEnabled(kBtnMark);
    const store::ListPane* pane = FindList(GetCurrentListId());
    input.listHasRows = pane && pane->rows.Count() > 0;
    const RightClickAction action = RouteRightClick(input);
    switch (action.kind) {
    case RightClickKind::PassOn:
        return false;
    case RightClickKind::Swallow:
        return true;
    case RightClickKind::PostMessage:
        QMetaObject::invokeMethod(
            this, [this, action] { OnContextMessage(action.message, action.code, action.value); },
            Qt::QueuedConnection);
        return false;
    case RightClickKind::PostCommand:
        PostCommand(action.code);
        return true;
    case RightClickKind::SelectLastRow:
    case RightClickKind::SelectFirstRow: {
        // SelectLastRow picks Count() - 1, so in a list of 5 rows it selects row 4; SelectFirstRow
        // picks row 0. The item view is updated even when no list widgets exist.
        const int row = action.kind == RightClickKind::SelectLastRow ? pane->rows.Count() - 1 : 0;
        if (m_listWidgets)
            m_listWidgets->SelectRow(pane, row);
        UpdateItemView(pane->listId, row);
        return true;
    }
    }
    return false;
}

bool CMain::RouteKeyPress(const QKeyEvent& event) {
    KeyPress press;
    press.key = VirtualKeyOf(event.key());
    press.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    press.shift = event.modifiers().testFlag(Qt::ShiftModifier);
    // Alt is passed on as the system key.
    press.systemKey = event.modifiers().testFlag(Qt::AltModifier);
    switch (RouteKey(press)) {
    case KeyRoute::Swallow:
        return true;
    case KeyRoute::PassOn:
        return false;
    case KeyRoute::Dispatch:
        return DispatchShortcutKey(event.key(), press.systemKey, press.ctrl, press.shift);
    }
    return false;
}

void CMain::OnMailFontLarger() {
    // The helpers give the next larger or smaller height from the current one, and
    // ApplyMailFontSize then puts it on screen.
    m_settings.mailFont.height = LargerMailFontHeight(m_settings.mailFont.height);
    ApplyMailFontSize();
}

void CMain::OnMailFontSmaller() {
    m_settings.mailFont.height = SmallerMailFontHeight(m_settings.mailFont.height);
    ApplyMailFontSize();
}

} // namespace mainwnd
