/*
 * Runs the start-up clean-up on copies of list rows. AutoDeleteTrashAndJunk removes old trash rows
 * through removeTrashMail and old junk files, then backs up each backup list through
 * AutoBackupOldMails with one shared BackupRun. Each action set in CleanupActions replaces the
 * matching default file operation. Everything removed or backed up is recorded in one
 * CleanupOutcome. The backup reads outcome.removed to skip files already deleted, so the trash and
 * junk passes must come first. The cancel flag is checked before each row.
 */
#include "transport/StartupSeams.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "common/MailDate.h"
#include "store/MailState.h"

namespace fs = std::filesystem;

namespace transport {

namespace {

constexpr long long kMinutesPerDay = 1440;

// A null pointer means the run cannot be cancelled.
bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel && cancel->load();
}

long long FileAge(const CleanupActions& actions, const std::string& path, std::time_t& when) {
    return actions.fileAge ? actions.fileAge(path, when) : store::GetFileAgeBase(path, when);
}

bool RemoveFile(const CleanupActions& actions, const std::string& path) {
    if (actions.removeFile)
        return actions.removeFile(path);
    std::error_code ec;
    return fs::remove(path, ec);
}

// True when the file is older than `days` days; a file that cannot be read (age 0) never is.
bool OlderThan(const CleanupSettings& settings, const CleanupActions& actions, const std::string& path,
               int days) {
    std::time_t when = 0;
    const long long age = FileAge(actions, path, when);
    // The file time and now are both in minutes. With backupDays 30 the limit is 43200: now
    // 1000000 and a file at 950000 differ by 50000, so the file counts as older.
    return age != 0 && settings.now - age > days * kMinutesPerDay;
}

} // namespace

void AutoBackupOldMails(const CleanupSettings& settings, const CleanupList& list,
                        const CleanupActions& actions, CleanupOutcome& outcome,
                        const std::atomic<bool>* cancel, store::BackupRun* run) {
    // An empty backup folder would put the year folders wherever the program was started.
    if (!settings.backupShown || !list.backupSwitch || settings.backupRoot.empty())
        return;
    // The run of its own is made only when the caller passed none, and it lives until this
    // function returns.
    std::optional<store::BackupRun> ownRun;
    if (!run)
        run = &ownRun.emplace(settings.backupRoot);
    // Rows this run already removed from this list are skipped, since their files are gone.
    std::set<std::string> gone;
    for (const CleanupOutcome::Row& row : outcome.removed) {
        if (row.listId == list.listId)
            gone.insert(row.path);
    }
    // Mails to delete once their copies are on disk: the mail and its copy (empty when the copy
    // was made by an injected action, which answers for it).
    std::vector<std::pair<std::string, fs::path>> pending;
    // Rows are walked from last to first. A cancel stops the walk, but copies already made and
    // queued still go through the sync and deletion below.
    for (auto it = list.rows.rbegin(); it != list.rows.rend() && !Cancelled(cancel); ++it) {
        if (it->path.empty() || gone.count(it->path) ||
            !OlderThan(settings, actions, it->path, settings.backupDays))
            continue;
        // In a trash or junk list, rows with origin bits are never backed up.
        if (list.trashOrJunk && (it->flags & store::kItemOriginMask))
            continue;
        if (it->dateText.empty())
            continue;
        const std::time_t date = common::ParseListDate(it->dateText);
        const store::BackupResult result = actions.backup
                                               ? actions.backup(settings.backupRoot, date, it->path)
                                               : run->BackupMailFile(date, it->path);
        // A failed copy ends this list. Rows copied before it are still handled below.
        if (result == store::BackupResult::kFailed)
            break;
        // Without deletion the row is reported as backed up. With deletion it is reported only
        // once its file is removed.
        if (!settings.deleteAfterBackup)
            outcome.backedUp.push_back({list.listId, it->path});
        else
            pending.emplace_back(it->path, actions.backup ? fs::path() : run->LastCopy());
    }
    if (pending.empty())
        return;
    // One forced write for the list's copies; a mail goes only when its copy reads back equal.
    if (!(actions.syncCopies ? actions.syncCopies() : run->SyncCopies()))
        return;
    for (const auto& [path, copy] : pending) {
        // An empty copy path, from an injected backup, skips the byte comparison.
        if ((copy.empty() || store::SameFileBytes(path, copy)) && RemoveFile(actions, path))
            outcome.removed.push_back({list.listId, path});
    }
}

CleanupOutcome AutoDeleteTrashAndJunk(const CleanupSettings& settings, const CleanupList& trash,
                                      const CleanupList& junk, const std::vector<CleanupList>& backupLists,
                                      const CleanupActions& actions, const std::atomic<bool>* cancel) {
    CleanupOutcome outcome;
    // Trash is walked only when both the days and removeTrashMail are set. trashWalked is set even
    // if nothing turns out old enough.
    if (settings.trashDays != 0 && actions.removeTrashMail) {
        outcome.trashWalked = true;
        for (auto it = trash.rows.rbegin(); it != trash.rows.rend() && !Cancelled(cancel); ++it) {
            // Trash rows with origin bits, and rows without a file, are never removed.
            if ((it->flags & store::kItemOriginMask) || it->path.empty())
                continue;
            if (OlderThan(settings, actions, it->path, settings.trashDays) &&
                actions.removeTrashMail(it->path))
                outcome.removed.push_back({trash.listId, it->path});
        }
    }
    // Junk is cleaned only while the junk folder is shown.
    if (settings.junkDays != 0 && settings.junkShown) {
        for (auto it = junk.rows.rbegin(); it != junk.rows.rend() && !Cancelled(cancel); ++it) {
            if (!it->path.empty() && OlderThan(settings, actions, it->path, settings.junkDays) &&
                RemoveFile(actions, it->path))
                outcome.removed.push_back({junk.listId, it->path});
        }
    }
    // One BackupRun serves every list so the copies share its state. DropMonthLists runs once,
    // after the last list.
    if (settings.backupDays != 0 && settings.backupShown && !settings.backupRoot.empty()) {
        store::BackupRun run(settings.backupRoot);
        for (const CleanupList& list : backupLists)
            AutoBackupOldMails(settings, list, actions, outcome, cancel, &run);
        run.DropMonthLists();
    }
    return outcome;
}

// The body is empty.
void TlsLibraryCleanup() {}

} // namespace transport
