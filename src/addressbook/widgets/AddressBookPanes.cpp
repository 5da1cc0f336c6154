/*
 * Ties the address book's file folder to the window's address pane and group pane. Most of the
 * functions build a short-lived AddressPanes over the port's two list panes and make one call on
 * it. That AddressPanes looks up row paths through the port and, where files are read, uses entry
 * defaults taken from the default send account. Calls that need it are passed the run's shown
 * group path. The rest load the whole address list with a progress display and a one-time status
 * note on unreadable files, add the list's rebuild hooks, and convert a legacy list.
 */
#include "addressbook/widgets/AddressBookPanes.h"

#include <string>
#include <system_error>
#include <vector>

#include "addressbook/AddressBookLegacy.h"
#include "addressbook/AddressBookRecipients.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/AddressPanes.h"
#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/SideView.h"
#include "store/AccountResolve.h"
#include "store/ListFilePaths.h"
#include "store/MailState.h"

namespace addressbook {

namespace fs = std::filesystem;

namespace {

// The status line's words on entry files the address list left out; the files stay as they are.
std::string UnreadableEntriesText(const std::vector<fs::path>& files) {
    // The caller must pass a non-empty list. For three files the text names the first and counts 2
    // more.
    std::string text = "読み込めないアドレス帳のファイルを飛ばしました(ファイルは残しています): " +
                       files.front().filename().string();
    if (files.size() > 1)
        text += " ほか " + std::to_string(files.size() - 1) + " 件";
    return text;
}

} // namespace

fs::path AddressBookPath(const frame::RunContext& run) {
    // The book is the group folder under the mail root, where both vCard entries and group-list
    // text files live.
    return run.lists.paths().mailRoot / common::kGroupFolder;
}

addressbook::AddressEntryDefaults AddressDefaults(const frame::RunContext& run) {
    return addressbook::MakeAddressEntryDefaults(store::DefaultSendAccountName(run.settings.accounts));
}

void AddAddressListHook(const frame::RunContext& run, store::RebuildHooks& hooks,
                        const std::atomic<bool>* cancel) {
    const fs::path book = AddressBookPath(run);
    const addressbook::AddressEntryDefaults defaults = AddressDefaults(run);
    // The hooks capture the book path and the defaults by value, so they outlive this call. The
    // count adds the .vcf files to the .txt files.
    hooks.countAddressItems = [book] {
        return static_cast<int>(addressbook::ListAddressBookFiles(book, ".vcf").size() +
                                addressbook::ListAddressBookFiles(book, ".txt").size());
    };
    hooks.loadAddressList = [book, defaults, cancel](store::ListPane& fresh,
                                                     const store::ItemHandledFn& onItem) {
        addressbook::AddressBookLoadControl control;
        // The cancel pointer is read on every check, so it must stay valid and non-null for as
        // long as the hook can run.
        control.isCancelled = [cancel] { return cancel->load(); };
        return LoadAddressPane(fresh, book, defaults, control, onItem);
    };
}

void LoadAddressList(frame::RunContext& run, frame::MainWindowPort& port) {
    store::ListPane* pane = port.FindList(store::kAddressListId);
    if (!pane)
        return;
    // Bulk-change is held at 1 while the rows are rebuilt, and its earlier value is put back
    // afterwards.
    const int savedBulk = run.flags.bulkChange.exchange(1);
    pane->rows.Clear();
    port.ShowReceiveProgress(0);
    addressbook::AddressBookLoadControl control;
    control.onProgress = [&port](int percent) { port.ShowReceiveProgress(percent); };
    std::vector<fs::path> unreadable;
    control.onUnreadable = [&unreadable](const fs::path& file) { unreadable.push_back(file); };
    LoadAddressPane(*pane, AddressBookPath(run), AddressDefaults(run), control);
    // Progress starts at 0 and is hidden with -1 once the load ends.
    port.ShowReceiveProgress(-1);
    // The run flag lets the unreadable-files note appear only once per run, however often the list
    // is reloaded.
    if (!unreadable.empty() && !run.unreadableEntriesTold) {
        run.unreadableEntriesTold = true;
        port.SetStatusLine(UnreadableEntriesText(unreadable));
    }
    // The pane's own sort column and order are set on the header again after the reload.
    port.SetSortColumn(store::kAddressListId, pane->columns.Count(), pane->sortColumn(),
                       pane->sortAscending());
    run.flags.bulkChange = savedBulk;
    port.SetTreeRowCount(store::kAddressListId, pane->rows.Count());
}

namespace {

// The panes as the window shows them: their rows' files as the window's lists give them.
AddressPanes PanesOf(frame::MainWindowPort& port, AddressEntryDefaults defaults = {}) {
    // The row-path lambda captures the port by reference, so the AddressPanes made here is only
    // used within the calling function. Callers that read no entry files leave the defaults empty.
    return AddressPanes(
        port.FindList(store::kAddressListId), port.FindList(store::kGroupListId),
        [&port](int row) { return port.GetRowFilePath(store::kAddressListId, row); }, std::move(defaults));
}

} // namespace

std::string LoadGroupListFile(frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                              bool fill) {
    return PanesOf(port, AddressDefaults(run)).LoadGroupList(path, fill, run.view.shownGroupPath);
}

std::string GetGroupListAddresses(frame::RunContext& run, frame::MainWindowPort& port,
                                  const std::string& path) {
    return PanesOf(port, AddressDefaults(run)).GroupListAddresses(path, run.view.shownGroupPath);
}

void ShowSelectedGroupList(frame::RunContext& run, frame::MainWindowPort& port, int row) {
    PanesOf(port, AddressDefaults(run)).ShowGroupListOfRow(row, run.view.shownGroupPath);
    port.SwitchView(mainwnd::kSwitchCurrentView);
}

std::string GetAddressCompletions(const frame::RunContext& run, frame::MainWindowPort& port, int row) {
    return PanesOf(port, AddressDefaults(run)).GroupMembersOfRow(row);
}

std::string FindAddressBookEntry(frame::MainWindowPort& port, const std::string& typed, int mode, int& row) {
    return PanesOf(port).FindEntry(typed, mode, row);
}

int GetAddressListItemData(frame::MainWindowPort& port, int row) {
    return PanesOf(port).RowImage(row);
}

bool GetAddressListCell(frame::MainWindowPort& port, int row, int column, std::string& text) {
    return PanesOf(port).Cell(row, column, text);
}

bool SelectedAddressRowHasFile(const frame::RunContext& run, frame::MainWindowPort& port) {
    // In the address view this asks whether the first selected row is a group list. In the trash
    // it asks whether that row carries the group-list flag. Every other view gives false.
    if (run.view.viewKind == store::kViewAddressList) {
        const std::vector<int> selected = port.SelectedRows(store::kAddressListId);
        return !selected.empty() && PanesOf(port).IsGroupListRow(selected.front());
    }
    if (run.view.viewKind == store::kViewTrash) {
        const std::vector<int> selected = port.SelectedRows(store::kTrashListId);
        return !selected.empty() &&
               (port.GetRowFlags(store::kTrashListId, selected.front()) & store::kFlagGroupListItem);
    }
    return false;
}

bool AddressListHasFiles(frame::MainWindowPort& port) {
    return PanesOf(port).HasGroupLists();
}

std::string GetSelectedEntryMemberLine(const frame::RunContext& run, frame::MainWindowPort& port, int n) {
    return PanesOf(port, AddressDefaults(run))
        .SelectedEntryMemberLine(port.SelectedRows(store::kAddressListId), n);
}

std::string AddressRowDisplayForm(frame::RunContext& run, frame::MainWindowPort& port, int row) {
    return PanesOf(port, AddressDefaults(run)).RowDisplayForm(row, run.view.shownGroupPath);
}

int AppendGroupListRow(frame::MainWindowPort& port) {
    const int row = PanesOf(port).AppendGroupListRow();
    // The tree counts the new group at once.
    if (const store::ListPane* pane = port.FindList(store::kAddressListId))
        port.SetTreeRowCount(store::kAddressListId, pane->rows.Count());
    return row;
}

int FindAddressRowByPath(frame::MainWindowPort& port, const std::string& path) {
    return PanesOf(port).FindRowByPath(path);
}

int ShowAddressEntry(frame::MainWindowPort& port, const addressbook::CAddressEntry& entry, bool* added) {
    return PanesOf(port).ShowEntry(entry, added);
}

void SetGroupListRow(frame::MainWindowPort& port, int row, const addressbook::CAddressEntry& group) {
    PanesOf(port).SetGroupListRow(row, group);
}

void AddRecipientsToAddressBook(frame::RunContext& run, frame::MainWindowPort& port,
                                const common::SendItemRecord& record, bool count) {
    AddressPanes panes = PanesOf(port);
    // Each entry the book gains or changes is shown in the address pane.
    for (addressbook::CAddressEntry& entry : addressbook::AddRecipientsToAddressBook(
             run.lists, run.settings.accounts, record, count, AddressBookPath(run), AddressDefaults(run)))
        panes.ShowEntry(entry);
}

bool DescribeAddressItem(const frame::RunContext& run, const std::string& path,
                         common::SendItemRecord& record, int& entryKind) {
    return DescribeAddressItem(path, AddressDefaults(run), record, entryKind);
}

void RestoreAddressItem(const frame::RunContext& run, frame::MainWindowPort& port, const std::string& path,
                        bool groupList) {
    // A restored row is pointed at the given path through the port.
    PanesOf(port, AddressDefaults(run)).RestoreItem(path, groupList, [&port, &path](int row) {
        port.SetRowFilePath(row, store::kAddressListId, path);
    });
}

void DeleteSelectedGroupMembers(frame::RunContext& run, frame::MainWindowPort& port) {
    PanesOf(port, AddressDefaults(run))
        .DeleteGroupMembers(port.SelectedRows(store::kGroupListId), run.view.shownGroupPath);
}

bool WriteShownGroupList(frame::RunContext& run, frame::MainWindowPort& port) {
    return PanesOf(port, AddressDefaults(run)).WriteShownGroupList(run.view.shownGroupPath);
}

void ConvertLegacyMeibo(frame::RunContext& run, const std::function<void()>& loadAddressList) {
    const addressbook::LegacyMeiboResult result =
        addressbook::ConvertLegacyMeibo(run.dataFolder, AddressBookPath(run), AddressDefaults(run));
    // The address list file does not know the new entries: the list is read from the book.
    if (result.converted > 0) {
        // Removal errors are ignored through the error code. Reloading is left until startup has
        // finished.
        std::error_code ec;
        fs::remove(store::GetListFilePath(run.lists, store::kAddressListId), ec);
        if (!run.flags.startupUnfinished)
            loadAddressList();
    }
    // The conversion's message is shown whenever it is not empty, even when nothing was converted.
    if (!result.message.empty())
        run.prompts->ShowMessage(result.message, frame::MessageIcon::Information);
}

} // namespace addressbook
