#include "transport/StartupSeams.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "common/MailDate.h"
#include "store/MailState.h"

namespace fs = std::filesystem;

namespace transport {

namespace {

constexpr long long kMinutesPerDay = 1440;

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
    return age != 0 && settings.now - age > days * kMinutesPerDay;
}

} // namespace

void AutoBackupOldMails(const CleanupSettings& settings, const CleanupList& list,
                        const CleanupActions& actions, CleanupOutcome& outcome,
                        const std::atomic<bool>* cancel) {
    if (!settings.backupShown || !list.backupSwitch)
        return;
    std::set<std::string> gone;
    for (const CleanupOutcome::Row& row : outcome.removed) {
        if (row.listId == list.listId)
            gone.insert(row.path);
    }
    for (auto it = list.rows.rbegin(); it != list.rows.rend() && !Cancelled(cancel); ++it) {
        if (it->path.empty() || gone.count(it->path) ||
            !OlderThan(settings, actions, it->path, settings.backupDays))
            continue;
        if (list.trashOrJunk && (it->flags & store::kItemOriginMask))
            continue;
        if (it->dateText.empty())
            continue;
        const std::time_t date = common::ParseListDate(it->dateText);
        const store::BackupResult result = actions.backup
                                               ? actions.backup(settings.backupRoot, date, it->path)
                                               : store::BackupMailFile(settings.backupRoot, date, it->path);
        if (result == store::BackupResult::kFailed)
            return;
        if (!settings.deleteAfterBackup)
            outcome.backedUp.push_back({list.listId, it->path});
        else if (RemoveFile(actions, it->path))
            outcome.removed.push_back({list.listId, it->path});
    }
}

CleanupOutcome AutoDeleteTrashAndJunk(const CleanupSettings& settings, const CleanupList& trash,
                                      const CleanupList& junk, const std::vector<CleanupList>& backupLists,
                                      const CleanupActions& actions, const std::atomic<bool>* cancel) {
    CleanupOutcome outcome;
    if (settings.trashDays != 0 && actions.removeTrashMail) {
        outcome.trashWalked = true;
        for (auto it = trash.rows.rbegin(); it != trash.rows.rend() && !Cancelled(cancel); ++it) {
            if ((it->flags & store::kItemOriginMask) || it->path.empty())
                continue;
            if (OlderThan(settings, actions, it->path, settings.trashDays) &&
                actions.removeTrashMail(it->path))
                outcome.removed.push_back({trash.listId, it->path});
        }
    }
    if (settings.junkDays != 0 && settings.junkShown) {
        for (auto it = junk.rows.rbegin(); it != junk.rows.rend() && !Cancelled(cancel); ++it) {
            if (!it->path.empty() && OlderThan(settings, actions, it->path, settings.junkDays) &&
                RemoveFile(actions, it->path))
                outcome.removed.push_back({junk.listId, it->path});
        }
    }
    if (settings.backupDays != 0 && settings.backupShown) {
        for (const CleanupList& list : backupLists)
            AutoBackupOldMails(settings, list, actions, outcome, cancel);
    }
    return outcome;
}

void TlsLibraryCleanup() {}

} // namespace transport
