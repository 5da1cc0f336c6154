#include "addressbook/widgets/AddressBookPanes.h"

#include <string>
#include <system_error>
#include <vector>

#include "addressbook/AddressBookLegacy.h"
#include "addressbook/AddressBookRecipients.h"
#include "addressbook/AddressEntryNames.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/SideView.h"
#include "store/ListColumns.h"
#include "store/ListFilePaths.h"
#include "store/MailState.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// The status line's words on entry files the address list left out; the files stay as they are.
std::string UnreadableEntriesText(const std::vector<fs::path>& files) {
    std::string text = "読み込めないアドレス帳のファイルを飛ばしました(ファイルは残しています): " +
                       files.front().filename().string();
    if (files.size() > 1)
        text += " ほか " + std::to_string(files.size() - 1) + " 件";
    return text;
}

} // namespace

fs::path AddressBookPath(const frame::RunContext& run) {
    return run.lists.paths().mailRoot / common::kGroupFolder;
}

addressbook::AddressEntryDefaults AddressDefaults(const frame::RunContext& run) {
    return addressbook::MakeAddressEntryDefaults(run.settings.accounts[0].identName);
}

void AddAddressListHook(const frame::RunContext& run, store::RebuildHooks& hooks,
                        const std::atomic<bool>* cancel) {
    const fs::path book = AddressBookPath(run);
    const addressbook::AddressEntryDefaults defaults = AddressDefaults(run);
    hooks.countAddressItems = [book] {
        return static_cast<int>(addressbook::ListAddressBookFiles(book, ".vcf").size() +
                                addressbook::ListAddressBookFiles(book, ".txt").size());
    };
    hooks.loadAddressList = [book, defaults, cancel](store::ListPane& fresh,
                                                     const store::ItemHandledFn& onItem) {
        addressbook::AddressBookLoadControl control;
        control.isCancelled = [cancel] { return cancel->load(); };
        return LoadAddressPane(fresh, book, defaults, control, onItem);
    };
}

void LoadAddressList(frame::RunContext& run, frame::MainWindowPort& port) {
    store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return;
    const int savedBulk = run.flags.bulkChange.exchange(1);
    pane->rows.Clear();
    port.ShowReceiveProgress(0);
    addressbook::AddressBookLoadControl control;
    control.onProgress = [&port](int percent) { port.ShowReceiveProgress(percent); };
    std::vector<fs::path> unreadable;
    control.onUnreadable = [&unreadable](const fs::path& file) { unreadable.push_back(file); };
    LoadAddressPane(*pane, AddressBookPath(run), AddressDefaults(run), control);
    port.ShowReceiveProgress(-1);
    if (!unreadable.empty() && !run.unreadableEntriesTold) {
        run.unreadableEntriesTold = true;
        port.SetStatusLine(UnreadableEntriesText(unreadable));
    }
    port.SetSortColumn(store::kAddressListId, pane->columns.Count(), pane->sortColumn(),
                       pane->sortAscending());
    run.flags.bulkChange = savedBulk;
    port.SetTreeRowCount(store::kAddressListId, pane->rows.Count());
}

std::string LoadGroupListFile(frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                              bool fill) {
    store::ListPane* groupPane = port.FindList(store::kGroupListId);
    if (groupPane)
        groupPane->rows.Clear();
    run.view.shownGroupPath = path;
    addressbook::CAddressEntry group;
    group.path = path;
    if (!addressbook::ReadGroupList(group, AddressDefaults(run)))
        return {};
    if (groupPane && fill)
        FillGroupPane(*groupPane, group.members);
    return group.note;
}

std::string GetGroupListAddresses(frame::RunContext& run, frame::MainWindowPort& port,
                                  const std::string& path) {
    LoadGroupListFile(run, port, path, true);
    const store::ListPane* groupPane = port.FindList(store::kGroupListId);
    if (!groupPane)
        return {};
    std::string joined;
    for (int row = 0; row < groupPane->rows.Count(); ++row)
        common::AppendDisplayAddress(joined, groupPane->rows.Cell(row, addressbook::kGroupColumnRecipient),
                                     groupPane->rows.Cell(row, addressbook::kGroupColumnAddress));
    return joined;
}

void ShowSelectedGroupList(frame::RunContext& run, frame::MainWindowPort& port, int row) {
    const std::string path = port.GetRowFilePath(store::kAddressListId, row);
    if (addressbook::FileExistsWithTxtExt(path))
        LoadGroupListFile(run, port, path, true);
    else if (store::ListPane* groupPane = port.FindList(store::kGroupListId)) {
        groupPane->rows.Clear();
        run.view.shownGroupPath.clear();
    }
    port.SwitchView(mainwnd::kSwitchCurrentView);
}

