/*
 * Maps list ids and panes to the path of their settings file, and loads and saves a pane's
 * FolderSettings there. A folder pane uses "custom.txt" in its own folder; the fixed lists use a
 * folder or file under the mail root, or the roster, backup or mirror folder from StorePaths.
 * Saving runs either at once or in two steps. TakePaneSettings records the file, the settings with
 * the live column widths, and the file's generation; WritePaneSettings later writes only while
 * that generation still holds.
 */
#include "store/PaneSettings.h"

#include "common/DataFolder.h"
#include "store/FolderSettings.h"
#include "store/ListRebuildColumns.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// "custom.txt" in a folder that may not be known yet; never one at the top of the file system.
fs::path SettingsIn(const fs::path& folder) {
    return folder.empty() ? fs::path() : folder / kFolderSettingsFileName;
}

} // namespace

fs::path GetFolderCustomPath(const ListSet& lists, int listId) {
    const StorePaths& paths = lists.paths();
    const fs::path& root = paths.mailRoot;
    if (IsFolderListId(listId)) {
        const ListPane* pane = lists.FindFolderList(listId);
        // A free folder entry gives an empty path, so nothing is read from or written to a folder
        // the entry no longer owns.
        return pane && pane->inUse ? SettingsIn(pane->folderPath) : fs::path();
    }
    // This check comes before the switch, so while the mail root is unknown every other id gets an
    // empty path, the roster, backup and mirror ids included.
    if (root.empty())
        return {};
    switch (listId) {
    case kTrashListId:
        return root / common::kDustFolder / kFolderSettingsFileName;
    case kJunkListId:
        return root / common::kSpamFolder / kFolderSettingsFileName;
    case kDraftsListId:
        return root / common::kYsndFolder / kFolderSettingsFileName;
    case kSentListId:
        return root / common::kSendFolder / kFolderSettingsFileName;
    case kPendingListId:
        return root / common::kResvFolder / kFolderSettingsFileName;
    case kJunkSenderListId:
        return root / kJunkSenderSettingsFileName;
    case kAddressListId:
        return root / kAddressSettingsFileName;
    case kGroupListId:
        return root / kGroupSettingsFileName;
    case kBroadcastRosterListId:
    case kBroadcastBoxListId:
        return SettingsIn(paths.rosterFolder);
    case kBackupListId:
        return SettingsIn(paths.backupFolder);
    case kOtherProgramsListId:
        return SettingsIn(paths.otherMirrorRoot);
    default:
        return {};
    }
}

fs::path PaneSettingsFile(const ListSet& lists, const ListPane& pane) {
    // The pane's own folder: a lookup by id would give a free entry the first folder's file.
    if (IsFolderListId(pane.listId))
        return pane.inUse ? SettingsIn(pane.folderPath) : fs::path();
    return GetFolderCustomPath(lists, pane.listId);
}

bool LoadPaneSettings(ListPane& pane, const ListSet& lists, const common::AccountTable& accounts,
                      const common::SecretBox& box, const fs::path& path) {
    const fs::path file = path.empty() ? PaneSettingsFile(lists, pane) : path;
    // The saved widths go onto the columns only after a successful read; when the read fails, the
    // pane keeps its present settings and widths.
    const bool read = LoadFolderSettings(file, pane.settings, box);
    if (read)
        ApplySavedColumnWidths(pane);
    // This runs whether or not a file was read. The index check guards the account lookup. The
    // top-level receive folder (nestingLevel 0) is always given the account's name, even when its
    // file named another server. A sub-folder takes the name only when its reply server is empty.
    if (IsFolderListId(pane.listId) && pane.accountIndex < common::kAccountCount) {
        const std::string& accountName = accounts[pane.accountIndex].identName;
        const bool topReceiveFolder = pane.folderKind == kFolderAccountReceive && pane.nestingLevel == 0;
        if (topReceiveFolder || pane.settings.replyServer.empty())
            pane.settings.replyServer = accountName;
    }
    return read;
}

bool SavePaneSettings(const ListPane& pane, const ListSet& lists, const common::SecretBox& box) {
    const PaneSettingsWrite now = TakePaneSettings(pane, lists);
    return SaveFolderSettings(now.file, now.settings, box);
}

PaneSettingsWrite TakePaneSettings(const ListPane& pane, const ListSet& lists) {
    PaneSettingsWrite taken{PaneSettingsFile(lists, pane), pane.settings, 0};
    // The generation is taken together with the settings, so a save that happens after this moment
    // makes WritePaneSettings leave the newer file alone.
    taken.generation = FolderSettingsGeneration(taken.file);
    // The widths as the list shows them now.
    if (pane.columns.Count() != 0)
        CaptureColumnWidths(pane, taken.settings);
    return taken;
}

bool WritePaneSettings(const PaneSettingsWrite& taken, const common::SecretBox& box) {
    return SaveFolderSettingsTakenAt(taken.file, taken.settings, box, taken.generation);
}

} // namespace store
