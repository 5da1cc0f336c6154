/*
 * Turns the address list's menu commands and list events into changes to the address book's vCard
 * entry files and group-list text files, and keeps the main window's rows in step with them. A
 * handler reads the selected rows and their file paths through the window port, and where a dialog
 * is needed it runs one through the AddressBookWindow member. It then writes the files and
 * refreshes the row, the button bar, the status counts or the view. A row is a group list when
 * FileExistsWithTxtExt holds for its path, otherwise an entry file. Column clicks and the double
 * click reach the handlers only after AddressListControlsMade has found both list controls.
 */
#include "addressbook/widgets/AddressBookController.h"

#include "frame/widgets/WindowAreas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QUrl>

#include "addressbook/AddressBookRecipients.h"
#include "addressbook/AddressCommandIds.h"
#include "addressbook/AddressEntryNames.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListDrop.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/AddressRowSelection.h"
#include "addressbook/widgets/CToumeiMeibo.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "parser/LoadMailMode.h"
#include "store/AccountSlot.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"
#include "store/widgets/CColorList.h"

namespace addressbook {

using addressbook::FileExistsWithTxtExt;

namespace {

constexpr const char* kChangeOneItemText = "変更するアイテムを１件だけ選択してください";
constexpr const char* kForeignCardText =
    "このアイテムは変更できません,関連付けられたアプリケーションを起動しますか？";
constexpr const char* kEntriesCaption = "宛先リスト";
constexpr const char* kGroupsCaption = "宛先グループリスト";
// The reply kind put in a new mail's send record, and the window result modes that
// OnShowAddressList handles on their own.
constexpr int kNewMailKind = 4;
constexpr int kForwardMode = 3;
constexpr int kRedirectMode = 9;

// One row for each of `ids`, all with the same handler.
void Add(frame::CommandTable& table, std::initializer_list<int> ids,
         const std::function<void(int)>& handler) {
    // Each id gets its own row holding a copy of the same handler; the handler still receives the
    // id, so a shared handler can tell the commands apart.
    for (int id : ids) {
        frame::CommandRow row;
        row.id = id;
        row.owner = "address";
        row.handler = handler;
        table.Add(std::move(row));
    }
}

} // namespace

// The group members' menu is filled into its own table here, once, rather than in
// RegisterCommands.
AddressBookController::AddressBookController(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port), m_window(run, port) {
    AddGroupMemberCommands();
}

AddressBookController::~AddressBookController() = default;

std::unique_ptr<frame::CommandOwner> AddressBookController::Make(frame::ControllerWiring& wiring) {
    // The areas keep a raw pointer to the controller, which is valid only while the returned owner
    // lives.
    auto made = std::make_unique<AddressBookController>(wiring.run, wiring.port);
    wiring.areas.addressListEvents = made.get();
    return made;
}

void AddressBookController::RegisterCommands(frame::CommandTable& table) {
    using namespace frame;
    Add(table, {kCmdAddSenderToAddressList}, [this](int) { OnAddSenderToAddressList(); });
    Add(table, {kCmdNewAddressEntry}, [this](int) { OnAddNewAddressEntry(); });
    Add(table, {kCmdChangeItem}, [this](int) { OnChangeItem(); });
    Add(table, {kCmdNewGroupList}, [this](int) { OnNewGroupList(); });
    // One handler serves both commands; the id alone decides between changing members and adding
    // them.
    Add(table, {kCmdAddGroupMembers, kCmdChangeGroupMembers},
        [this](int id) { OnEditGroupMembers(id == kCmdChangeGroupMembers); });
    Add(table, {kCmdClearAddressMarks}, [this](int) { OnClearAddressMarks(); });
    // A single row spans eight ids, and the handler maps each to a mark from 1 to 8. For example,
    // kCmdFirstAddressMark + 2 gives 2 - 0 + 1 = mark 3.
    CommandRow marks;
    marks.id = kCmdFirstAddressMark;
    marks.lastId = kCmdFirstAddressMark + 7;
    marks.owner = "address book";
    marks.handler = [this](int id) { OnSetItemMark(id - kCmdFirstAddressMark + 1); };
    table.Add(std::move(marks));
    Add(table, {kCmdCopyAddressItems}, [this](int) { OnCopyAddressItems(); });
    Add(table, {kCmdCopyAddressCell}, [this](int) { OnCopyAddressCell(); });
    Add(table, {kCmdNewMailToEntries, kCmdNewMailToGroups}, [this](int id) { OnNewMailToAddressItems(id); });
    Add(table, {kCmdMakeGroupFromMail}, [this](int) { OnMakeGroupFromMail(); });
    // The menu command and the toolbar button both open the address list window.
    Add(table, {kCmdShowAddressList, kBtnAddressBook}, [this](int) { OnShowAddressList(); });
}

void AddressBookController::AddressListControlsMade() {
    // Connecting twice would run every click handler twice. The flag is set only once both
    // controls exist, so an earlier call that found one missing can be repeated.
    if (m_panesConnected)
        return;
    store::CColorList* address = m_port.ListControl(store::kAddressListId);
    store::CColorList* group = m_port.ListControl(store::kGroupListId);
    if (!address || !group)
        return;
    m_panesConnected = true;
    for (store::CColorList* control : {address, group}) {
        // Each connection captures its own pane's list id by value, so a header click sorts only
        // that pane.
        const int listId = control->pane().listId;
        connect(control->header(), &QHeaderView::sectionClicked, this,
                [this, listId](int column) { OnAddressColumnClick(listId, column); });
    }
    connect(address, &QAbstractItemView::doubleClicked, this, [this] { OnAddressListDblClk(); });
}

void AddressBookController::ShowAddressMessage(const std::string& text) {
    m_run.prompts->ShowMessage(text, frame::MessageIcon::Information);
}

bool AddressBookController::WriteAddressEntry(addressbook::CAddressEntry& entry, bool report) {
    const std::filesystem::path book = addressbook::AddressBookPath(m_run);
    if (addressbook::WriteVCardItem(entry, book) != addressbook::VCardWriteResult::Written) {
        // Callers that pass report=false, such as the edit dialogs, show their own failure
        // message, so this returns quietly.
        if (!report)
            return false;
        // A card that could not be written is not in the book: the user hears of it.
        const std::string target = entry.path.empty() ? book.string() : entry.path;
        m_run.prompts->ShowMessage(target + " の書き込みに失敗しました", frame::MessageIcon::Warning);
        return false;
    }
    // An entry whose state is negative is written but not listed. The no-select bit lists the row
    // without selecting it.
    if (entry.state >= 0)
        ShowAddressEntry(m_port, entry, !(entry.state & addressbook::kEntryStateNoSelect));
    return true;
}

// The entry starts from the defaults of the default send account, so an empty send account in the
// fields keeps that default. It is written with report on, so a failed write is shown.
void AddressBookController::AddAddressEntry(const addressbook::NewAddressEntry& fields) {
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, addressbook::AddressDefaults(m_run));
    entry.state = addressbook::kEntryStateNew;
    entry.address = fields.address;
    entry.recipientName = fields.recipientName;
    entry.displayName = fields.displayName;
    entry.familyName = fields.familyName;
    entry.givenName = fields.givenName;
    if (!fields.sendAccount.empty())
        entry.sendAccount = fields.sendAccount;
    WriteAddressEntry(entry);
}