std::string GetAddressCompletions(const frame::RunContext& run, frame::MainWindowPort& port, int row) {
    const std::string path = port.GetRowFilePath(store::kAddressListId, row);
    addressbook::CAddressEntry group;
    group.path = path;
    if (path.empty() || !addressbook::ReadGroupList(group, AddressDefaults(run)))
        return {};
    return JoinMemberAddresses(group.members);
}

std::string FindAddressBookEntry(frame::MainWindowPort& port, const std::string& typed, int mode, int& row) {
    const store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane || mode < 0 || mode > 2) {
        row = pane ? pane->rows.Count() : 0;
        return {};
    }
    return FindAddressBookEntry(
        *pane, typed, static_cast<addressbook::CompletionKind>(mode), row, [&port](int r) {
            return addressbook::FileExistsWithTxtExt(port.GetRowFilePath(store::kAddressListId, r));
        });
}

int GetAddressListItemData(frame::MainWindowPort& port, int row) {
    const store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane || row < 0 || row >= pane->rows.Count())
        return -1;
    return pane->rows.Row(row).image;
}

bool GetAddressListCell(frame::MainWindowPort& port, int row, int column, std::string& text) {
    const store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane || row < 0 || row >= pane->rows.Count())
        return false;
    text = pane->rows.Cell(row, column);
    return true;
}

bool SelectedAddressRowHasFile(const frame::RunContext& run, frame::MainWindowPort& port) {
    if (run.view.viewKind == store::kViewAddressList) {
        const std::vector<int> selected = port.SelectedRows(store::kAddressListId);
        return !selected.empty() && addressbook::FileExistsWithTxtExt(
                                        port.GetRowFilePath(store::kAddressListId, selected.front()));
    }
    if (run.view.viewKind == store::kViewTrash) {
        const std::vector<int> selected = port.SelectedRows(store::kTrashListId);
        return !selected.empty() &&
               (port.GetRowFlags(store::kTrashListId, selected.front()) & store::kFlagGroupListItem);
    }
    return false;
}

bool AddressListHasFiles(frame::MainWindowPort& port) {
    const store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return false;
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (addressbook::FileExistsWithTxtExt(port.GetRowFilePath(store::kAddressListId, row)))
            return true;
    return false;
}

std::string GetSelectedEntryMemberLine(const frame::RunContext& run, frame::MainWindowPort& port, int n) {
    int entries = 0;
    for (int row : port.SelectedRows(store::kAddressListId)) {
        const std::string path = port.GetRowFilePath(store::kAddressListId, row);
        if (addressbook::FileExistsWithTxtExt(path))
            continue;
        if (entries++ != n)
            continue;
        addressbook::CAddressEntry entry;
        entry.path = path;
        if (!addressbook::ReadVCardItem(entry, AddressDefaults(run)))
            return {};
        return EntryMemberLine(entry);
    }
    return {};
}

std::string AddressRowDisplayForm(frame::RunContext& run, frame::MainWindowPort& port, int row) {
    const std::string path = port.GetRowFilePath(store::kAddressListId, row);
    if (addressbook::FileExistsWithTxtExt(path))
        return GetGroupListAddresses(run, port, path);
    addressbook::CAddressEntry entry;
    entry.path = path;
    if (!path.empty() && addressbook::ReadVCardItem(entry, AddressDefaults(run)))
        return common::FormatDisplayAddress(addressbook::QuoteDisplayName(entry.recipientName),
                                            entry.address);
    const store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return {};
    return common::FormatDisplayAddress(
        pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kRecipientName)),
        pane->rows.Cell(row, pane->columns.ColumnOf(store::address::kMailAddress)));
}

int AppendGroupListRow(frame::MainWindowPort& port) {
    store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return -1;
    store::ListRow row;
    row.cells.resize(static_cast<size_t>(pane->columns.Count()));
    row.image = addressbook::kAddressRowImageGroup;
    return pane->rows.Append(std::move(row));
}

int FindAddressRowByPath(frame::MainWindowPort& port, const std::string& path) {
    const store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane || path.empty())
        return -1;
    const std::string name = common::LowerCaseDbcs(fs::path(path).filename().string());
    for (int row = 0; row < pane->rows.Count(); ++row)
        if (common::LowerCaseDbcs(pane->rows.Cell(row, pane->columns.fileColumn)) == name)
            return row;
    return -1;
}

int ShowAddressEntry(frame::MainWindowPort& port, const addressbook::CAddressEntry& entry, bool* added) {
    store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return -1;
    const store::ListRow made = MakeAddressEntryRow(pane->columns, entry);
    int row = FindAddressRowByPath(port, entry.path);
    if (added)
        *added = row < 0;
    if (row < 0)
        row = pane->rows.Append(made);
    else
        addressbook::ReplaceRow(pane->rows, row, made);
    return row;
}

