/*
 * Answers the deletion and trash code's requests by passing each one to the area that owns it.
 * Address-book work goes to the address-book functions with the run context and window; the folder
 * dialogs, send items and receive controller are reached through the shared area set; view-history
 * changes go to the steps given at construction or to the window. The host keeps no state beyond
 * these references.
 */
#include "mainwnd/widgets/MainDeleteHost.h"

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StoreAreas.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderDialogsController.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

bool MainDeleteHost::IsGroupPaneActive() {
    // The group pane counts as active only when its list exists, is shown and holds the keyboard
    // focus.
    store::CColorList* group = m_window.ListControl(store::kGroupListId);
    return group && group->isVisible() && group->hasFocus();
}

void MainDeleteHost::DeleteSelectedGroupMembers() {
    addressbook::DeleteSelectedGroupMembers(m_run, m_window);
}

bool MainDeleteHost::DescribeAddressItem(const std::string& path, common::SendItemRecord& record,
                                         int& entryKind) {
    return addressbook::DescribeAddressItem(m_run, path, record, entryKind);
}

void MainDeleteHost::RestoreAddressItem(const std::string& path, bool groupList) {
    addressbook::RestoreAddressItem(m_run, m_window, path, groupList);
}

void MainDeleteHost::ClearGroupPane() {
    addressbook::LoadGroupListFile(m_run, m_window, std::string(), false);
}

std::string MainDeleteHost::ChooseRestoreFolder(const std::vector<store::CopySourceRow>& mails) {
    return m_areas.folderDialogs->ChooseRestoreFolder(mails);
}

// Removing and renaming go through the history steps given at construction, while clearing goes
// straight to the window.
void MainDeleteHost::RemoveViewHistory(const std::string& path) {
    m_history.remove(path);
}

void MainDeleteHost::RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId) {
    m_history.rename(oldPath, newPath, listId);
}

void MainDeleteHost::ClearViewHistory() {
    m_window.ClearViewHistory();
}

void MainDeleteHost::ShowSelectedSendItem(int listId, int row) {
    m_areas.sendItems->ShowSelectedSendItem(listId, row);
}

void MainDeleteHost::ForgetShownSendItem() {
    m_areas.sendItems->ForgetShownSendItem();
}

bool MainDeleteHost::StartDeletionSession(int account, const std::string& statusText, DeletionDone done) {
    return m_areas.receiving->StartDeletionSession(account, statusText, std::move(done));
}

} // namespace mainwnd
