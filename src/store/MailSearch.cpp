/*
 * Runs a text search over snapshots of mail lists, then over lists produced later, then over
 * backup months loaded on demand. RunMailSearch checks cancellation before each list. SearchList
 * hands each row to SearchRowsInOrder and stamps the returned hits with the list's label, id, row
 * and backup month before reporting and collecting them. A row's file column opens the file behind
 * the row. For a stored mail, that parse yields the To and Cc fields and the first matching body
 * line. For a send item, it yields the record's Cc, From and body. SortSearchHits reorders the
 * collected hits by the lower-cased text of one result column.
 */
#include "store/MailSearch.h"

#include <algorithm>

#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/MailParser.h"
#include "store/BodyLineSearch.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/OrderedRowSearch.h"

namespace store {

namespace {

// A parse of the search keeps no part: attachments are only counted, and what little S/MIME
// decodes is dropped, so the search writes no file at all.
class DroppedParts : public parser::PartSink {
public:
    std::string Keep(std::string_view, std::string_view) override { return {}; }
    bool Holds(const std::string&) const override { return false; }
    std::string Folder() const override { return {}; }
};

// The value of a whole header line ("Cc: ..."), after its name and blanks.
std::string_view FieldValue(std::string_view line) {
    // A line without a colon is returned whole. "Cc:  a@b" yields "a@b".
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos)
        return line;
    line.remove_prefix(colon + 1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

void TestField(std::string_view value, int kind, const char* place, const SearchMatcher& matcher,
               std::vector<SearchHit>& hits) {
    // An empty field never gives a hit, even with a matcher that would accept it.
    if (!value.empty() && matcher.Matches(value)) {
        SearchHit hit;
        hit.place = place;
        hit.text = value;
        hit.kind = kind;
        hits.push_back(std::move(hit));
    }
}

SearchHit BodyHit(std::string text, int line, std::size_t offset) {
    SearchHit hit;
    hit.place = kPlaceBody;
    hit.text = std::move(text);
    hit.line = line;
    hit.offset = static_cast<long long>(offset);
    hit.kind = kHitBodyLine;
    return hit;
}

// Tests one row: its cells in column order; the file column's place searches the file. The first
// matching cell ends the row.
void SearchRow(const SearchListSnapshot& list, int rowIndex, const SearchRequest& request,
               const SearchMatcher& matcher, const std::atomic<bool>* cancel,
               const std::function<void(SearchHit)>& add) {
    const SearchRowSnapshot& row = list.rows[static_cast<std::size_t>(rowIndex)];
    // Extending the loop to the file column lets the file be searched even when the row has fewer
    // cells. With 3 cells and file column 5, columns 3 and 4 are skipped by the cell-count test
    // below.
    const int columns = std::max<int>(row.cells.CellCount(), list.fileColumn + 1);
    for (int column = 0; column < columns; ++column) {
        if (column == list.fileColumn) {
            if (row.filePath.empty() || list.fileKind == SearchFileKind::kNone)
                continue;
            std::vector<SearchHit> found =
                list.fileKind == SearchFileKind::kMail
                    ? SearchMailFile(row.filePath, matcher, request.secrets, cancel)
                    : SearchSendItemFile(row.filePath, matcher, request.sendItems, request.secrets);
            // File hits do not end the row. Only a matching list cell returns, so cells after the
            // first match are not tested, and neither is a file column placed after it.
            for (SearchHit& hit : found) {
                hit.filePath = row.filePath;
                add(std::move(hit));
            }
            continue;
        }
        if (column == list.flagColumn || column >= row.cells.CellCount())
            continue;
        const std::string_view cell = row.cells.Cell(column);
        if (cell.empty() || !matcher.Matches(cell))
            continue;
        SearchHit hit;
        hit.place = kPlaceList;
        hit.text = cell;
        hit.filePath = row.filePath;
        // List-cell hits carry their column plus one as their kind, so column 0 gives kind 1.
        hit.kind = column + 1;
        add(std::move(hit));
        return;
    }
}

void SearchList(const SearchListSnapshot& list, const SearchRequest& request, const SearchMatcher& matcher,
                const SearchProgress& progress, const std::atomic<bool>* cancel, SearchOutcome& outcome) {
    if (progress.listBegins)
        progress.listBegins(list.label);
    const int count = static_cast<int>(list.rows.size());
    int shown = -1;
    // Rows are visited in index order. The first callback searches one row with the matcher it is
    // handed. The second receives that row's hits and always answers true. A false result from the
    // walk marks the whole outcome stopped.
    const bool ranOut = SearchRowsInOrder(
        count, [](int step) { return step; }, matcher, request.threads,
        [&](int row, const SearchMatcher& own) {
            std::vector<SearchHit> hits;
            SearchRow(list, row, request, own, cancel,
                      [&hits](SearchHit hit) { hits.push_back(std::move(hit)); });
            return hits;
        },
        [&](int, int row, std::vector<SearchHit>& hits) {
            // 100LL keeps the product from overflowing int. Row 37 of 200 gives 18, and progress
            // is reported only when the percentage changes.
            const int percent = static_cast<int>(100LL * row / count);
            if (percent != shown && progress.progress) {
                progress.progress(percent);
                shown = percent;
            }
            // Hits only learn their list, row and backup month here, because SearchRow knows none
            // of these. hitFound sees each hit before it is moved into the outcome.
            for (SearchHit& hit : hits) {
                hit.label = list.label;
                hit.listId = list.listId;
                hit.row = row;
                hit.backupMonth = list.backupMonth;
                if (progress.hitFound)
                    progress.hitFound(hit);
                outcome.hits.push_back(std::move(hit));
            }
            return true;
        },
        cancel);
    if (!ranOut)
        outcome.stopped = true;
}

} // namespace

namespace {

// Parses a stored mail for the search: its header fields, and its first body line that matches.
std::optional<BodyLineHit> ParseForSearch(const std::string& path, const SearchMatcher& matcher,
                                          const common::SecretBox* secrets, const std::atomic<bool>* cancel,
                                          common::CMailHeader& header) {
    BodyLineSearch body(matcher, cancel);
    DroppedParts parts;
    parser::MailParseRequest request;
    request.mode = parser::LMF_HTMLBREAKS | parser::LMF_RAWTEXT;
    request.mailPath = path;
    request.parts = &parts;
    request.bodyText = &body;
    request.countAttachmentsOnly = true;
    request.isScrambled = [](const std::string& file) { return IsMailFileScrambled(file); };
    request.secrets = secrets;
    // The parse fills `header` as it goes. The body search keeps only its first matching line.
    parser::LoadMailFile(request, header);
    return body.Result();
}

} // namespace

std::vector<SearchHit> SearchMailFile(const std::string& path, const SearchMatcher& matcher,
                                      const common::SecretBox* secrets, const std::atomic<bool>* cancel) {
    std::vector<SearchHit> hits;
    common::CMailHeader header;
    std::optional<BodyLineHit> line = ParseForSearch(path, matcher, secrets, cancel, header);
    // Cc is tested before To, and each yields at most one hit. The body hit, if any, comes last.
    TestField(FieldValue(header.ccLine), kHitCc, "Cc:", matcher, hits);
    TestField(FieldValue(header.toLine), kHitTo, "To:", matcher, hits);
    if (line)
        hits.push_back(BodyHit(std::move(line->text), line->line, line->offset));
    return hits;
}

std::vector<SearchHit> SearchSendItemFile(const std::string& path, const SearchMatcher& matcher,
                                          const SendItemFileEnv& env, const common::SecretBox* secrets) {
    std::vector<SearchHit> hits;
    common::SendItemRecord record;
    ReadSendItemRecord(path, record, env);
    TestField(record.cc, kHitCc, "Cc:", matcher, hits);
    TestField(record.from, kHitFrom, "From:", matcher, hits);
    // A pending or sent item that redirects an HTML mail: that mail's text is its body.
    const int listId = SendItemListIdOfPath(path);
    // Only pending and sent items with an existing mail file are parsed, without cancellation. If
    // that mail has HTML, its body result replaces the record's body. Otherwise the parse is
    // discarded and the record body is searched below.
    if ((listId == kPendingListId || listId == kSentListId) && !record.mailFile.empty() &&
        common::FileExists(record.mailFile)) {
        common::CMailHeader header;
        std::optional<BodyLineHit> line = ParseForSearch(record.mailFile, matcher, secrets, nullptr, header);
        if (header.flags & common::kHeaderHasHtml) {
            if (line)
                hits.push_back(BodyHit(std::move(line->text), line->line, line->offset));
            return hits;
        }
    }
    std::string_view body = record.body;
    int number = 0;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        body.remove_prefix(end == std::string_view::npos ? body.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::size_t offset = 0;
        if (matcher.Matches(line, &offset)) {
            hits.push_back(BodyHit(std::string(line), number, offset));
            break;
        }
        ++number;
    }
    return hits;
}

std::string BackupMonthLabel(const BackupMonthRef& month) {
    return "バックアップ(" + month.yearText + " " + month.monthText + ")";
}

SearchOutcome RunMailSearch(const SearchRequest& request, const SearchProgress& progress,
                            const std::atomic<bool>* cancel) {
    SearchOutcome outcome;
    // A word the matcher cannot be made from is refused before any list is read.
    const std::optional<SearchMatcher> matcher =
        SearchMatcher::Make(request.word, request.mode, request.caseSensitive);
    if (!matcher) {
        outcome.refused = true;
        return outcome;
    }
    // The flag latches: it becomes true on cancellation, and it also stays true once a SearchList
    // has marked the outcome stopped, which ends all the remaining lists.
    auto stopRequested = [&] {
        if (cancel && cancel->load(std::memory_order_relaxed))
            outcome.stopped = true;
        return outcome.stopped;
    };
    for (const SearchListSnapshot& list : request.lists) {
        if (stopRequested())
            return outcome;
        SearchList(list, request, *matcher, progress, cancel, outcome);
    }
    for (const auto& take : request.laterLists) {
        if (stopRequested())
            return outcome;
        // Later lists are produced only when reached; a producer answering nothing is skipped.
        if (std::optional<SearchListSnapshot> list = take())
            SearchList(*list, request, *matcher, progress, cancel, outcome);
    }
    for (const BackupMonthRef& month : request.backupMonths) {
        // Without a loader no backup month is searched, and the outcome is returned as it stands.
        if (stopRequested() || !request.loadBackupMonth)
            return outcome;
        std::optional<SearchListSnapshot> list = request.loadBackupMonth(month);
        if (!list)
            continue;
        // The label and month text replace whatever the loaded snapshot carried, so hits name the
        // month they came from.
        list->label = BackupMonthLabel(month);
        list->backupMonth = month.yearText + "/" + month.monthText;
        SearchList(*list, request, *matcher, progress, cancel, outcome);
    }
    // Records a cancellation that arrived during the last list.
    stopRequested();
    return outcome;
}

std::string SearchHitColumnText(const SearchHit& hit, int column) {
    switch (column) {
    case 0:
        return hit.label;
    case 1:
        return hit.place;
    case 2:
        return hit.text;
    case 3:
        return hit.filePath;
    case 4:
        return std::to_string(hit.listId);
    case 5:
        return std::to_string(hit.offset);
    case 6:
        return std::to_string(hit.row);
    case 7:
        return std::to_string(hit.line);
    case 8:
        return std::to_string(hit.kind);
    default:
        return {};
    }
}

void SortSearchHits(std::vector<SearchHit>& hits, int column, bool ascending) {
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i)
        keys.emplace_back(common::LowerCaseDbcs(SearchHitColumnText(hits[i], column)), i);
    // Stable sort in both directions, since b<a is still a strict order, so hits with equal keys
    // keep their previous relative order.
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    std::vector<SearchHit> sorted;
    sorted.reserve(hits.size());
    for (const auto& key : keys)
        sorted.push_back(std::move(hits[key.second]));
    hits = std::move(sorted);
}

} // namespace store