// Adds one entry for the sender of each selected row, but only in a received-mail list.
void AddressBookController::OnAddSenderToAddressList() {
    const int listId = m_port.GetCurrentListId();
    const store::ListPane* pane = m_port.FindList(listId);
    if (!pane || !store::IsReceivedMailListId(listId))
        return;
    for (int row : m_port.SelectedRows(listId)) {
        if (listId == store::kTrashListId && !store::HasNoMoveFlags(m_port.GetRowFlags(listId, row)))
            continue; // a deleted item has no sender
        std::string name, address;
        m_window.RowSender(listId, row, name, address);
        // A folder list of the app's own that is tied to an account supplies that account. Any
        // other list finds the account from the row's mail file path.
        int slot = -1;
        if (store::IsFolderListId(listId) && !store::IsExternalFolder(pane, m_run.settings.accounts) &&
            pane->accountIndex != store::kNoAccount)
            slot = pane->accountIndex;
        else
            slot = addressbook::AccountSlotOfMailFile(m_run.settings.accounts,
                                                      m_port.GetRowFilePath(listId, row));
        const std::string& account = m_run.settings.accounts[static_cast<size_t>(slot)].identName;
        AddAddressEntry(addressbook::BuildSenderEntry(name, address, account));
    }
}

// The status counts are refreshed only when the dialog reports that something was saved.
void AddressBookController::OnAddNewAddressEntry() {
    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, addressbook::AddressDefaults(m_run));
    entry.state = addressbook::kEntryStateNew;
    // The dialog writes each entry it saves through the window's writer; its own message tells
    // of a failed write.
    if (!m_window.EditAddressEntry(entry, true, [this](addressbook::CAddressEntry& saved) {
            return WriteAddressEntry(saved, false);
        }))
        return;
    m_port.UpdateStatusCounts();
}

