// CMain's commands on address entries and group lists: adding and changing entries, making and
// editing group lists (the editors belong to the address book), clearing marks, copying
// addresses, new mail to entries and groups, a group of a mail's participants and the
// address-list window.

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QItemSelectionModel>
#include <QUrl>

#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/TextUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/CMainComposeSide.h"
#include "mainwnd/ComposeLauncher.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/AddressListRows.h"
#include "mainwnd/logic/ControlIds.h"
#include "parser/LoadMailMode.h"
#include "store/AddressEntryNames.h"
#include "store/GroupListFile.h"
#include "store/ListColumns.h"
#include "store/VCardFile.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

namespace {

// Shown by OnChangeItem whenever the address list has no selected row or more than one, because
// only a single row can be edited at a time.
constexpr const char* kChangeOneItemText = "変更するアイテムを１件だけ選択してください";
// Asked before a card that ReadVCardItem reports as foreign would be edited; OK hands the file to
// the desktop's associated application, and the editor is never opened for it.
constexpr const char* kForeignCardText =
    "このアイテムは変更できません,関連付けられたアプリケーションを起動しますか？";
// Caption of a compose window opened from entry rows; the next constant is used instead when the
// groups flag of OpenNewMailFromAddressRows is set.
constexpr const char* kEntriesCaption = "宛先リスト";
constexpr const char* kGroupsCaption = "宛先グループリスト";
// Stored as the replyKind of each compose record built from address rows.
constexpr int kNewMailKind = 4;
// A mode equal to this from the address-list window sends result.to and result.account to
// RedirectMail; any other mode opens a compose window with that mode.
constexpr int kRedirectMode = 9;

} // namespace

void CMain::ShowAddressMessage(const std::string& text) {
    m_run.prompts->ShowMessage(text, MessageIcon::Information);
}

// Writes the card under the address-book path. On failure the warning names the entry's own path,
// or the book path when the entry has none, and false is returned with the list left as it was.
bool CMain::WriteAddressEntry(store::CAddressEntry& entry) {
    if (store::WriteVCardItem(entry, AddressBookPath()) != store::VCardWriteResult::Written) {
        // A card that could not be written is not in the book: the user hears of it.
        const std::string target = entry.path.empty() ? AddressBookPath().string() : entry.path;
        ShowMessageBox(this, QString::fromStdString(target + " の書き込みに失敗しました"),
                       MessageIcon::Warning);
        return false;
    }
    // Only a non-negative state puts the entry into the list; the row is selected unless the
    // NoSelect bit is set in that state.
    if (entry.state >= 0)
        ShowAddressEntry(entry, !(entry.state & store::kEntryStateNoSelect));
    return true;
}

// The entry starts from the address defaults. If there is no address-book service or its editor is
// cancelled, nothing is written and the counts stay as they are.
void CMain::OnAddNewAddressEntry() {
    AddressBookServices* book = m_options.services.addressBook;
    store::CAddressEntry entry;
    store::ResetAddressEntry(entry, AddressDefaults());
    entry.state = store::kEntryStateNew;
    if (!book || !book->EditAddressEntry(*this, entry, true))
        return;
    // The state is set to New again after editing, so the write sees New whatever the editor left
    // in it.
    entry.state = store::kEntryStateNew;
    WriteAddressEntry(entry);
    UpdateStatusCounts();
}

// A row whose path passes FileExistsWithTxtExt is treated as a group list and goes to the rename
// editor. Any other row is read as a vCard and goes to the entry editor.
void CMain::OnChangeItem() {
    const std::vector<int> selected = SelectedRows(store::kAddressListId);
    if (selected.size() != 1) {
        ShowAddressMessage(kChangeOneItemText);
        return;
    }
    const int row = selected.front();
    const std::string path = GetRowFilePath(store::kAddressListId, row);
    AddressBookServices* book = m_options.services.addressBook;
    // After a rename, request.path may hold a different file. The row's stored path and its cells
    // are therefore refreshed from the header read at request.path, not at the old path.
    if (FileExistsWithTxtExt(path)) {
        AddressBookServices::GroupEditRequest request;
        request.mode = AddressBookServices::GroupEditMode::kRename;
        request.path = path;
        if (!book || !book->EditGroupList(*this, request))
            return;
        store::CAddressEntry group;
        group.path = request.path;
        store::ReadGroupListHeader(group, AddressDefaults());
        SetRowFilePath(row, store::kAddressListId, request.path);
        SetGroupListRow(row, group);
        UpdateButtonBar();
        return;
    }
    store::CAddressEntry entry;
    entry.path = path;
    store::ReadVCardItem(entry, AddressDefaults());
    // Foreign cards never reach the editor; the only choice offered is opening the file outside
    // the program.
    if (entry.foreign) {
        if (m_run.prompts->AskOkCancel(kForeignCardText, ""))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        return;
    }
    if (!book || !book->EditAddressEntry(*this, entry, false))
        return;
    // Marks the edited entry as a rewrite, not a new card, before WriteAddressEntry stores it and
    // updates its row.
    entry.state = store::kEntryStateRewrite;
    WriteAddressEntry(entry);
    UpdateStatusCounts();
    UpdateButtonBar();
}

