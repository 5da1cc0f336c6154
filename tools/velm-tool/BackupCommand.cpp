// velm-tool backup: the mail backup of the main window's commands without a window, over the lists
// the program has after its start: every folder with its backup switch on (or one list), copied
// into the backup folder's year and month folders, the mails then marked backed up or deleted.
// The list files of the lists it changed are written.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "WriteLock.h"
#include "common/AppSettings.h"
#include "settings/BackupLists.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/PaneSettings.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// Flags come before or after the single DATA_DIR. A bad option, count or path exits 2. A missing
// lock, backup folder or list, or a stopped backup, exits 1.
constexpr const char* kUsage = "usage: velm-tool backup [--delete] [--list ID] [--timing] DATA_DIR\n";

// Options may be given in any order around DATA_DIR. Each flag is checked on its own, so a
// repeated flag is accepted and a repeated "--list" keeps the last id.
int RunBackup(const Arguments& args) {
    bool deleteAfter = false;
    bool timing = false;
    std::optional<int> listId;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--delete") {
            deleteAfter = true;
        } else if (args[i] == "--timing") {
            timing = true;
        } else if (args[i] == "--list" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            int id = 0;
            // The whole text must be a decimal number. For example, "12x" stops at "x", end falls
            // short of the text's end, and it is refused.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
            if (error != std::errc() || end != text.data() + text.size()) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            listId = id;
        } else if (args[i].starts_with("--")) {
            std::fputs(kUsage, stderr);
            return 2;
        } else {
            positional.push_back(args[i]);
        }
    }
    std::error_code ec;
    // The error_code form makes a path that cannot be examined count as no folder instead of
    // throwing.
    if (positional.size() != 1 || !fs::is_directory(positional[0], ec)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The lock is kept in a local, so it lasts until RunBackup returns.
    const auto writeLock = LockForWriting(positional[0]);
    if (!writeLock)
        return 1;
    DataStore data(positional[0]);
    const fs::path root = common::ResolveBackupFolder(data.settings.backupFolder, data.folder);
    if (root.empty()) {
        std::fputs("no backup folder is set\n", stderr);
        return 1;
    }
    store::ListSet lists;
    LoadStartLists(data, lists);
    // The trash and junk lists get their pane settings loaded besides what LoadStartLists loads.
    // Both panes are dereferenced directly.
    for (const int special : {store::kTrashListId, store::kJunkListId})
        store::LoadPaneSettings(*lists.FindList(special), lists, data.settings.accounts, data.secrets);

    std::vector<int> ids;
    if (listId) {
        const store::ListPane* pane = lists.FindList(*listId);
        // A pane found under another id does not count: the id it holds must equal the one asked
        // for.
        if (!pane || pane->listId != *listId) {
            std::fprintf(stderr, "no list %d\n", *listId);
            return 1;
        }
        ids.push_back(*listId);
    } else {
        // Without "--list", the lists backed up are the ids PrepareBackupAll returns.
        ids = settings::PrepareBackupAll(lists, data.secrets);
    }
    std::vector<settings::BackupListSource> sources;
    // Each list is turned into a source before BackupLists runs. BackupLists is given only these
    // sources and the root.
    for (const int id : ids)
        sources.push_back(settings::SnapshotBackupList(lists, data.settings.accounts, id));
    settings::BackupOptions options;
    options.deleteAfterBackup = deleteAfter;
    // The clock starts after the lists are loaded, so "--timing" covers BackupLists alone.
    const auto start = std::chrono::steady_clock::now();
    const settings::BackupOutcome outcome = settings::BackupLists(root, sources, options);
    if (timing)
        std::fprintf(stderr, "backup %.3f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

    store::MailFlagsContext context;
    // ApplyBackupOutcome returns how many rows it did not mark, and these are taken from the
    // printed count. For example, 10 rows to mark with 2 unmarked prints "marked 8".
    const int unmarked = settings::ApplyBackupOutcome(lists, data.settings.accounts, outcome, context);
    int marked = 0, deleted = 0;
    for (const settings::BackupListOutcome& list : outcome.lists) {
        marked += static_cast<int>(list.markRows.size());
        deleted += static_cast<int>(list.deletedRows.size());
        // Every list in the outcome has its list file written. Whatever the save returns, the exit
        // code does not depend on it.
        store::SaveListFile(lists, list.listId, {}, data.secrets);
    }
    std::printf("lists %zu\nrows %d\ncopied %d\nalready %d\nmarked %d\ndeleted %d\n", ids.size(),
                outcome.total, outcome.copies, outcome.alreadyThere, marked - unmarked, deleted);
    // The counts are printed before this check, so a stopped backup still reports what it did.
    if (outcome.stopped) {
        std::fputs("the backup stopped: a mail could not be copied into its month folder\n", stderr);
        return 1;
    }
    return 0;
}

// The help text and RunBackup are registered under the name "backup".
const Command kBackup{"backup",
                      "backup [--delete] [--list ID] [--timing] DATA_DIR   back up the folders whose backup "
                      "switch is on (or list ID) into the backup folder; print the counts; --timing prints "
                      "the seconds of the backup itself (lists loaded) on standard error",
                      RunBackup};

} // namespace
} // namespace tool