void AddressBookController::OnChangeItem() {
    const std::vector<int> selected = m_port.SelectedRows(store::kAddressListId);
    // Zero rows and several rows both get the same message.
    if (selected.size() != 1) {
        ShowAddressMessage(kChangeOneItemText);
        return;
    }
    const int row = selected.front();
    const std::string path = m_port.GetRowFilePath(store::kAddressListId, row);
    // A group list is renamed rather than edited. After the dialog, request.path holds the new
    // path, so the header is read again from there and the row is pointed at it.
    if (FileExistsWithTxtExt(path)) {
        AddressBookWindow::GroupEditRequest request;
        request.mode = AddressBookWindow::GroupEditMode::kRename;
        request.path = path;
        if (!m_window.EditGroupList(request))
            return;
        addressbook::CAddressEntry group;
        group.path = request.path;
        addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run));
        m_port.SetRowFilePath(row, store::kAddressListId, request.path);
        addressbook::SetGroupListRow(m_port, row, group);
        m_port.UpdateButtonBar();
        return;
    }
    addressbook::CAddressEntry entry;
    entry.path = path;
    addressbook::ReadVCardItem(entry, addressbook::AddressDefaults(m_run));
    // A card marked foreign is never edited here. Only if the user agrees is it handed to the
    // platform's associated application.
    if (entry.foreign) {
        if (m_run.prompts->AskOkCancel(kForeignCardText, ""))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
        return;
    }
    if (!m_window.EditAddressEntry(entry, false, [this](addressbook::CAddressEntry& saved) {
            return WriteAddressEntry(saved, false);
        }))
        return;
    m_port.UpdateStatusCounts();
    m_port.UpdateButtonBar();
}

void AddressBookController::OnNewGroupList() {
    AddressBookWindow::GroupEditRequest request;
    // The dialog is told whether more than one address row is selected.
    request.severalSelected = m_port.SelectedRows(store::kAddressListId).size() > 1;
    if (!m_window.EditGroupList(request))
        return;
    // The new file is loaded into the group pane first, then a row is appended for it, given its
    // path and header cells, and selected on its own.
    addressbook::LoadGroupListFile(m_run, m_port, request.path, true);
    addressbook::CAddressEntry group;
    group.path = request.path;
    addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run));
    const int row = addressbook::AppendGroupListRow(m_port);
    m_port.SetRowFilePath(row, store::kAddressListId, request.path);
    addressbook::SetGroupListRow(m_port, row, group);
    SelectAddressRowAlone(m_port, row);
    m_port.SwitchView(store::kViewAddressList);
    m_port.UpdateButtonBar();
}

