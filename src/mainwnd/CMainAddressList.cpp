// CMain's address list (1260) and group pane (1261): the list filled from the address book, the
// rows of entries and group lists, the lookups of the compose side and the pickers, the sort on a
// column click and the group pane shown for a selected group list.

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/TextUtil.h"
#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/logic/AddressListRows.h"
#include "mainwnd/logic/SideView.h"
#include "store/GroupListFile.h"
#include "store/ListColumns.h"
#include "store/MailState.h"
#include "store/RowCompare.h"
#include "store/VCardFile.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/RebuildController.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

// Lowercases only the bytes A to Z and leaves every other byte as it is, so multibyte UTF-8 file
// names compare unchanged. For example, "Group.TXT" becomes "group.txt".
std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

fs::path CMain::AddressBookPath() const {
    return m_run.lists.paths().mailRoot / common::kGroupFolder;
}

// The defaults are built from the first account's identName, so accounts[0] must exist.
store::AddressEntryDefaults CMain::AddressDefaults() const {
    return store::MakeAddressEntryDefaults(m_run.settings.accounts[0].identName);
}

// The hooks capture copies of the path and defaults, so they reach back into CMain only through
// the cancel flag pointer. That flag must outlive the hooks.
void CMain::AddAddressListHook(store::RebuildHooks& hooks) const {
    const fs::path book = AddressBookPath();
    const store::AddressEntryDefaults defaults = AddressDefaults();
    // The count is the .vcf files plus the .txt files in the book. For example, 5 entries and 2
    // group lists give 7.
    hooks.countAddressItems = [book] {
        return static_cast<int>(store::ListAddressBookFiles(book, ".vcf").size() +
                                store::ListAddressBookFiles(book, ".txt").size());
    };
    const std::atomic<bool>* cancel = &m_rebuild->cancelFlag();
    hooks.loadAddressList = [book, defaults, cancel](store::ListPane& fresh,
                                                     const store::ItemHandledFn& onItem) {
        store::AddressBookLoadControl control;
        // The load polls the rebuild's cancel flag through the captured pointer on each check.
        control.isCancelled = [cancel] { return cancel->load(); };
        return LoadAddressPane(fresh, book, defaults, control, onItem);
    };
}

void CMain::LoadAddressList() {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return;
    // Binds the header clicks and the double-click before the list is filled. This happens only
    // once per window.
    ConnectAddressPanes();
    // bulkChange is raised to 1 during the refill, and the previous value is restored at the end.
    // A refill inside another bulk change therefore leaves the outer value in place.
    const int savedBulk = m_run.flags.bulkChange.exchange(1);
    pane->rows.Clear();
    ShowReceiveProgress(0);
    store::AddressBookLoadControl control;
    control.onProgress = [this](int percent) { ShowReceiveProgress(percent); };
    LoadAddressPane(*pane, AddressBookPath(), AddressDefaults(), control);
    ShowReceiveProgress(-1);
    // The sort indicator is shown from the column and direction stored in the pane. The rows
    // loaded by LoadAddressPane are not re-sorted here.
    SetSortColumn(store::kAddressListId, pane->columns.Count(), pane->sortColumn(), pane->sortAscending());
    m_run.flags.bulkChange = savedBulk;
    SetTreeRowCount(store::kAddressListId, pane->rows.Count());
}

// Clears the group pane and records the shown path before reading. On a failed read, the pane
// stays empty while m_shownGroupPath still names the file, and an empty note is returned. With
// fill false, only the note is returned.
std::string CMain::LoadGroupListFile(const std::string& path, bool fill) {
    store::ListPane* groupPane = FindList(store::kGroupListId);
    if (groupPane)
        groupPane->rows.Clear();
    m_shownGroupPath = path;
    store::CAddressEntry group;
    group.path = path;
    if (!store::ReadGroupList(group, AddressDefaults()))
        return {};
    if (groupPane && fill)
        FillGroupPane(*groupPane, group.members);
    return group.note;
}

// Refills the group pane as a side effect, then joins each row's display form with commas and
// skips rows whose form is empty. Two members give "form1,form2".
std::string CMain::GetGroupListAddresses(const std::string& path) {
    LoadGroupListFile(path, true);
    const store::ListPane* groupPane = FindList(store::kGroupListId);
    if (!groupPane)
        return {};
    std::string joined;
    for (int row = 0; row < groupPane->rows.Count(); ++row) {
        const std::string form = common::FormatDisplayAddress(
            groupPane->rows.Cell(row, kGroupColumnRecipient), groupPane->rows.Cell(row, kGroupColumnAddress));
        if (form.empty())
            continue;
        if (!joined.empty())
            joined += ',';
        joined += form;
    }
    return joined;
}

