#pragma once
// The trash: mails moved into it, rows of deleted items, restoring rows, the queue of mails to
// delete on their servers and the start's clean-up of old trash, junk and mail.

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "frame/CommandTable.h"
#include "platform/BackgroundJob.h"
#include "store/DeletionQueue.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/DeleteHost.h"
#include "transport/StartupSeams.h"

class QObject;

namespace common {
struct CMailHeader;
struct SendItemRecord;
} // namespace common

namespace frame {
class FolderTreePort;
class LayoutPort;
class ListRowsPort;
class StatusPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class TrashController : public frame::CommandOwner {
public:
    // `jobOwner` receives the end of the start-up clean-up's job (the window).
    TrashController(frame::RunContext& run, frame::ListRowsPort& rows, frame::StatusPort& status,
                    frame::FolderTreePort& tree, frame::LayoutPort& layout, DeleteHost& host,
                    QObject& jobOwner);
    ~TrashController() override;

    void RegisterCommands(frame::CommandTable& table) override;

    // A mail of a folder into the trash: a mail of an outside folder stays and is hidden, any
    // other moves to the trash mirror (a free name when one is taken); a sorted trash row is
    // added from `header`, whose path follows the file. False when the file is missing or could
    // not be moved (it stays with its row).
    bool MoveMailFileToTrash(const std::string& path, common::CMailHeader& header);
    // A trash row for a deleted item (a record of drafts, sent or pending; an address-list item
    // of `entryKind`); the new row, -1 without a record file name.
    int AddTrashItemRow(const common::SendItemRecord& record, int originListId, int entryKind, bool sorted);
    // Deletes a file of a list after finding it under its expected name; a file that cannot be
    // found shows the inconsistency message. True when the file was deleted.
    bool DeleteCheckedFile(const std::string& path);
    // A trash row of a deleted item deleted for good (its record, or its file hidden again).
    bool DeleteTrashItemRow(int row, uint32_t flags, const std::string& path);
    void OnRestoreFromTrash(); // 1040

    // Mode 0 starts a deletion (held mails of earlier runs stay queued); mode 1 deletes a trash
    // mail for good, holding it until its server deleted it when its account asks for that;
    // mode 2 runs the queue, one session per account on the receive worker, one after another
    // (the accounts not yet visited join a run in hand). Mode 1 answers whether the mail left
    // the trash, the others true.
    bool QueueServerDeletion(const std::string& path, int mode);
    // True while the queue's sessions run.
    bool IsDeletingOnServers() const { return m_deletionSessionRunning; }
    // Reads the queue an earlier run left in the data folder; once, before a receive can run.
    DeletionQueue& LoadDeletionQueue();
    DeletionQueue& deletionQueue() { return *m_deletionQueue; }

    // Deletes old trash and junk items and backs up old mail on a worker; the rows follow on
    // the window's thread, then the trash's mails queued for their servers are deleted there.
    void AutoDeleteTrashAndJunk();
    // A clean-up under way stops and reports nothing.
    void StopCleanup() { m_cleanupJob.Stop(); }

    // The progress bar of a long deletion, in place of the status line's right part.
    void BeginDeleteProgress(bool show);
    void StepDeleteProgress(int done, int rows);
    void EndDeleteProgress();
    void ShowDeleteMessage(const std::string& text, bool warning);

    // How records are read and written in this data folder.
    SendItemFileEnv SendItemEnv() const;

private:
    // A trash or junk row of a mail whose own folder no longer exists, so that its restore needs
    // a folder chosen by the user.
    bool IsHomelessMail(const std::string& path, uint32_t flags) const;
    // Starts the next waiting account's session; none left, or none could start: the run ends.
    void RunNextDeletionSession();
    void OnDeletionSessionEnded(int account, const DeletionReceipt& receipt);
    transport::CleanupList CleanupListOf(int listId, bool trashOrJunk) const;
    void FinishStartupCleanup(const transport::CleanupOutcome& outcome);

    frame::RunContext& m_run;
    frame::ListRowsPort& m_rows;
    frame::StatusPort& m_status;
    frame::FolderTreePort& m_tree;
    frame::LayoutPort& m_layout;
    QObject& m_jobOwner;
    DeleteHost& m_host;
    std::unique_ptr<DeletionQueue> m_deletionQueue;
    std::deque<int> m_deletionAccounts; // the accounts the queue's run has still to visit
    bool m_deletionSessionRunning = false;
    bool m_deleteProgressOn = false;
    platform::BackgroundJob m_cleanupJob; // stopped with the controller: a cancelled clean-up reports nothing
};

} // namespace store