// severalSelected tells the editor whether more than one address row is selected. On success the
// new file is loaded, appended as a row, selected alone, and the address-list view is shown.
void CMain::OnNewGroupList() {
    AddressBookServices* book = m_options.services.addressBook;
    AddressBookServices::GroupEditRequest request;
    request.severalSelected = SelectedRows(store::kAddressListId).size() > 1;
    if (!book || !book->EditGroupList(*this, request))
        return;
    LoadGroupListFile(request.path, true);
    store::CAddressEntry group;
    group.path = request.path;
    store::ReadGroupListHeader(group, AddressDefaults());
    const int row = AppendGroupListRow();
    SetRowFilePath(row, store::kAddressListId, request.path);
    SetGroupListRow(row, group);
    SelectAddressRowAlone(row);
    SwitchView(kViewAddressList);
    UpdateButtonBar();
}

// Only the first selected row is used, and it must be a group-list file. change is passed
// unchanged to the member editor, and the row is refreshed from the reread header.
void CMain::OnEditGroupMembers(bool change) {
    const std::vector<int> selected = SelectedRows(store::kAddressListId);
    if (selected.empty())
        return;
    const int row = selected.front();
    const std::string path = GetRowFilePath(store::kAddressListId, row);
    AddressBookServices* book = m_options.services.addressBook;
    if (!FileExistsWithTxtExt(path) || !book || !book->EditGroupMembers(*this, path, change))
        return;
    LoadGroupListFile(path, true);
    store::CAddressEntry group;
    group.path = path;
    store::ReadGroupListHeader(group, AddressDefaults());
    SetGroupListRow(row, group);
    SelectAddressRowAlone(row);
    SwitchView(kViewAddressList);
}

// Group lists get mark -1 written to their header. Cards get mark 0 and state FileOnly before the
// direct write. In both cases the mark cell is cleared even when reading the file fails.
void CMain::OnClearAddressMarks() {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return;
    const int markColumn = pane->columns.ColumnOf(store::address::kMark);
    const std::vector<int> selected = SelectedRows(store::kAddressListId);
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const std::string path = GetRowFilePath(store::kAddressListId, row);
        if (FileExistsWithTxtExt(path)) {
            store::CAddressEntry group;
            group.path = path;
            if (store::ReadGroupListHeader(group, AddressDefaults())) {
                group.mark = -1;
                store::UpdateGroupListHeader(group);
            }
            pane->rows.SetCell(row, markColumn, "");
        } else if (!path.empty()) {
            store::CAddressEntry entry;
            entry.path = path;
            if (store::ReadVCardItem(entry, AddressDefaults())) {
                entry.mark = 0;
                entry.state = store::kEntryStateFileOnly;
                store::WriteVCardItem(entry, AddressBookPath());
            }
            pane->rows.SetCell(row, markColumn, "");
        } else if (pane->rows.Row(row).image == kGroupMemberRowImage) {
            pane->rows.SetCell(row, markColumn, "");
        }
    }
    // Focus goes back to the list control so keyboard work continues there.
    if (store::CColorList* control = ListControl(store::kAddressListId))
        control->setFocus();
}

// A group-list row yields all of its list's addresses. A readable card yields its quoted recipient
// name with its address. Any other row falls back to the name and address cells of the list, and
// the result is empty when there is no pane.
std::string CMain::AddressRowDisplayForm(int row) {
    const std::string path = GetRowFilePath(store::kAddressListId, row);
    if (FileExistsWithTxtExt(path))
        return GetGroupListAddresses(path);
    store::CAddressEntry entry;
    entry.path = path;
    if (!path.empty() && store::ReadVCardItem(entry, AddressDefaults()))
        return common::FormatDisplayAddress(store::QuoteDisplayName(entry.recipientName), entry.address);
    const store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return {};
    return common::FormatDisplayAddress(
        pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kRecipientName)),
        pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kMailAddress)));
}

