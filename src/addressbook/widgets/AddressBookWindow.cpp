/*
 * Runs the address book's editors and its address-list window as modal dialogs. Each dialog is
 * built from the run's accounts, combo state, prompts and colour style, with the port's dialog
 * parent. Each one goes through frame::RunDialog, and any answer but Accepted counts as cancel.
 * The group edits refresh the status counts after OK, and the entry editor refreshes them on each
 * save.
 */
#include "addressbook/widgets/AddressBookWindow.h"

#include "addressbook/AddressListRows.h"
#include "addressbook/EntryEditor.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/GroupMembersEditor.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/CMailing.h"
#include "addressbook/widgets/CMakeList.h"
#include "addressbook/widgets/CMeiboAdd.h"
#include "addressbook/widgets/CToumeiMeibo.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "parser/LoadMailMode.h"
#include "reading/MailParseSetup.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/ListPane.h"

namespace addressbook {

namespace {

// The entries of the selected address-list rows, in row order, read from their cards; group
// lists and rows without a card left out.
std::vector<CAddressEntry> SelectedAddressEntries(frame::RunContext& run, frame::MainWindowPort& port) {
    std::vector<CAddressEntry> entries;
    for (int row : port.SelectedRows(store::kAddressListId)) {
        const std::string path = port.GetRowFilePath(store::kAddressListId, row);
        // Rows with no file path and rows that FileExistsWithTxtExt matches are skipped before any
        // card is read.
        if (path.empty() || FileExistsWithTxtExt(path))
            continue;
        CAddressEntry entry;
        entry.path = path;
        if (ReadVCardItem(entry, addressbook::AddressDefaults(run)))
            entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

AddressBookWindow::AddressBookWindow(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {}

bool AddressBookWindow::EditAddressEntry(CAddressEntry& entry, bool isNew, const AddressEntryWriter& write) {
    // A new entry starts from the address-book defaults, and the fields of the `entry` passed in
    // are not read. An existing one is edited from `entry` itself.
    EntryEditor editor = isNew ? EntryEditor::ForNewEntry(addressbook::AddressDefaults(m_run), write)
                               : EntryEditor::ForEntry(entry, write);
    CMeiboAdd dialog(std::move(editor), m_run.settings.accounts, m_run.flags.comboDropped, *m_run.prompts,
                     m_run.settings.colorStyle, m_port.DialogParent());
    // Refreshes the counts on each save made inside the dialog, not only after OK.
    dialog.onSaved = [this] { m_port.UpdateStatusCounts(); };
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    // Only a new entry is replaced by the editor's written record. An existing `entry` is not
    // assigned here.
    if (isNew)
        entry = dialog.editor().written();
    return true;
}

bool AddressBookWindow::EditGroupMember(const std::vector<GroupMember>& members, int row,
                                        GroupMember& member) {
    CMeiboAdd dialog(EntryEditor::ForMember(members, row), m_run.settings.accounts, m_run.flags.comboDropped,
                     *m_run.prompts, m_run.settings.colorStyle, m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    // The member starts as a copy of members[row], so its other fields carry over and only the
    // address and name come from the dialog. at() throws std::out_of_range when `row` is outside
    // `members`.
    member = members.at(static_cast<size_t>(row));
    member.address = dialog.editor().stored().address;
    member.recipientName = dialog.editor().stored().recipientName;
    return true;
}

bool AddressBookWindow::EditGroupList(GroupEditRequest& request) {
    CMakeList::Target target;
    target.bookFolder = addressbook::AddressBookPath(m_run);
    target.defaults = addressbook::AddressDefaults(m_run);
    switch (request.mode) {
    case GroupEditMode::kRename:
        target.mode = CMakeList::Mode::kChange;
        target.oldPath = request.path;
        // A rename starts from the name GroupListName derives from the existing file's path.
        target.name = GroupListName(request.path);
        break;
    case GroupEditMode::kFromMail:
        target.mode = CMakeList::Mode::kFromMail;
        target.mail = request.mail;
        target.name = request.suggestedName;
        break;
    case GroupEditMode::kNew:
        target.mode = CMakeList::Mode::kNew;
        // The dialog gets a callback rather than a list, so it reads the selection only when it
        // asks. Capturing `this` holds because the dialog runs modally inside this call.
        target.selectedEntries = [this] { return SelectedAddressEntries(m_run, m_port); };
        break;
    }
    CMakeList dialog(std::move(target), m_run.settings.accounts, m_run.flags.comboDropped, *m_run.prompts,
                     m_run.settings.colorStyle, m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    // The dialog's path replaces `request.path`, so after a rename the caller sees the file
    // actually written.
    request.path = dialog.path().string();
    m_port.UpdateStatusCounts();
    return true;
}

bool AddressBookWindow::EditGroupMembers(const std::string& path, bool change) {
    CAddressEntry group;
    group.path = path;
    // An unreadable group file ends with a warning naming the path, and the dialog is not opened.
    if (!ReadGroupList(group, addressbook::AddressDefaults(m_run))) {
        m_run.prompts->ShowMessage(path + " を読み込めませんでした", frame::MessageIcon::Warning);
        return false;
    }
    // The member selected in the group pane, when it shows this list, is the one to change.
    std::string selected;
    // The pane's selection is used only when the group pane exists and shows this same file. Then
    // the address column of its first selected row is taken; otherwise `selected` stays empty.
    if (const store::ListPane* members = m_port.FindList(store::kGroupListId);
        members && m_run.view.shownGroupPath == path) {
        const std::vector<int> rows = m_port.SelectedRows(store::kGroupListId);
        if (!rows.empty())
            selected = members->rows.Cell(rows.front(), kGroupColumnAddress);
    }
    CMailing dialog(GroupMembersEditor(std::move(group), selected, change), *m_run.prompts,
                    m_run.settings.colorStyle, m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return false;
    m_port.UpdateStatusCounts();
    return true;
}

bool AddressBookWindow::RunAddressListWindow(AddressWindowResult& result) {
    CToumeiMeibo window(m_run, m_port, m_port.DialogParent());
    // The rectangle is set before the run and read back whatever the answer, so a cancelled window
    // still remembers where it was.
    window.SetWindowRect(m_run.settings.pickerRect);
    const int answer = frame::RunDialog(*m_run.prompts, window);
    m_run.settings.pickerRect = window.windowRect();
    if (answer != QDialog::Accepted)
        return false;
    // These fields are written only on OK. After a cancel, `result` keeps its defaults, such as
    // mode 4.
    result.mode = window.composeMode();
    result.to = window.recipientText();
    result.account = window.sendAccount();
    return true;
}

void AddressBookWindow::LoadMailHeader(const std::string& mailPath, common::CMailHeader& header) {
    // Only the header is parsed (LMF_HEADERONLY), using the run's folder list, options word and
    // secrets.
    const parser::MailParseRequest request = reading::MakeMailParseRequest(
        parser::LMF_HEADERONLY, mailPath, std::string(), std::string(),
        reading::MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
    parser::LoadMailFile(request, header);
}

void AddressBookWindow::RowSender(int listId, int row, std::string& name, std::string& address) {
    const store::ListPane* pane = m_port.FindList(listId);
    const int addressColumn = store::MailColumnOf(pane->columns, store::MailDatum::kFromAddress);
    // MailColumnOf is negative when the list has no From-address column. In that case the sender
    // comes from the mail file's header, which costs a file read.
    if (addressColumn >= 0) {
        address = pane->rows.Cell(row, addressColumn);
        name = pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kFromName));
        return;
    }
    common::CMailHeader header;
    LoadMailHeader(m_port.GetRowFilePath(listId, row), header);
    name = header.fromName;
    address = header.fromAddress;
}

} // namespace addressbook
