#pragma once
// What deleting and the trash need of the window's other areas: the address book's files and
// group pane, the viewing history, the shown send item, and a server-deletion session of the
// receive run.

#include <functional>
#include <string>
#include <vector>

#include "store/CopyTargetRows.h"

namespace common {
struct SendItemRecord;
}

namespace store {

// What a server-deletion session left behind.
struct DeletionReceipt {
    bool committed = false;     // the server took the deletions
    bool listingWalked = false; // the server's listing was read to its end
    bool cancelled = false;     // the user stopped it (or the window closes)
};

class DeleteHost {
public:
    virtual ~DeleteHost() = default;

    // The group pane has the focus; its selected members deleted from the group file.
    virtual bool IsGroupPaneActive() = 0;
    virtual void DeleteSelectedGroupMembers() = 0;
    // The trash record of an address-book file and its entry kind; false for a group list.
    virtual bool DescribeAddressItem(const std::string& path, common::SendItemRecord& record,
                                     int& entryKind) = 0;
    // A file taken back from the trash shown again in the address list.
    virtual void RestoreAddressItem(const std::string& path, bool groupList) = 0;
    virtual void ClearGroupPane() = 0;

    // The viewing history of shown mails follows a mail that went or moved.
    virtual void RemoveViewHistory(const std::string& path) = 0;
    virtual void RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId) = 0;
    virtual void ClearViewHistory() = 0;

    virtual void ShowSelectedSendItem(int listId, int row) = 0;
    // No send item is shown any more.
    virtual void ForgetShownSendItem() = 0;

    // The folder that trash mails whose own folder is gone are restored into, chosen by the user;
    // empty when none was chosen.
    virtual std::string ChooseRestoreFolder(const std::vector<CopySourceRow>& mails) = 0;

    // Starts a server-deletion session of `account` on the receive worker, with `statusText` on
    // the status line; `done` gets what it left, later, on the window's thread. False (and `done`
    // never called) when a receive is under way or none can start any more.
    using DeletionDone = std::function<void(const DeletionReceipt& receipt)>;
    virtual bool StartDeletionSession(int account, const std::string& statusText, DeletionDone done) = 0;
};

} // namespace store
