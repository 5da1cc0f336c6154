#pragma once
// What the start and the end of a run need of the mail transport: the start-up clean-up of old
// trash and junk items and the automatic backup of old mail, and the end of the TLS library.
// The clean-up works on copies of the lists' rows and on files only, so it runs on a worker;
// the rows it removed or backed up are handed back for the window to follow.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "store/MailBackup.h"

namespace transport {

// One row of a list as the clean-up sees it.
struct CleanupRow {
    std::string path;     // the row's mail file
    uint32_t flags = 0;   // the row's flag column
    std::string dateText; // the list date the backup files the mail under; empty: no date
};

struct CleanupList {
    int listId = 0;
    bool backupSwitch = false; // the list's own backup switch
    bool trashOrJunk = false;  // rows of deleted items (origin bits) are passed over
    std::vector<CleanupRow> rows;
};

struct CleanupSettings {
    long long now = 0;        // the present time in the minute scale
    int trashDays = 0;        // "AutDelDust"; 0 off
    int junkDays = 0;         // "AutDelSpam"; 0 off
    int backupDays = 0;       // "AutBackup"; 0 off
    bool junkShown = false;   // the junk folder is in the folder tree
    bool backupShown = false; // the backup item is in the folder tree
    bool deleteAfterBackup = false;
    std::filesystem::path backupRoot;
};

struct CleanupActions {
    // A trash mail goes: held for deletion on its server or deleted; true when the file is gone.
    std::function<bool(const std::string& path)> removeTrashMail;
    // Any other file; empty: std::filesystem::remove.
    std::function<bool(const std::string& path)> removeFile;
    // Empty: store::GetFileAgeBase and store::BackupMailFile.
    std::function<long long(const std::string& path, std::time_t& when)> fileAge;
    std::function<store::BackupResult(const std::filesystem::path& root, std::time_t listDate,
                                      const std::string& path)>
        backup;
    // Forces the copies to disk before any backed-up mail is deleted; empty: the run's own sync.
    std::function<bool()> syncCopies;
};

struct CleanupOutcome {
    struct Row {
        int listId = 0;
        std::string path;
    };
    std::vector<Row> removed;  // rows whose files are gone
    std::vector<Row> backedUp; // rows to mark backed up (their files stay)
    bool trashWalked = false;  // the trash was cleaned: the deletion queue is to be run
};

// The clean-up: trash items older than trashDays (deleted drafts, pending, sent and address items
// kept), junk items older than junkDays when the junk folder is shown, then the backup of every
// list of `backupLists` in the order given. `cancel` set ends it between files.
CleanupOutcome AutoDeleteTrashAndJunk(const CleanupSettings& settings, const CleanupList& trash,
                                      const CleanupList& junk, const std::vector<CleanupList>& backupLists,
                                      const CleanupActions& actions,
                                      const std::atomic<bool>* cancel = nullptr);

// The backup of one list: rows older than backupDays with a date are copied into their month
// folder (through `run`, or a run of its own); a failed copy ends the list; an empty backup root
// backs up nothing. With deletion, the list's copies are forced to disk once and a mail is
// deleted only when its copy holds its bytes.
void AutoBackupOldMails(const CleanupSettings& settings, const CleanupList& list,
                        const CleanupActions& actions, CleanupOutcome& outcome,
                        const std::atomic<bool>* cancel = nullptr, store::BackupRun* run = nullptr);

// Releases the TLS library's global state at the end of a run. Does nothing: OpenSSL 1.1 and
// later release theirs at exit.
void TlsLibraryCleanup();

} // namespace transport