// Reads the members of the group list at the row without touching the group pane. The result is
// empty when the row has no path or the read fails.
std::string CMain::GetAddressCompletions(int row) {
    const std::string path = GetRowFilePath(store::kAddressListId, row);
    store::CAddressEntry group;
    group.path = path;
    if (path.empty() || !store::ReadGroupList(group, AddressDefaults()))
        return {};
    return JoinMemberAddresses(group.members);
}

std::string CMain::FindAddressBookEntry(const std::string& typed, int mode, int& row) {
    const store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane || mode < 0 || mode > 2) {
        row = pane ? pane->rows.Count() : 0;
        return {};
    }
    return mainwnd::FindAddressBookEntry(*pane, typed, static_cast<CompletionKind>(mode), row, [this](int r) {
        return FileExistsWithTxtExt(GetRowFilePath(store::kAddressListId, r));
    });
}

// Returns the row's image, or -1 for a row outside the list.
int CMain::GetAddressListItemData(int row) const {
    const store::ListPane* pane = m_run.lists.FindList(store::kAddressListId);
    if (!pane || row < 0 || row >= pane->rows.Count())
        return -1;
    return pane->rows.Row(row).image;
}

// On false, text is left unchanged.
bool CMain::GetAddressListCell(int row, int column, std::string& text) const {
    const store::ListPane* pane = m_run.lists.FindList(store::kAddressListId);
    if (!pane || row < 0 || row >= pane->rows.Count())
        return false;
    text = pane->rows.Cell(row, column);
    return true;
}

bool CMain::SelectedAddressRowHasFile() {
    if (m_run.view.viewKind == kViewAddressList) {
        const std::vector<int> selected = SelectedRows(store::kAddressListId);
        return !selected.empty() &&
               FileExistsWithTxtExt(GetRowFilePath(store::kAddressListId, selected.front()));
    }
    if (m_run.view.viewKind == kViewTrash) {
        const std::vector<int> selected = SelectedRows(store::kTrashListId);
        return !selected.empty() &&
               (GetRowFlags(store::kTrashListId, selected.front()) & store::kFlagGroupListItem);
    }
    return false;
}

// Returns true at the first row whose file is a group list.
bool CMain::AddressListHasFiles() const {
    const store::ListPane* pane = m_run.lists.FindList(store::kAddressListId);
    if (!pane)
        return false;
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (FileExistsWithTxtExt(GetRowFilePath(store::kAddressListId, row)))
            return true;
    return false;
}

// The new row has one empty cell per column and the group image. Its index comes from Append, or
// -1 without an address pane.
int CMain::AppendGroupListRow() {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return -1;
    store::ListRow row;
    row.cells.resize(static_cast<size_t>(pane->columns.Count()));
    row.image = kAddressRowImageGroup;
    return pane->rows.Append(std::move(row));
}

// n counts only the selected rows that are not group lists, starting at 0. For the selection
// [group, entryA, entryB], n = 1 gives entryB's line. The post-increment counts each entry before
// comparing, and an n past the last entry gives an empty string.
std::string CMain::GetSelectedEntryMemberLine(int n) {
    int entries = 0;
    for (int row : SelectedRows(store::kAddressListId)) {
        const std::string path = GetRowFilePath(store::kAddressListId, row);
        if (FileExistsWithTxtExt(path))
            continue;
        if (entries++ != n)
            continue;
        store::CAddressEntry entry;
        entry.path = path;
        if (!store::ReadVCardItem(entry, AddressDefaults()))
            return {};
        return EntryMemberLine(entry);
    }
    return {};
}

// Only the file name is compared, ASCII case-insensitively, against the file column; the folder
// part is ignored. The first matching row wins.
int CMain::FindAddressRowByPath(const std::string& path) const {
    const store::ListPane* pane = m_run.lists.FindList(store::kAddressListId);
    if (!pane || path.empty())
        return -1;
    const std::string name = LowerAscii(fs::path(path).filename().string());
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (LowerAscii(pane->rows.Cell(row, pane->columns.fileColumn)) == name)
            return row;
    return -1;
}

