#pragma once
// The backup of whole lists: which lists "back up all" walks and in what order, a snapshot of
// their rows that a worker can back up without touching the panes, the copy and deletion walk
// itself, and its outcome put back on the panes (backed-up marks, deleted rows).

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/ListSet.h"
#include "store/MailFlagsUpdate.h"

namespace settings {

struct BackupRowSource {
    std::string path;     // the mail file
    std::string dateText; // the list-form date the row is filed by; empty: the row above's
};

struct BackupListSource {
    int listId = 0;
    std::vector<BackupRowSource> rows;
};

// The date a row is filed by: the deletion date in the trash and the junk list, else the sent
// date, the other date column of the list where that one is hidden; "" without either.
std::string BackupRowDate(const store::ListPane& pane, int row);

// A row of the backup dialog's choice list: a folder, the trash or the junk list.
struct BackupChoice {
    int listId = 0;
    std::string name; // the folder's indent in blanks, then its display name
    std::string folderPath;
    bool on = false; // its backup switch
};

// The choice list: the receive folders by ordinal up to the first folder that is not one, the
// trash and the junk list, then the user folders up to the first without a name.
std::vector<BackupChoice> BackupChoices(const store::ListSet& lists);

// Writes each choice's switch into its list's settings and saves that list's settings file.
// Answers the number of settings files that could not be written.
int SaveBackupSwitches(store::ListSet& lists, const common::SecretBox& box,
                       const std::vector<BackupChoice>& choices);

// The rows of list `listId` as the backup walks them; no rows for a list that does not exist.
BackupListSource SnapshotBackupList(const store::ListSet& lists, const common::AccountTable& accounts,
                                    int listId);

// The lists "back up all" walks, in its order: the in-use receive folders by ordinal, the trash,
// the junk list, then the user folders up to the first free ordinal; each only with its backup
// switch on. Filters are taken off the receive folders among them first (their hidden rows are
// backed up too); the other lists back up the rows they show.
std::vector<int> PrepareBackupAll(store::ListSet& lists, const common::SecretBox& box);

struct BackupListOutcome {
    int listId = 0;
    std::vector<int> markRows;    // backed up and kept: they get the backed-up mark
    std::vector<int> deletedRows; // their files are gone, ascending
    // The files of those rows as the snapshot had them, so the rows are found again when the
    // list changed while the backup ran.
    std::vector<std::string> markPaths, deletedPaths;
};

struct BackupOutcome {
    std::vector<BackupListOutcome> lists;
    int total = 0;        // rows of every list
    int copies = 0;       // files copied
    int alreadyThere = 0; // rows whose equal copy was there
    bool stopped = false; // a mail could not be backed up: the walk ended there
    bool cancelled = false;
};

struct BackupOptions {
    bool deleteAfterBackup = false;
    // Told the rows gone through and the total, after every row.
    std::function<void(int done, int total)> progress;
    const std::atomic<bool>* cancel = nullptr;
    // Mails deleted together after one forced write of their copies.
    int deleteBatch = 512;
};

// Backs up the rows of `lists` in order into `backupRoot`: each row by BackupRun::BackupMailFile,
// dated by its date text or, when that is empty, by the last dated row above it. Without deletion
// every backed-up row is to be marked; with it the mail is deleted, but only once its copy is on
// disk (one sync for a batch) and holds the mail's bytes. A failed mail stops the walk; what was
// copied stays and the batch waiting for deletion is still deleted.
BackupOutcome BackupLists(const std::filesystem::path& backupRoot, const std::vector<BackupListSource>& lists,
                          const BackupOptions& options);

// Puts an outcome on the panes: the marked rows' files renamed with the backed-up digit, the
// deleted rows removed; a row that no longer shows its snapshot's file is looked up by the file.
// Answers the number of rows that could not be marked.
int ApplyBackupOutcome(store::ListSet& lists, const common::AccountTable& accounts,
                       const BackupOutcome& outcome, const store::MailFlagsContext& context);

} // namespace settings
