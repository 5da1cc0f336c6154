/*
 * Passes the deletion code's requests on to the main window. Group-pane, address-item and
 * view-history calls go straight to it, and the send-item view goes to its send-items controller.
 * ReceiveForDeletion runs one account's receive inside a deletion session and reports what that
 * session committed and walked.
 */
#include "mainwnd/MainDeleteHost.h"

#include "mainwnd/CMain.h"
#include "mainwnd/MainReceiveSeams.h"
#include "store/widgets/SendItemsController.h"
#include "transport/ReceiveRun.h"

namespace mainwnd {

bool MainDeleteHost::IsGroupPaneActive() {
    return m_main.IsGroupPaneActive();
}

void MainDeleteHost::DeleteSelectedGroupMembers() {
    m_main.DeleteSelectedGroupMembers();
}

bool MainDeleteHost::DescribeAddressItem(const std::string& path, common::SendItemRecord& record,
                                         int& entryKind) {
    return m_main.DescribeAddressItem(path, record, entryKind);
}

void MainDeleteHost::RestoreAddressItem(const std::string& path, bool groupList) {
    m_main.RestoreAddressItem(path, groupList);
}

void MainDeleteHost::ClearGroupPane() {
    // Loading an empty path is how the group pane is cleared.
    m_main.LoadGroupListFile(std::string(), false);
}

void MainDeleteHost::RemoveViewHistory(const std::string& path) {
    m_main.RemoveViewHistory(path);
}

void MainDeleteHost::RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId) {
    m_main.RenameViewHistory(oldPath, newPath, listId);
}

void MainDeleteHost::ClearViewHistory() {
    m_main.ClearViewHistory();
}

void MainDeleteHost::ShowSelectedSendItem(int listId, int row) {
    m_main.m_sendItems->ShowSelectedSendItem(listId, row);
}

void MainDeleteHost::ForgetShownSendItem() {
    m_main.m_sendItems->ForgetShownSendItem();
}

std::optional<store::DeletionReceipt> MainDeleteHost::ReceiveForDeletion(int account,
                                                                         const std::string& statusText) {
    RunFlags& flags = m_main.m_run.flags;
    transport::ReceiveRunner* runner = m_main.m_receiveRunner.get();
    MainReceiveSeams* seams = m_main.m_receiveSeams.get();
    // Returns nothing when there is no runner or ClaimReceive refuses the busy flag, and then
    // nothing is changed.
    if (!runner || !transport::ClaimReceive(flags.receiveBusy))
        return std::nullopt;
    // The switches are off for the deletion run and back on afterwards; the receipt is read from
    // the seams before the session ends.
    runner->SetSwitches(false, false);
    seams->BeginDeletionSession(account);
    m_main.SetStatusLine(statusText);
    flags.receiveCancelState = 0;
    runner->ReceiveAccount(account, false);
    store::DeletionReceipt receipt;
    receipt.committed = seams->committed();
    receipt.listingWalked = seams->listingWalked();
    seams->EndDeletionSession();
    runner->SetSwitches(true, true);
    // The busy flag and the status line are reset here by hand after the run.
    flags.receiveBusy = 0;
    m_main.SetStatusLine("");
    return receipt;
}

} // namespace mainwnd
