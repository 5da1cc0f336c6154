#include "addressbook/widgets/AddressBookService.h"

#include <QMainWindow>

#include "addressbook/AddressListRows.h"
#include "addressbook/EntryEditor.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/GroupMembersEditor.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/BroadcastSender.h"
#include "addressbook/widgets/CMailing.h"
#include "addressbook/widgets/CMakeList.h"
#include "addressbook/widgets/CMeiboAdd.h"
#include "addressbook/widgets/CToumeiMeibo.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/WindowAreas.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/DeleteController.h"

namespace addressbook {

void AddressBookService::InitBroadcastPage(frame::MainWindow& main) {
    if (m_page)
        return;
    // The page goes with the window, whose run and controls it works on.
    m_page = new BroadcastPage(main.run(), main);
    m_page->setParent(&main.widget());
    m_page->SetMailRowDeleter(
        [&main](int listId, int row) { return main.areas().deleting.DeleteListRows(listId, row, false); });
    if (m_makeSender)
        m_page->SetSender(m_makeSender(main.run(), m_page));
    m_page->RegisterCommands(main.commands());
    m_page->InitBroadcastPage();
}

void AddressBookService::StopBroadcast(frame::MainWindow&) {
    if (m_page)
        m_page->OnStopBroadcast();
}

void AddressBookService::FillRosterCombo(frame::MainWindow&) {
    if (m_page)
        m_page->FillRosterCombo();
}

std::vector<CAddressEntry> SelectedAddressEntries(frame::RunContext& run, frame::MainWindowPort& port) {
    std::vector<CAddressEntry> entries;
    for (int row : port.SelectedRows(store::kAddressListId)) {
        const std::string path = port.GetRowFilePath(store::kAddressListId, row);
        if (path.empty() || FileExistsWithTxtExt(path))
            continue;
        CAddressEntry entry;
        entry.path = path;
        if (ReadVCardItem(entry, addressbook::AddressDefaults(run)))
            entries.push_back(std::move(entry));
    }
    return entries;
}

bool AddressBookService::EditAddressEntry(frame::RunContext& run, frame::MainWindowPort& port,
                                          CAddressEntry& entry, bool isNew, const AddressEntryWriter& write) {
    EntryEditor editor = isNew ? EntryEditor::ForNewEntry(addressbook::AddressDefaults(run), write)
                               : EntryEditor::ForEntry(entry, write);
    CMeiboAdd dialog(std::move(editor), run.settings.accounts, run.flags.comboDropped, *run.prompts,
                     run.settings.colorStyle, port.DialogParent());
    dialog.onSaved = [&port] { port.UpdateStatusCounts(); };
    if (frame::RunDialog(*run.prompts, dialog) != QDialog::Accepted)
        return false;
    if (isNew)
        entry = dialog.editor().written();
    return true;
}

bool AddressBookService::EditGroupMember(frame::RunContext& run, frame::MainWindowPort& port,
                                         const std::vector<GroupMember>& members, int row,
                                         GroupMember& member) {
    CMeiboAdd dialog(EntryEditor::ForMember(members, row), run.settings.accounts, run.flags.comboDropped,
                     *run.prompts, run.settings.colorStyle, port.DialogParent());
    if (frame::RunDialog(*run.prompts, dialog) != QDialog::Accepted)
        return false;
    member = members.at(static_cast<size_t>(row));
    member.address = dialog.editor().stored().address;
    member.recipientName = dialog.editor().stored().recipientName;
    return true;
}

bool AddressBookService::EditGroupList(frame::RunContext& run, frame::MainWindowPort& port,
                                       GroupEditRequest& request) {
    CMakeList::Target target;
    target.bookFolder = addressbook::AddressBookPath(run);
    target.defaults = addressbook::AddressDefaults(run);
    switch (request.mode) {
    case GroupEditMode::kRename:
        target.mode = CMakeList::Mode::kChange;
        target.oldPath = request.path;
        target.name = GroupListName(request.path);
        break;
    case GroupEditMode::kFromMail:
        target.mode = CMakeList::Mode::kFromMail;
        target.mail = request.mail;
        target.name = request.suggestedName;
        break;
    case GroupEditMode::kNew:
        target.mode = CMakeList::Mode::kNew;
        target.selectedEntries = [&run, &port] { return SelectedAddressEntries(run, port); };
        break;
    }
    CMakeList dialog(std::move(target), run.settings.accounts, run.flags.comboDropped, *run.prompts,
                     run.settings.colorStyle, port.DialogParent());
    if (frame::RunDialog(*run.prompts, dialog) != QDialog::Accepted)
        return false;
    request.path = dialog.path().string();
    port.UpdateStatusCounts();
    return true;
}

bool AddressBookService::EditGroupMembers(frame::RunContext& run, frame::MainWindowPort& port,
                                          const std::string& path, bool change) {
    CAddressEntry group;
    group.path = path;
    if (!ReadGroupList(group, addressbook::AddressDefaults(run))) {
        run.prompts->ShowMessage(path + " を読み込めませんでした", frame::MessageIcon::Warning);
        return false;
    }
    // The member selected in the group pane, when it shows this list, is the one to change.
    std::string selected;
    if (const store::ListPane* members = port.FindList(store::kGroupListId);
        members && run.view.shownGroupPath == path) {
        const std::vector<int> rows = port.SelectedRows(store::kGroupListId);
        if (!rows.empty())
            selected = members->rows.Cell(rows.front(), kGroupColumnAddress);
    }
    CMailing dialog(GroupMembersEditor(std::move(group), selected, change), *run.prompts,
                    run.settings.colorStyle, port.DialogParent());
    if (frame::RunDialog(*run.prompts, dialog) != QDialog::Accepted)
        return false;
    port.UpdateStatusCounts();
    return true;
}

bool AddressBookService::RunAddressListWindow(frame::RunContext& run, frame::MainWindowPort& port,
                                              AddressWindowResult& result) {
    CToumeiMeibo window(run, port, port.DialogParent());
    window.SetWindowRect(run.settings.pickerRect);
    const int answer = frame::RunDialog(*run.prompts, window);
    run.settings.pickerRect = window.windowRect();
    if (answer != QDialog::Accepted)
        return false;
    result.mode = window.composeMode();
    result.to = window.recipientText();
    result.account = window.sendAccount();
    return true;
}

} // namespace addressbook