void AddressBookController::OnEditGroupMembers(bool change) {
    const std::vector<int> selected = m_port.SelectedRows(store::kAddressListId);
    if (selected.empty())
        return;
    // Only the first selected row is used. A row that is not a group list, or a dialog that is
    // cancelled, leaves everything unchanged.
    const int row = selected.front();
    const std::string path = m_port.GetRowFilePath(store::kAddressListId, row);
    if (!FileExistsWithTxtExt(path) || !m_window.EditGroupMembers(path, change))
        return;
    addressbook::LoadGroupListFile(m_run, m_port, path, true);
    addressbook::CAddressEntry group;
    group.path = path;
    addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run));
    addressbook::SetGroupListRow(m_port, row, group);
    SelectAddressRowAlone(m_port, row);
    m_port.SwitchView(store::kViewAddressList);
}

void AddressBookController::OnClearAddressMarks() {
    store::ListPane* pane = m_port.FindList(store::kAddressListId);
    if (!pane)
        return;
    const int markColumn = pane->columns.ColumnOf(store::address::kMark);
    const std::vector<int> selected = m_port.SelectedRows(store::kAddressListId);
    // Each selected row is handled by its kind. A group list gets mark -1 in its header, since
    // group lists count marks from 0. An entry file gets mark 0 and is rewritten. A group member
    // row, which has no path, only loses its cell. For files, the cell is cleared even when the
    // read fails.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        const std::string path = m_port.GetRowFilePath(store::kAddressListId, row);
        if (FileExistsWithTxtExt(path)) {
            addressbook::CAddressEntry group;
            group.path = path;
            if (addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run))) {
                group.mark = -1;
                addressbook::UpdateGroupListHeader(group);
            }
            pane->rows.SetCell(row, markColumn, "");
        } else if (!path.empty()) {
            addressbook::CAddressEntry entry;
            entry.path = path;
            if (addressbook::ReadVCardItem(entry, addressbook::AddressDefaults(m_run))) {
                entry.mark = 0;
                entry.state = addressbook::kEntryStateFileOnly;
                addressbook::WriteVCardItem(entry, addressbook::AddressBookPath(m_run));
            }
            pane->rows.SetCell(row, markColumn, "");
        } else if (pane->rows.Row(row).image == addressbook::kGroupMemberRowImage) {
            pane->rows.SetCell(row, markColumn, "");
        }
    }
    if (store::CColorList* control = m_port.ListControl(store::kAddressListId))
        control->setFocus();
}

void AddressBookController::OnSetItemMark(int mark) {
    // The symbol is looked up once and written into every row that is changed.
    const std::string symbol = store::MarkSymbol(mark).symbol;
    store::CColorList* members = m_port.ListControl(store::kGroupListId);
    // When the members pane has the focus, only the member rows are marked, and the shown group
    // list file is rewritten to keep them.
    if (members && members->hasFocus()) {
        store::ListPane* pane = m_port.FindList(store::kGroupListId);
        for (int row : m_port.SelectedRows(store::kGroupListId))
            pane->rows.SetCell(row, kGroupColumnMark, symbol);
        addressbook::WriteShownGroupList(m_run, m_port);
        members->setFocus();
        return;
    }
    store::ListPane* pane = m_port.FindList(store::kAddressListId);
    if (!pane)
        return;
    const int markColumn = pane->columns.ColumnOf(store::address::kMark);
    // On the address list, a row whose file cannot be read, or whose entry cannot be written,
    // keeps its old symbol. The cell changes only after the file has changed and when the mark
    // column is shown.
    for (int row : m_port.SelectedRows(store::kAddressListId)) {
        const std::string path = m_port.GetRowFilePath(store::kAddressListId, row);
        if (path.empty())
            continue;
        if (FileExistsWithTxtExt(path)) {
            addressbook::CAddressEntry group;
            group.path = path;
            if (!addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run)))
                continue;
            // For example, mark 1 is stored as 0 in the header, while an entry file keeps 1.
            group.mark = mark - 1; // a group list counts its marks from 0
            addressbook::UpdateGroupListHeader(group);
        } else {
            addressbook::CAddressEntry entry;
            entry.path = path;
            if (!addressbook::ReadVCardItem(entry, addressbook::AddressDefaults(m_run)))
                continue;
            entry.mark = mark;
            entry.state = addressbook::kEntryStateFileOnly;
            if (addressbook::WriteVCardItem(entry, addressbook::AddressBookPath(m_run)) !=
                addressbook::VCardWriteResult::Written)
                continue;
        }
        if (markColumn >= 0)
            pane->rows.SetCell(row, markColumn, symbol);
    }
}

