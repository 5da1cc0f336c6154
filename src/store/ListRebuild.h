#pragma once
// Rebuilding the main window's lists from what lies on disk: every mail folder from its mail
// files, the trash from the folders' mirrors below "Dust" and the hidden deleted items, the junk
// list from "Spam", the address and send-item lists and the other mail program through hooks,
// and the backup months. No window: the main window runs it on a worker thread and gets each
// rebuilt list back through a callback, to swap in on its own thread. While it runs the caller
// changes neither the folder table nor any pane's columns or settings (its busy flag); the
// rebuild reads those and never a pane's rows.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "store/ListPane.h"
#include "store/ListRebuildPurge.h"
#include "store/ListRebuildTrash.h"
#include "store/ListSet.h"

namespace store {

// Rebuild modes (the reason, shown in the caption).
inline constexpr int kRebuildByUser = 0;
inline constexpr int kRebuildEnvironmentChanged = 1;
inline constexpr int kRebuildAfterAbnormalEnd = 2;

// Which part of the backup a rebuild of the backup list (41000) reads.
enum class BackupScope {
    kNone,  // the backup list is left alone
    kMonth, // one month folder (`backupPath`)
    kYear,  // the month folders "01月" to "12月" of one year folder (`backupPath`)
    kAll,   // every year folder of the backup folder of 2006 or later
};

struct RebuildRequest {
    int mode = kRebuildByUser;
    int listId = 0;           // 0: every list; else one list id (a folder, 1030, 1031, 1033 ...)
    std::vector<int> listIds; // when not empty: these lists (and `listId` is not looked at)
    bool upgradeRun = false;  // flag digits 7 and 8 are rewritten from every mail
    uint32_t optionsWord = 0; // the date options force the direction of a list sorted by sent date
    BackupScope backupScope = BackupScope::kNone; // only with listId 41000
    std::filesystem::path backupPath;             // the month or year folder
    std::string backupShownName;                  // the month's name in the tree (kMonth)
    // Folders whose hidden files are deleted address-book entries and group lists (list 1260).
    std::vector<std::filesystem::path> addressFolders;
    int threads = 0; // header readers at most; 0: one per processor, up to 4
    const std::atomic<bool>* cancel = nullptr;
};

struct RebuildProgress {
    std::string text;
    int percent = 0; // 0-100
    // While a folder's mail files are read: "<name>(<handled>/<count>) を処理中..." as it stood at
    // this report; empty between folders.
    std::string fileText;
};

// Told once for each item handled by a hook's loader.
using ItemHandledFn = std::function<void()>;

struct RebuildHooks {
    // Text, percentage and the file reached; told when the text changes and when the percentage
    // does, no more.
    std::function<void(const RebuildProgress&)> onProgress;
    // A list rebuilt whole: the caller swaps it in (AdoptRebuiltRows). Lists not handed back
    // stay as they were.
    std::function<void(int listId, std::unique_ptr<ListPane> rebuilt)> onListRebuilt;
    // A backup month rebuilt (its list file is the caller's to write).
    std::function<void(const std::filesystem::path& monthFolder, std::unique_ptr<ListPane> rebuilt)>
        onBackupMonthRebuilt;

    HiddenItemRowFn hiddenItemRow;     // trash rows of deleted records and address entries
    ReferencedFilesFn referencedFiles; // unset: the unused item files are kept

    // Each loader fills the fresh pane and answers false when it gave up (the list then is not
    // handed back). Unset: the list is left alone. Counts are for the progress.
    std::function<int()> countAddressItems;
    std::function<bool(ListPane& fresh, const ItemHandledFn& onItem)> loadAddressList;
    std::function<bool(int listId, ListPane& fresh, const ItemHandledFn& onItem)> loadSendItemList;
    std::function<int()> countOtherProgramItems;
    std::function<bool(ListPane& fresh, const ItemHandledFn& onItem,
                       const std::function<void(const std::string&)>& showText)>
        loadOtherProgram;
};

struct RebuildResult {
    bool refused = false;   // another rebuild was running: nothing was done
    bool cancelled = false; // the lists handed back before the cancel stay rebuilt
    int total = 1;          // files and items counted before the passes (at least 1)
    int handled = 0;
    std::vector<int> rebuiltLists; // in the order they were handed back
    // Mail files renamed by the loads (old path, new path), and second copies set aside.
    std::vector<std::pair<std::string, std::string>> renamed;
    std::vector<std::string> duplicates;
};

// Rebuilds one list or every list, in this order: the mail folders by ordinal, the trash, the
// junk list, the address list, pending, sent and drafts, the backup, the other mail program.
// The sub-folders of "Dust" and "Spam" that belong to no folder of the table (an account that
// was removed, an outside drive that is absent) are listed in the trash and junk lists, never
// deleted. A second copy of a mail in a folder goes to that folder's trash mirror (hidden in an
// outside folder). A backup month holding "verup" is read in the upgrade state and loses the
// marker. The cancel flag is looked at between files and between lists: the list being rebuilt
// is dropped and the later ones are not touched.
RebuildResult RebuildMailLists(const ListSet& lists, const common::AccountTable& accounts,
                               const RebuildRequest& request, const RebuildHooks& hooks);

// A pane with the columns, settings and identity of `pane` and no rows.
std::unique_ptr<ListPane> MakeFreshPane(const ListPane& pane);

// Swaps a rebuilt list's rows and sort state into the shown pane (the user-interface thread): the
// pane keeps its view, which hears of the change as one reset; its remembered selection is
// forgotten.
void AdoptRebuiltRows(ListPane& target, ListPane& rebuilt);

} // namespace store
