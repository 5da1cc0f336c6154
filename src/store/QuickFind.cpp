/*
 * Runs the quick find over the rows of a ListPane. QuickFindStartRow picks where a walk begins.
 * QuickFindRows asks for every row's file up front, then hands the rows to SearchRowsInOrder,
 * which tests them on several threads and delivers results in walk order. A row's cells are tested
 * in column order, the file column standing for the row's group members or its mail or send-item
 * file. QuickFindNote and SearchHitNote turn a hit into the note the main window shows.
 */
#include "store/QuickFind.h"

#include <algorithm>

#include "store/ListIds.h"
#include "store/OrderedRowSearch.h"

namespace store {

namespace {

// The first cell of a group list's members that matches.
std::optional<SearchHit> FindInMembers(const std::vector<std::vector<std::string>>& members,
                                       const SearchMatcher& matcher) {
    // Members are tried in order and each member's cells in order; the member's index goes into
    // line.
    for (std::size_t member = 0; member < members.size(); ++member) {
        for (const std::string& cell : members[member]) {
            if (cell.empty() || !matcher.Matches(cell))
                continue;
            SearchHit hit;
            hit.place = kPlaceList;
            hit.text = cell;
            hit.kind = kHitGroupMember;
            hit.line = static_cast<int>(member);
            return hit;
        }
    }
    return std::nullopt;
}

} // namespace

int QuickFindStartRow(bool sameWord, bool backwards, int selectedRow, int rowCount) {
    if (rowCount <= 0)
        return -1;
    // A new word, or a selection outside the rows, starts from the end the walk moves away from.
    if (!sameWord || selectedRow < 0 || selectedRow >= rowCount)
        return backwards ? rowCount - 1 : 0;
    const int start = backwards ? selectedRow - 1 : selectedRow + 1;
    // Stepping past either end gives -1: the same word forwards from the last of 5 rows gives
    // start 5, so there is nothing to walk.
    return start < 0 || start >= rowCount ? -1 : start;
}

std::optional<QuickFindHit> QuickFindRows(const ListPane& pane, const RowFileFn& rowFile,
                                          const SearchMatcher& matcher, int start, bool backwards,
                                          const SearchRequest& files, const std::atomic<bool>* cancel,
                                          const QuickFindProgressFn& progress) {
    const int count = pane.rows.Count();
    if (start < 0 || start >= count)
        return std::nullopt;
    // Steps count the rows from start to the end walked toward, both included: forwards from row 2
    // of 5 is 3 steps (2, 3, 4), and backwards from row 2 is 3 steps (2, 1, 0).
    const int steps = backwards ? start + 1 : count - start;
    const auto rowOf = [start, backwards](int step) { return backwards ? start - step : start + step; };
    // The files are named here, on the list's own thread; the threads below only read them.
    std::vector<RowFile> rowFiles;
    rowFiles.reserve(static_cast<std::size_t>(steps));
    for (int step = 0; step < steps; ++step)
        rowFiles.push_back(rowFile(rowOf(step)));
    const int fileColumn = pane.columns.fileColumn;
    const int flagColumn = pane.columns.flagColumn;

    std::optional<QuickFindHit> found;
    int shownPercent = -1;
    SearchRowsInOrder(
        steps, rowOf, matcher, files.threads,
        [&](int row, const SearchMatcher& own) -> std::vector<SearchHit> {
            const ListRow& cells = pane.rows.Row(row);
            // The file column is visited even when the row has fewer cells, so its file is still
            // searched.
            const int columns = std::max<int>(cells.CellCount(), fileColumn + 1);
            for (int column = 0; column < columns; ++column) {
                if (column == fileColumn) {
                    const RowFile& file =
                        rowFiles[static_cast<std::size_t>(backwards ? start - row : row - start)];
                    if (std::optional<SearchHit> member = FindInMembers(file.members, own))
                        return {std::move(*member)};
                    // A group member hit has already ended the row; a row without a file or file
                    // kind moves on to its next column.
                    if (file.path.empty() || file.kind == SearchFileKind::kNone)
                        continue;
                    std::vector<SearchHit> hits =
                        file.kind == SearchFileKind::kMail
                            ? SearchMailFile(file.path, own, files.secrets, cancel)
                            : SearchSendItemFile(file.path, own, files.sendItems, files.secrets);
                    if (!hits.empty()) {
                        // Only the first hit in the file is kept, tagged with the file's path.
                        hits.resize(1);
                        hits.front().filePath = file.path;
                        return hits;
                    }
                    continue;
                }
                if (column == flagColumn || column >= cells.CellCount())
                    continue;
                const std::string_view cell = cells.Cell(column);
                if (cell.empty() || !own.Matches(cell))
                    continue;
                SearchHit hit;
                hit.place = kPlaceList;
                hit.text = cell;
                // A list cell hit is identified by its column plus one.
                hit.kind = column + 1;
                return {std::move(hit)};
            }
            return {};
        },
        [&](int step, int row, std::vector<SearchHit>& hits) {
            if (progress) {
                // The percent is of the steps delivered so far: step 0 of 3 gives 33, and the
                // callback runs only when the value changes.
                const int percent = static_cast<int>(100LL * (step + 1) / steps);
                if (percent != shownPercent)
                    progress(shownPercent = percent);
            }
            if (hits.empty())
                return true;
            found = QuickFindHit{row, std::move(hits.front())};
            return false;
        },
        cancel);
    return found;
}

std::string QuickFindNote(const SearchHit& hit, const std::string& columnTitle) {
    switch (hit.kind) {
    case kHitFrom:
        return "ファイル中に存在します　Fromの中";
    case kHitTo:
        return "ファイル中に存在します　To:の中";
    case kHitCc:
        return "ファイル中に存在します　Cc:の中";
    case kHitBodyLine:
        // Line and offset are stored from zero and shown from one.
        return "ファイル中に存在します　" + std::to_string(hit.line + 1) + "行目,の" +
               std::to_string(hit.offset + 1) + "バイト目";
    case kHitGroupMember:
        return "グループリストのアイテム中に存在します";
    default:
        return "一覧表項目（" + columnTitle + "）に存在します";
    }
}

std::string SearchHitNote(const SearchHit& hit, const std::string& columnTitle) {
    switch (hit.kind) {
    case kHitBodyLine:
        return "本文中の" + std::to_string(hit.line + 1) + "行目に存在します";
    case kHitCc:
        return "Cc: に存在します";
    case kHitTo:
        return "To: に存在します";
    case kHitFrom:
        return "From: に存在します";
    default:
        return columnTitle + " に存在します";
    }
}

SearchFileKind SearchFileKindOf(int listId) {
    // Draft, sent and pending rows have send-item files, and address, group and junk-sender rows
    // have no file; every other list holds mail files.
    if (listId == kDraftsListId || listId == kSentListId || listId == kPendingListId)
        return SearchFileKind::kSendItem;
    if (listId == kAddressListId || listId == kGroupListId || listId == kJunkSenderListId)
        return SearchFileKind::kNone;
    return SearchFileKind::kMail;
}

} // namespace store