void AddressBookController::OnCopyAddressItems() {
    std::string text;
    // The display forms are joined with commas, and rows whose form is empty are skipped. The
    // clipboard is left untouched when no row gives any text.
    for (int row : m_port.SelectedRows(store::kAddressListId)) {
        const std::string form = addressbook::AddressRowDisplayForm(m_run, m_port, row);
        if (form.empty())
            continue;
        if (!text.empty())
            text += ',';
        text += form;
    }
    if (!text.empty())
        QApplication::clipboard()->setText(QString::fromStdString(text));
}

void AddressBookController::OnCopyAddressCell() {
    const std::vector<int> selected = m_port.SelectedRows(store::kAddressListId);
    const store::ListPane* pane = m_port.FindList(store::kAddressListId);
    if (selected.empty() || !pane)
        return;
    // Only the first selected row's mail address cell is copied.
    const std::string& text =
        std::string(pane->rows.Cell(selected.front(), pane->columns.ColumnOf(store::address::kMailAddress)));
    if (!text.empty())
        QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Returns false when there are no rows or when an open compose window is kept. Otherwise the send
// record carries the display forms as To, the row files as the group list, and the account of the
// first non-empty server cell.
bool AddressBookController::OpenNewMailFromAddressRows(const std::vector<int>& rows, bool groups) {
    if (rows.empty())
        return false;
    // An open compose window whose changes the user keeps stays; nothing happens then.
    if (!m_port.CloseComposeWindow())
        return false;
    const store::ListPane* pane = m_port.FindList(store::kAddressListId);
    common::SendItemRecord record;
    record.replyKind = kNewMailKind;
    record.listId = m_port.GetCurrentListId();
    std::string account;
    std::vector<std::string> files;
    for (int row : rows) {
        const std::string form = addressbook::AddressRowDisplayForm(m_run, m_port, row);
        if (!form.empty()) {
            if (!record.to.empty())
                record.to += ',';
            record.to += form;
        }
        files.push_back(m_port.GetRowFilePath(store::kAddressListId, row));
        if (account.empty() && pane)
            account = pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kServer));
    }
    // With entries, every file is joined with a bar, so a.vcf and b.vcf become "a.vcf|b.vcf". With
    // groups only the first row's file is kept.
    record.groupList = files.front();
    if (!groups)
        for (size_t i = 1; i < files.size(); ++i)
            record.groupList += "|" + files[i];
    // The sender address comes from whichever slot AccountSlotOf resolves for that server name.
    record.accountIndex = store::AccountSlotOf(m_run.settings, account, false);
    const common::CMailAccount& slot = m_run.settings.accounts[static_cast<size_t>(record.accountIndex)];
    record.server = slot.identName;
    record.from = common::FormatDisplayAddress(slot.senderName, slot.senderAddress);
    record.caption = groups ? kGroupsCaption : kEntriesCaption;
    m_port.CreateComposeWindow(record);
    return true;
}

void AddressBookController::OnNewMailToAddressItems(int command) {
    const bool groups = command == addressbook::kCmdNewMailToGroups;
    // The groups command keeps only group-list rows, while the entries command keeps every
    // selected row.
    std::vector<int> rows;
    for (int row : m_port.SelectedRows(store::kAddressListId))
        if (!groups || FileExistsWithTxtExt(m_port.GetRowFilePath(store::kAddressListId, row)))
            rows.push_back(row);
    OpenNewMailFromAddressRows(rows, groups);
}

