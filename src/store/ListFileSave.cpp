#include "store/ListFileSave.h"

#include "common/AtomicFile.h"
#include "common/MappedFile.h"
#include "common/PathUtil.h"
#include "store/ListFileFormat.h"
#include "store/ListFileMerge.h"
#include "store/ListFilePaths.h"
#include "store/ListFileUnsettled.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"

namespace store {

namespace {

std::string FormatListFile(const ListPane& pane, const std::vector<int>& selectedRows) {
    const int count = pane.rows.Count();
    std::vector<bool> selected(static_cast<size_t>(count), false);
    for (int row : selectedRows)
        if (row >= 0 && row < count)
            selected[static_cast<size_t>(row)] = true;
    // Room for the whole file at once: a text grown step by step to megabytes would be copied
    // into fresh memory at every step. Each cell takes its tab, each line its icon and line end.
    std::size_t estimate = 0;
    for (int row = 0; row < count; ++row) {
        const ListRow& held = pane.rows.Row(row);
        estimate += held.TextBytes() + static_cast<std::size_t>(held.CellCount()) + 8;
    }
    std::string bytes;
    bytes.reserve(estimate);
    for (int row = 0; row < count; ++row)
        AppendListFileRow(bytes, pane, pane.rows.Row(row), selected[static_cast<size_t>(row)]);
    return bytes;
}

bool FileHolds(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (bytes.empty()) // an empty list: most special lists, each run
        return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec;
    common::MappedFile file;
    return file.Open(path) && file.bytes() == bytes;
}

} // namespace

ListFileResult SavePaneListFile(ListSet& lists, ListPane& pane, const std::vector<int>& selectedRows,
                                const common::SecretBox& box) {
    ListFileResult result;
    result.listId = pane.listId;
    if (!HasListFile(pane.listId)) {
        result.status = ListFileStatus::kUnknownList;
        return result;
    }
    result.path = PaneListFilePath(lists, pane);
    if (result.path.empty()) {
        result.status = pane.listId == kBackupListId ? ListFileStatus::kNoListFile : ListFileStatus::kNoPath;
        return result;
    }
    // Rows not read since their file was counted are the file's rows still.
    if ((!pane.rows.loaded && !pane.rows.modified) || pane.rows.deferred()) {
        result.status = ListFileStatus::kNotDue;
        return result;
    }
    // A file that already says the same is left as it is: the end of a run saves every list,
    // mostly unchanged, and each rewrite would be forced to disk again.
    const std::string bytes = FormatListFile(pane, selectedRows);
    if (!FileHolds(result.path, bytes) && !common::WriteFileAtomically(result.path, bytes)) {
        result.status = common::DirectoryExists(result.path.parent_path()) ? ListFileStatus::kFailed
                                                                           : ListFileStatus::kFolderMissing;
        return result;
    }
    // The filtered rows alone would lose the hidden ones: the full list takes the shown rows'
    // new states and new rows too.
    if (IsListFiltered(pane)) {
        const ListFileResult full =
            pane.filterHeld.unsaved ? SaveHeldAndShownRows(lists, pane) : SavePaneListFileSafely(lists, pane);
        if (!full.ok() && full.status != ListFileStatus::kNoOldFile)
            return full;
    }
    // A filtered list wrote only the rows it shows: an unsettled mark stays for the full list.
    if (!IsListFiltered(pane))
        ClearListUnsettled(result.path.parent_path());
    pane.rows.modified = false;
    SavePaneSettings(pane, lists, box);
    return result;
}

ListFileResult SaveListFile(ListSet& lists, int listId, const std::vector<int>& selectedRows,
                            const common::SecretBox& box) {
    ListFileResult result;
    result.listId = listId;
    if (!HasListFile(listId)) {
        result.status = ListFileStatus::kUnknownList;
        return result;
    }
    ListPane* pane = lists.FindFolderList(listId);
    if (!pane) {
        result.status = ListFileStatus::kNoList;
        return result;
    }
    return SavePaneListFile(lists, *pane, selectedRows, box);
}

std::vector<ListFileResult> SaveAllListFiles(ListSet& lists, const SelectedRowsFn& selectedRowsOf,
                                             const common::SecretBox& box, bool otherProgramsInUse) {
    std::vector<ListFileResult> results;
    auto save = [&](ListPane& pane) {
        results.push_back(
            SavePaneListFile(lists, pane, selectedRowsOf ? selectedRowsOf(pane) : std::vector<int>(), box));
    };
    const int special[] = {kAddressListId, kTrashListId,  kJunkListId,    kJunkSenderListId,
                           kSentListId,    kDraftsListId, kPendingListId, kBackupListId};
    for (int id : special)
        if (ListPane* pane = lists.FindList(id))
            save(*pane);
    if (otherProgramsInUse)
        if (ListPane* pane = lists.FindList(kOtherProgramsListId))
            save(*pane);
    for (int ordinal = 0; ordinal < kFolderCount; ++ordinal) {
        ListPane* folder = lists.folders().FindFolderByOrdinal(ordinal);
        if (folder && folder->rows.loaded)
            save(*folder);
    }
    for (int id : {kGroupListId, kBackupListId, kBroadcastBoxListId})
        if (const ListPane* pane = lists.FindList(id))
            SavePaneSettings(*pane, lists, box);
    return results;
}

} // namespace store