// A row with the same file name is replaced, otherwise a new one is appended. The return is true
// only for an append. The tree hears the new row count only when select is set.
bool CMain::ShowAddressEntry(const store::CAddressEntry& entry, bool select) {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return false;
    const store::ListRow made = MakeAddressEntryRow(pane->columns, entry);
    int row = FindAddressRowByPath(entry.path);
    const bool added = row < 0;
    if (added)
        row = pane->rows.Append(made);
    else
        ReplaceRow(pane->rows, row, made);
    if (select) {
        SelectAddressRowAlone(row);
        SetTreeRowCount(store::kAddressListId, pane->rows.Count());
    }
    return added;
}

// The cells are rebuilt from the group and the modification time of its file.
void CMain::SetGroupListRow(int row, const store::CAddressEntry& group) {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane)
        return;
    ReplaceRow(pane->rows, row, MakeGroupListRow(pane->columns, group, GroupFileTime(group.path)));
}

// Selects only this row, then scrolls it into view. A negative row still reaches SelectRow but is
// never scrolled to.
void CMain::SelectAddressRowAlone(int row) {
    store::ListPane* pane = FindList(store::kAddressListId);
    if (!pane || !m_listWidgets)
        return;
    m_listWidgets->SelectRow(pane, row);
    if (store::CColorList* control = ListControl(store::kAddressListId); control && row >= 0)
        control->scrollTo(control->model()->index(row, 0), QAbstractItemView::EnsureVisible);
}

// A group list row fills the pane. Any other row empties the pane and forgets the shown path, so
// the previous group's members are not left in view.
void CMain::ShowSelectedGroupList(int row) {
    const std::string path = GetRowFilePath(store::kAddressListId, row);
    if (FileExistsWithTxtExt(path))
        LoadGroupListFile(path, true);
    else if (store::ListPane* groupPane = FindList(store::kGroupListId)) {
        groupPane->rows.Clear();
        m_shownGroupPath.clear();
    }
    SwitchView(kSwitchCurrentView);
}

// direction 1 means ascending. Clicking the sorted column flips it, and another column starts
// ascending. For the address list's created column, the date options decide instead, with
// oldest-first winning if both bits are set.
void CMain::OnAddressColumnClick(int listId, int column) {
    store::ListPane* pane = FindList(listId);
    if (!pane || column < 0 || column >= pane->columns.Count() || pane->rows.Count() == 0)
        return;
    int direction = column == pane->sortColumn() ? (pane->sortAscending() ? 0 : 1) : 1;
    if (listId == store::kAddressListId && pane->columns.ItemAt(column) == store::address::kCreated) {
        if (m_run.settings.optionsWord & common::kOptionDateOldestFirst)
            direction = 1;
        else if (m_run.settings.optionsWord & common::kOptionDateNewestFirst)
            direction = 0;
    }
    const std::vector<int> selected = SelectedRows(listId);
    const int savedBulk = m_run.flags.bulkChange.exchange(1);
    // Each row's itemData is set to its index before the sort, so the first selected row can be
    // found afterwards. For example, if row 3 was selected, the row now carrying itemData 3 is
    // reselected. Any other selected rows are dropped.
    for (int i = 0; i < pane->rows.Count(); ++i)
        pane->rows.SetItemData(i, i);
    store::SortRows(*pane, column, direction != 0);
    SetSortColumn(listId, pane->columns.Count(), column, direction != 0);
    if (!selected.empty()) {
        for (int i = 0; i < pane->rows.Count(); ++i) {
            if (pane->rows.Row(i).itemData == selected.front()) {
                if (m_listWidgets)
                    m_listWidgets->SelectRow(pane, i);
                if (store::CColorList* control = ListControl(listId))
                    control->scrollTo(control->model()->index(i, 0), QAbstractItemView::EnsureVisible);
                break;
            }
        }
    }
    m_run.flags.bulkChange = savedBulk;
}

// m_addressPanesConnected is set only once both controls exist, so an early call binds nothing and
// a later call tries again. Each header click passes its own list id; the double-click is bound on
// the address list only.
void CMain::ConnectAddressPanes() {
    if (m_addressPanesConnected)
        return;
    store::CColorList* address = ListControl(store::kAddressListId);
    store::CColorList* group = ListControl(store::kGroupListId);
    if (!address || !group)
        return;
    m_addressPanesConnected = true;
    for (store::CColorList* control : {address, group}) {
        const int listId = control->pane().listId;
        connect(control->header(), &QHeaderView::sectionClicked, this,
                [this, listId](int column) { OnAddressColumnClick(listId, column); });
    }
    connect(address, &QAbstractItemView::doubleClicked, this, [this] { OnAddressListDblClk(); });
}

} // namespace mainwnd