void SetGroupListRow(frame::MainWindowPort& port, int row, const addressbook::CAddressEntry& group) {
    store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return;
    addressbook::ReplaceRow(pane->rows, row,
                            MakeGroupListRow(pane->columns, group, addressbook::GroupFileTime(group.path)));
}

void AddRecipientsToAddressBook(frame::RunContext& run, frame::MainWindowPort& port,
                                const common::SendItemRecord& record, bool count) {
    for (addressbook::CAddressEntry& entry : addressbook::AddRecipientsToAddressBook(
             run.lists, run.settings.accounts, record, count, AddressBookPath(run), AddressDefaults(run)))
        ShowAddressEntry(port, entry);
}

bool DescribeAddressItem(const frame::RunContext& run, const std::string& path,
                         common::SendItemRecord& record, int& entryKind) {
    if (addressbook::FileExistsWithTxtExt(path)) {
        addressbook::CAddressEntry group;
        group.path = path;
        addressbook::ReadGroupListHeader(group, AddressDefaults(run));
        record.subject = addressbook::GroupListName(path);
        record.to = std::to_string(group.memberCount) + " 件存在します";
        record.from = record.date = "---";
        entryKind = 0;
        return true;
    }
    addressbook::CAddressEntry entry;
    entry.path = path;
    if (!addressbook::ReadVCardItem(entry, AddressDefaults(run)))
        return false;
    record.subject = entry.displayName.empty() ? entry.address : entry.displayName;
    record.to = entry.address;
    record.workText11 = entry.address;
    record.workText12 = entry.recipientName;
    record.from = entry.recipientName.empty() ? std::string("---") : entry.recipientName;
    record.date = entry.date;
    entryKind = entry.foreign ? 2 : 1;
    return true;
}

void RestoreAddressItem(const frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                        bool groupList) {
    if (!port.FindList(store::kAddressListId))
        return;
    if (groupList) {
        addressbook::CAddressEntry group;
        group.path = path;
        if (!addressbook::ReadGroupListHeader(group, AddressDefaults(run)))
            return;
        int row = FindAddressRowByPath(port, path);
        if (row < 0) {
            row = AppendGroupListRow(port);
            port.SetRowFilePath(row, store::kAddressListId, path);
        }
        SetGroupListRow(port, row, group);
        return;
    }
    addressbook::CAddressEntry entry;
    entry.path = path;
    if (addressbook::ReadVCardItem(entry, AddressDefaults(run)))
        ShowAddressEntry(port, entry);
}

void DeleteSelectedGroupMembers(frame::RunContext& run, frame::MainWindowPort& port) {
    store::ListPane* groupPane = port.FindList(store::kGroupListId);
    if (!groupPane || !addressbook::FileExistsWithTxtExt(run.view.shownGroupPath))
        return;
    const std::vector<int> selected = port.SelectedRows(store::kGroupListId);
    if (selected.empty())
        return;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        groupPane->rows.Remove(*it);
    WriteShownGroupList(run, port);
}

bool WriteShownGroupList(frame::RunContext& run, frame::MainWindowPort& port) {
    const store::ListPane* groupPane = port.FindList(store::kGroupListId);
    const std::string& shown = run.view.shownGroupPath;
    if (!groupPane || !addressbook::FileExistsWithTxtExt(shown))
        return false;
    addressbook::CAddressEntry group;
    group.path = shown;
    addressbook::ReadGroupListHeader(group, AddressDefaults(run));
    group.members = addressbook::MembersOfGroupPane(*groupPane);
    for (addressbook::GroupMember& member : group.members)
        member.recipientName = UnquotedName(member.recipientName);
    // A deleted group list in the trash stays hidden: its name stays in the folder's hidden list.
    if (!addressbook::WriteGroupList(group))
        return false;
    if (const int row = FindAddressRowByPath(port, shown); row >= 0)
        SetGroupListRow(port, row, group);
    return true;
}

void ConvertLegacyMeibo(frame::RunContext& run, const std::function<void()>& loadAddressList) {
    const addressbook::LegacyMeiboResult result =
        addressbook::ConvertLegacyMeibo(run.dataFolder, AddressBookPath(run), AddressDefaults(run));
    // The address list file does not know the new entries: the list is read from the book.
    if (result.converted > 0) {
        std::error_code ec;
        fs::remove(store::GetListFilePath(run.lists, store::kAddressListId), ec);
        if (!run.flags.startupUnfinished)
            loadAddressList();
    }
    if (!result.message.empty())
        run.prompts->ShowMessage(result.message, frame::MessageIcon::Information);
}

std::string UnquotedName(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        return name.substr(1, name.size() - 2);
    return name;
}

} // namespace addressbook
