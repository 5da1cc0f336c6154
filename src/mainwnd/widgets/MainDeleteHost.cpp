#include "mainwnd/widgets/MainDeleteHost.h"

#include "addressbook/widgets/AddressBookPanes.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/MailHistoryController.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderDialogsController.h"
#include "store/widgets/SendItemsController.h"

namespace mainwnd {

bool MainDeleteHost::IsGroupPaneActive() {
    store::CColorList* group = m_main.ListControl(store::kGroupListId);
    return group && group->isVisible() && group->hasFocus();
}

void MainDeleteHost::DeleteSelectedGroupMembers() {
    addressbook::DeleteSelectedGroupMembers(m_main.m_run, m_main);
}

bool MainDeleteHost::DescribeAddressItem(const std::string& path, common::SendItemRecord& record,
                                         int& entryKind) {
    return addressbook::DescribeAddressItem(m_main.m_run, path, record, entryKind);
}

void MainDeleteHost::RestoreAddressItem(const std::string& path, bool groupList) {
    addressbook::RestoreAddressItem(m_main.m_run, m_main, path, groupList);
}

void MainDeleteHost::ClearGroupPane() {
    addressbook::LoadGroupListFile(m_main.m_run, m_main, std::string(), false);
}

std::string MainDeleteHost::ChooseRestoreFolder(const std::vector<store::CopySourceRow>& mails) {
    return m_main.areas().folderDialogs.ChooseRestoreFolder(mails);
}

void MainDeleteHost::RemoveViewHistory(const std::string& path) {
    m_main.m_history->RemoveViewHistory(path);
}

void MainDeleteHost::RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId) {
    m_main.m_history->RenameViewHistory(oldPath, newPath, listId);
}

void MainDeleteHost::ClearViewHistory() {
    m_main.m_history->ClearViewHistory();
}

void MainDeleteHost::ShowSelectedSendItem(int listId, int row) {
    m_main.m_sendItems->ShowSelectedSendItem(listId, row);
}

void MainDeleteHost::ForgetShownSendItem() {
    m_main.m_sendItems->ForgetShownSendItem();
}

bool MainDeleteHost::StartDeletionSession(int account, const std::string& statusText, DeletionDone done) {
    return m_main.m_receive->StartDeletionSession(account, statusText, std::move(done));
}

} // namespace mainwnd