void AddressBookController::OnAddressListDblClk() {
    store::CColorList* control = m_port.ListControl(store::kAddressListId);
    if (!control)
        return;
    const QModelIndex current = control->currentIndex();
    // Nothing happens unless the current index is valid and its row is really selected.
    if (!current.isValid() || !control->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return;
    const int row = current.row();
    const bool group = FileExistsWithTxtExt(m_port.GetRowFilePath(store::kAddressListId, row));
    // With the option on, a double click edits: a group list's members, or the entry itself.
    // Without it, a new mail is opened to that single row.
    if (m_run.settings.optionsWord & common::kOptionDoubleClickEditsEntry) {
        if (group)
            OnEditGroupMembers(false);
        else
            OnChangeItem();
        return;
    }
    OpenNewMailFromAddressRows({row}, group);
}

void AddressBookController::OnMakeGroupFromMail() {
    const int listId = m_port.GetCurrentListId();
    const std::vector<int> selected = m_port.SelectedRows(listId);
    store::ListPane* pane = m_port.FindList(listId);
    if (selected.empty() || !pane)
        return;
    // Only the first selected mail is used.
    const int row = selected.front();
    common::CMailHeader header;
    m_window.LoadMailHeader(m_port.GetRowFilePath(listId, row), header);
    const std::string subject =
        std::string(pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kSubject)));
    AddressBookWindow::GroupEditRequest request;
    request.mode = AddressBookWindow::GroupEditMode::kFromMail;
    // The request points at a local header, which lives only as long as this call.
    request.mail = &header;
    request.suggestedName = common::MakeMailFileName(subject, {}, "", "");
    if (!m_window.EditGroupList(request))
        return;
    addressbook::LoadGroupListFile(m_run, m_port, request.path, true);
    addressbook::CAddressEntry group;
    group.path = request.path;
    addressbook::ReadGroupListHeader(group, addressbook::AddressDefaults(m_run));
    const int added = addressbook::AppendGroupListRow(m_port);
    m_port.SetRowFilePath(added, store::kAddressListId, request.path);
    addressbook::SetGroupListRow(m_port, added, group);
    SelectAddressRowAlone(m_port, added);
    // This returns to the run's current view rather than the address list.
    m_port.SwitchView(m_run.view.viewKind);
    m_port.UpdateStatusCounts();
}

void AddressBookController::OnShowAddressList() {
    AddressBookWindow::AddressWindowResult result;
    if (!m_window.RunAddressListWindow(result))
        return;
    // A forward or redirect needs the mail chosen in the window; with none it does nothing.
    if ((result.mode == kRedirectMode || result.mode == kForwardMode) && !HasSelectedMailItem(m_run, m_port))
        return;
    if (result.mode == kRedirectMode)
        m_port.RedirectMail(result.to, result.account);
    else
        m_port.OpenComposeWindow(result.mode, 0, result.to, result.account);
}

void AddressBookController::OnAddressColumnClick(int listId, int column) {
    store::ListPane* pane = m_port.FindList(listId);
    if (!pane || column < 0 || column >= pane->columns.Count() || pane->rows.Count() == 0)
        return;
    // Clicking the sorted column flips its order: ascending gives 0 (descending) and descending
    // gives 1. A new column starts ascending.
    int direction = column == pane->sortColumn() ? (pane->sortAscending() ? 0 : 1) : 1;
    // On the address list's created column, the date options set a fixed order in place of the
    // toggle. Oldest-first is checked first and gives 1 every time.
    if (listId == store::kAddressListId && pane->columns.ItemAt(column) == store::address::kCreated) {
        if (m_run.settings.optionsWord & common::kOptionDateOldestFirst)
            direction = 1;
        else if (m_run.settings.optionsWord & common::kOptionDateNewestFirst)
            direction = 0;
    }
    const std::vector<int> selected = m_port.SelectedRows(listId);
    // exchange saves the earlier bulk-change value, so it can be put back as it was rather than
    // forced to 0.
    const int savedBulk = m_run.flags.bulkChange.exchange(1);
    // Each row is stamped with its index before the sort, so the first selected row can be found
    // after it. For example, a row selected at index 2 that sorts to index 4 still has item data
    // 2, and index 4 is selected.
    for (int i = 0; i < pane->rows.Count(); ++i)
        pane->rows.SetItemData(i, i);
    store::SortRows(*pane, column, direction != 0);
    m_port.SetSortColumn(listId, pane->columns.Count(), column, direction != 0);
    if (!selected.empty()) {
        for (int i = 0; i < pane->rows.Count(); ++i) {
            if (pane->rows.Row(i).itemData == selected.front()) {
                SelectListRowAlone(m_port, listId, i);
                break;
            }
        }
    }
    m_run.flags.bulkChange = savedBulk;
}

