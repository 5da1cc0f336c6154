/*
 * Rewrites the full list file of a folder or the junk list by merging its old lines with the
 * pane's current rows. SavePaneListFileSafely reads the old file and walks it line by line. For
 * each line's mail it asks ShownRows for a pane row with the same match key that has not been
 * written yet. A match writes that row's current line in the old line's place; an unmatched line
 * stays only while its mail file exists, and rows never matched follow at the end.
 * SaveHeldAndShownRows skips the merge and writes the held rows, then the shown rows.
 */
#include "store/ListFileMerge.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/AtomicFile.h"
#include "common/PathUtil.h"
#include "store/FilterHeldRows.h"
#include "store/ListFileFormat.h"
#include "store/ListFileNames.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/MailFilesPresent.h"
#include "store/Utf8TextsCell.h"

namespace store {

namespace {

// The pane's rows by match key, each key's rows in list order, with the next one not yet written.
class ShownRows {
public:
    // A row with an empty file cell gets no queue, so no old line can take it; the final loop of
    // SavePaneListFileSafely writes it at the end.
    explicit ShownRows(const ListPane& pane) {
        for (int row = 0; row < pane.rows.Count(); ++row) {
            const std::string_view name = pane.rows.Cell(row, pane.columns.fileColumn);
            if (!name.empty())
                m_byKey[std::string(MailFileMatchKey(name))].rows.push_back(row);
        }
    }
    // The first row of that key not yet written, now taken; -1 when none.
    int Take(const std::string& key) {
        // Duplicate keys are matched in order: with two rows of key K, the first old line with K
        // takes the first row and the second takes the second. A third line gets -1 and is kept or
        // dropped like any unmatched line.
        auto found = m_byKey.find(key);
        if (found == m_byKey.end() || found->second.next >= found->second.rows.size())
            return -1;
        return found->second.rows[found->second.next++];
    }

private:
    struct Queue {
        std::vector<int> rows;
        std::size_t next = 0;
    };
    std::unordered_map<std::string, Queue> m_byKey;
};

// Points `result` at the pane's full list file; false, with its status, when the pane has none.
bool TargetFullListFile(const ListSet& lists, const ListPane& pane, ListFileResult& result) {
    result.listId = pane.listId;
    if (!IsFolderOrJunkListId(pane.listId)) {
        result.status = ListFileStatus::kUnknownList;
        return false;
    }
    result.path = FullListFilePath(lists, pane);
    if (result.path.empty()) {
        result.status = ListFileStatus::kNoPath;
        return false;
    }
    return true;
}

// Writes `bytes` as the list file `result` points at; false, with its status, when it failed.
bool WriteFullListFile(ListFileResult& result, const std::string& bytes) {
    if (common::WriteFileAtomically(result.path, bytes))
        return true;
    // A missing parent folder reports kFolderMissing, any other failure kFailed; either way the
    // old file stays.
    result.status = common::DirectoryExists(result.path.parent_path()) ? ListFileStatus::kFailed
                                                                       : ListFileStatus::kFolderMissing;
    return false;
}

} // namespace

ListFileResult SaveListFileSafely(ListSet& lists, int listId) {
    ListFileResult result;
    result.listId = listId;
    if (!IsFolderOrJunkListId(listId)) {
        result.status = ListFileStatus::kUnknownList;
        return result;
    }
    const ListPane* pane = lists.FindFolderList(listId);
    if (!pane) {
        result.status = ListFileStatus::kNoList;
        return result;
    }
    return SavePaneListFileSafely(lists, *pane);
}

ListFileResult SavePaneListFileSafely(const ListSet& lists, const ListPane& pane) {
    ListFileResult result;
    if (!TargetFullListFile(lists, pane, result))
        return result;
    // Nothing is written when the old file cannot be read, since the shown rows alone would leave
    // out the lines of the hidden rows.
    const std::optional<std::string> old = common::ReadFileBytes(result.path);
    if (!old) {
        result.status = ListFileStatus::kNoOldFile;
        return result;
    }

    const int fileColumn = pane.columns.fileColumn;
    ShownRows shown(pane);
    std::vector<bool> written(static_cast<size_t>(pane.rows.Count()), false);
    MailFilesPresent present;
    std::string bytes;
    std::size_t pos = 0;
    std::string_view line;
    ListRow cells; // reused for every line
    while (NextListFileLine(*old, pos, line)) {
        cells.ClearCells();
        SplitListFileLine(line, cells);
        // Texts that CP932 turned into "?" are taken back from the line's UTF-8 cell, so the file
        // name compares with the pane's rows as they hold it.
        RestoreUtf8Texts(cells, 1, ListFileLastColumn(pane));
        // A line too short to have a file cell, or any line of a pane without a file column, is
        // left out of the new file.
        if (fileColumn < 0 || fileColumn >= cells.CellCount())
            continue;
        const std::optional<std::string> name = CheckListFileName(lists, pane, cells.Cell(fileColumn));
        // Lines with an empty name or a name outside the list's folders are dropped.
        if (!name || name->empty())
            continue;
        const int row = shown.Take(std::string(MailFileMatchKey(*name)));
        if (row >= 0) {
            bytes += FormatListRow(pane, row);
            written[static_cast<size_t>(row)] = true;
        } else if (ListFileMailExists(lists, pane, *name, present)) {
            // An unmatched line is copied byte for byte, with its CP932 cells and UTF-8 cell as
            // they were; NextListFileLine stripped its line end, so CR-LF is added back.
            bytes += line;
            bytes += "\r\n";
        }
    }
    // Shown rows that took no old line, such as new mails, follow in the pane's order.
    for (int row = 0; row < pane.rows.Count(); ++row)
        if (!written[static_cast<size_t>(row)])
            bytes += FormatListRow(pane, row);

    WriteFullListFile(result, bytes);
    return result;
}

ListFileResult SaveHeldAndShownRows(const ListSet& lists, ListPane& pane) {
    ListFileResult result;
    if (!TargetFullListFile(lists, pane, result))
        return result;
    std::string bytes;
    // Held rows come first, then the shown rows, the order in which taking the filter off lines
    // them up; held rows are never written as selected.
    for (const ListRow& row : pane.filterHeld.rows)
        bytes += FormatListFileRow(pane, row, false);
    for (int row = 0; row < pane.rows.Count(); ++row)
        bytes += FormatListRow(pane, row);
    if (!WriteFullListFile(result, bytes))
        return result;
    // This is reached only after a successful write: the held rows count as saved, and the file's
    // version is recorded against the file just written.
    pane.filterHeld.unsaved = false;
    pane.filterHeld.listFile = ReadFileVersion(result.path);
    return result;
}

} // namespace store
