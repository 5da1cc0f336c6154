/*
 * Fills the backup list pane with the rows of one month folder. Before switching folders, it
 * writes back the rows of the folder shown before. OpenBackupFolder keeps the rows, loads the
 * folder's list file, or lists the folder's mail files and writes a new list file. BackupViewState
 * remembers the last list file loaded, so opening the same folder again leaves the rows alone.
 * OpenBackupSubfolder only joins a name onto the backup root and passes it on.
 */
#include "settings/BackupListView.h"

#include <system_error>

#include "store/FolderListing.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"

namespace fs = std::filesystem;

namespace settings {

BackupViewOpen OpenBackupFolder(store::ListSet& lists, const common::AccountTable& accounts,
                                const common::SecretBox& box, const fs::path& folder,
                                BackupViewState& state) {
    // Precondition: the backup list is among `lists`, since the pane is used straight from
    // FindList.
    store::ListPane& pane = *lists.FindList(store::kBackupListId);
    // One error code serves every query below; a query that fails answers false, as if the file
    // were missing.
    std::error_code ec;
    // The shown month's rows go back into its list file, unless a backup dropped that file
    // meanwhile: the rows shown then lack the new copies, and the next opening rebuilds them.
    const bool otherFolder = fs::path(pane.backupSubfolder) != folder;
    // An empty subfolder means nothing was shown yet, so there is nothing to write back.
    if (!pane.backupSubfolder.empty() && otherFolder &&
        fs::is_regular_file(fs::path(pane.backupSubfolder) / store::kListFileName, ec))
        SaveListFile(lists, store::kBackupListId, {}, box);
    // Set before loading or listing, so the pane names the new folder during both.
    pane.backupSubfolder = folder.string();
    const fs::path listFile = folder / store::kListFileName;
    BackupViewOpen done = BackupViewOpen::kKept;
    if (fs::is_regular_file(listFile, ec)) {
        // Another part (the search) may have shown another month meanwhile.
        if (listFile != state.lastLoadedListFile || otherFolder) {
            pane.rows.Clear();
            LoadListFile(lists, store::kBackupListId, accounts, box);
            done = BackupViewOpen::kLoaded;
        }
    } else {
        pane.rows.Clear();
        store::FolderListingOptions options;
        options.row = MakeMailRowContext(lists, accounts);
        store::ListFolderMails(folder, pane, options);
        // Marked loaded and modified so that the save below writes the freshly listed rows.
        pane.rows.loaded = true;
        pane.rows.modified = true;
        SaveListFile(lists, store::kBackupListId, {}, box);
        done = BackupViewOpen::kRebuilt;
    }
    // Recorded on every path, kKept included.
    state.lastLoadedListFile = listFile;
    return done;
}

BackupViewOpen OpenBackupSubfolder(store::ListSet& lists, const common::AccountTable& accounts,
                                   const common::SecretBox& box, const std::string& name,
                                   BackupViewState& state) {
    // Without a backup root nothing is touched.
    if (lists.paths().backupFolder.empty())
        return BackupViewOpen::kKept;
    return OpenBackupFolder(lists, accounts, box, fs::path(lists.paths().backupFolder) / name, state);
}

} // namespace settings