// Non-empty forms are joined with commas. For example, rows giving F1, an empty form and F2
// produce "F1,F2". The clipboard is left untouched when every form is empty.
void CMain::OnCopyAddressItems() {
    std::string text;
    for (int row : SelectedRows(store::kAddressListId)) {
        const std::string form = AddressRowDisplayForm(row);
        if (form.empty())
            continue;
        if (!text.empty())
            text += ',';
        text += form;
    }
    if (!text.empty())
        QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Copies only the mail-address cell of the first selected row; an empty cell leaves the clipboard
// unchanged.
void CMain::OnCopyAddressCell() {
    const std::vector<int> selected = SelectedRows(store::kAddressListId);
    const store::ListPane* pane = FindList(store::kAddressListId);
    if (selected.empty() || !pane)
        return;
    const std::string& text =
        pane->rows.Cell(selected.front(), pane->columns.ColumnOf(store::address::kMailAddress));
    if (!text.empty())
        QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Returns false for no rows, or when CloseComposeWindow refuses to close; otherwise true after
// opening a window. The account comes from the first row whose server cell is non-empty, and
// AccountSlotOf's result indexes the settings' accounts directly.
bool CMain::OpenNewMailFromAddressRows(const std::vector<int>& rows, bool groups) {
    if (rows.empty())
        return false;
    // An open compose window whose changes the user keeps stays; nothing happens then.
    if (!CloseComposeWindow())
        return false;
    const store::ListPane* pane = FindList(store::kAddressListId);
    common::SendItemRecord record;
    record.replyKind = kNewMailKind;
    record.listId = GetCurrentListId();
    std::string account;
    std::vector<std::string> files;
    for (int row : rows) {
        const std::string form = AddressRowDisplayForm(row);
        if (!form.empty()) {
            if (!record.to.empty())
                record.to += ',';
            record.to += form;
        }
        files.push_back(GetRowFilePath(store::kAddressListId, row));
        if (account.empty() && pane)
            account = pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kServer));
    }
    // files has at least one path here because empty rows returned earlier. For entries, the paths
    // p1, p2 and p3 become "p1|p2|p3"; for groups only p1 is kept.
    record.groupList = files.front();
    if (!groups)
        for (size_t i = 1; i < files.size(); ++i)
            record.groupList += "|" + files[i];
    record.accountIndex = AccountSlotOf(account, false);
    const common::CMailAccount& slot = m_run.settings.accounts[static_cast<size_t>(record.accountIndex)];
    record.server = slot.identName;
    record.from = common::FormatDisplayAddress(slot.senderName, slot.senderAddress);
    record.caption = groups ? kGroupsCaption : kEntriesCaption;
    CreateComposeWindow(record);
    return true;
}

// The groups command keeps only rows backed by a group-list file. Any other command passes all
// selected rows through.
void CMain::OnNewMailToAddressItems(int command) {
    const bool groups = command == kCmdNewMailToGroups;
    std::vector<int> rows;
    for (int row : SelectedRows(store::kAddressListId))
        if (!groups || FileExistsWithTxtExt(GetRowFilePath(store::kAddressListId, row)))
            rows.push_back(row);
    OpenNewMailFromAddressRows(rows, groups);
}

// Acts only when the current row is also selected. The double-click option bit chooses between
// editing the row and opening new mail to it.
void CMain::OnAddressListDblClk() {
    store::CColorList* control = ListControl(store::kAddressListId);
    if (!control)
        return;
    const QModelIndex current = control->currentIndex();
    if (!current.isValid() || !control->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return;
    const int row = current.row();
    const bool group = FileExistsWithTxtExt(GetRowFilePath(store::kAddressListId, row));
    // With the bit set, group rows open the member editor without change and entry rows open the
    // entry editor.
    if (m_run.settings.optionsWord & common::kOptionDoubleClickEditsEntry) {
        if (group)
            OnEditGroupMembers(false);
        else
            OnChangeItem();
        return;
    }
    OpenNewMailFromAddressRows({row}, group);
}

// Works on the current list, not the address list. Only the header of the first selected mail is
// loaded, and its subject cell becomes the suggested file name.
void CMain::OnMakeGroupFromMail() {
    const int listId = GetCurrentListId();
    const std::vector<int> selected = SelectedRows(listId);
    store::ListPane* pane = FindList(listId);
    AddressBookServices* book = m_options.services.addressBook;
    if (selected.empty() || !pane || !book)
        return;
    const int row = selected.front();
    common::CMailHeader header;
    LoadMailFile(parser::LMF_HEADERONLY, GetRowFilePath(listId, row), std::string(), std::string(), header);
    const std::string subject =
        pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kSubject));
    AddressBookServices::GroupEditRequest request;
    request.mode = AddressBookServices::GroupEditMode::kFromMail;
    // request.mail points at a local header, so it stays valid only during the EditGroupList call
    // below.
    request.mail = &header;
    request.suggestedName = common::MakeMailFileName(subject, {}, "", "");
    if (!book->EditGroupList(*this, request))
        return;
    LoadGroupListFile(request.path, true);
    store::CAddressEntry group;
    group.path = request.path;
    store::ReadGroupListHeader(group, AddressDefaults());
    const int added = AppendGroupListRow();
    SetRowFilePath(added, store::kAddressListId, request.path);
    SetGroupListRow(added, group);
    SelectAddressRowAlone(added);
    // Unlike OnNewGroupList, this returns to the current view kind instead of switching to the
    // address list.
    SwitchView(m_run.view.viewKind);
    UpdateStatusCounts();
}

// Nothing happens when the window is not run or there is no compose launcher. Otherwise
// result.mode decides between redirecting and composing.
void CMain::OnShowAddressList() {
    AddressBookServices* book = m_options.services.addressBook;
    AddressBookServices::AddressWindowResult result;
    if (!book || !book->RunAddressListWindow(*this, result))
        return;
    ComposeLauncher* launcher = m_composeSide->composeLauncher();
    if (!launcher)
        return;
    if (result.mode == kRedirectMode)
        launcher->RedirectMail(result.to, result.account);
    else
        launcher->OpenComposeWindow(result.mode, 0, result.to, result.account);
}

} // namespace mainwnd