void AddressBookController::RegisterSentItemRecipients(const std::string& mailPath) {
    common::CMailHeader header;
    m_window.LoadMailHeader(mailPath, header);
    // Only the mail's From is registered, placed in the record's To. A mail with no sender address
    // adds nothing.
    if (header.fromAddress.empty())
        return;
    common::SendItemRecord record;
    record.to = common::FormatDisplayAddress(header.fromName, header.fromAddress);
    for (addressbook::CAddressEntry& entry : addressbook::AddRecipientsToAddressBook(
             m_run.lists, m_run.settings.accounts, record, false, addressbook::AddressBookPath(m_run),
             addressbook::AddressDefaults(m_run)))
        ShowAddressEntry(m_port, entry, true);
}

void AddressBookController::AddToGroupList(int groupRow, int sourceListId, const std::vector<int>& rows) {
    addressbook::CAddressEntry group;
    group.path = m_port.GetRowFilePath(store::kAddressListId, groupRow);
    const addressbook::AddressEntryDefaults defaults = addressbook::AddressDefaults(m_run);
    // The whole group list, members included, is read first. If the row is not a group list, or it
    // cannot be read, nothing changes.
    if (!FileExistsWithTxtExt(group.path) || !addressbook::ReadGroupList(group, defaults))
        return;
    const bool fromAddressList = sourceListId == store::kAddressListId;
    store::CColorList* sourceControl = m_port.ListControl(sourceListId);
    std::vector<addressbook::GroupMember> dropped;
    for (int row : rows) {
        // Every dropped row is deselected in its source list, even one that is skipped below.
        if (sourceControl)
            sourceControl->selectionModel()->select(sourceControl->model()->index(row, 0),
                                                    QItemSelectionModel::Deselect |
                                                        QItemSelectionModel::Rows);
        addressbook::GroupMember member;
        // A mail from another list gives its sender. An address-list row gives the mark symbol,
        // address and recipient name of its entry file.
        if (!fromAddressList) {
            m_window.RowSender(sourceListId, row, member.recipientName, member.address);
        } else {
            addressbook::CAddressEntry entry;
            entry.path = m_port.GetRowFilePath(store::kAddressListId, row);
            if (FileExistsWithTxtExt(entry.path) || !addressbook::ReadVCardItem(entry, defaults))
                continue; // a group list joins no other group
            member = {store::MarkSymbol(entry.mark).symbol, entry.address, entry.recipientName};
        }
        dropped.push_back(std::move(member));
    }
    const addressbook::GroupDropResult result =
        addressbook::AddDroppedMembers(group.members, dropped, [this, &group] {
            return m_run.prompts->AskOkCancel(
                "グループリストにアイテムを追加しますか？\n" + addressbook::GroupListName(group.path), "");
        });
    if (result.cancelled || result.handled == 0)
        return;
    // The file is written first, then loaded into the members pane, and then the group's row cells
    // are refreshed from it.
    addressbook::WriteGroupList(group);
    addressbook::LoadGroupListFile(m_run, m_port, group.path, true);
    addressbook::SetGroupListRow(m_port, groupRow, group);
    if (fromAddressList)
        SelectAddressRowAlone(m_port, groupRow);
    // When the list grew, the message gives the number of members handled; otherwise it only says
    // the list was changed.
    ShowAddressMessage(result.grew ? std::to_string(result.handled) + " 件追加しました"
                                   : std::string("変更しました"));
}

} // namespace addressbook
