#pragma once
// The search over every list of the store: each row's cells and the header fields and body lines
// of its mail or send item, compared with one word. It reads snapshots of the lists' rows taken
// by their owner (never the live panes), parses mail in memory through its own line reader (no
// work file of the display), and has backup months loaded by its caller one at a time. Shared by
// the search window, which runs it as a background job, and by velm-tool.

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/SecretBox.h"
#include "store/ListRow.h"
#include "store/SearchMatcher.h"
#include "store/SendItemRecordFile.h"

namespace store {

// Where a hit lies (the hit list's "Kind"): a body line, a header field, or list column n - 1
// for n > 0.
inline constexpr int kHitBodyLine = 0;
inline constexpr int kHitCc = -1;
inline constexpr int kHitTo = -2;
inline constexpr int kHitFrom = -3;
// A cell of a group list's member (the quick find); the hit's line is the member's row.
inline constexpr int kHitGroupMember = -4;

// The texts of the hit list's "場所" column.
inline constexpr const char* kPlaceBody = "本文中";
inline constexpr const char* kPlaceList = "一覧表";

struct SearchHit {
    std::string label;    // the searched list ("受信リスト(%s)", "送信済みフォルダ" ...)
    std::string place;    // "本文中", "Cc:", "To:", "From:", "一覧表"
    std::string text;     // the cell, field value or body line that matched
    std::string filePath; // the mail or item file; empty for the address list
    int listId = 0;
    long long offset = -1; // the match's byte offset in a body line; -1 for other hits
    int row = 0;           // the row in the searched list
    int line = 0;          // the body line from 0; 0 for other hits
    int kind = kHitBodyLine;
    std::string backupMonth; // a backup hit's month folder ("2023年/01月"); empty otherwise
};

// What a row's file is.
enum class SearchFileKind { kNone, kMail, kSendItem };

struct SearchRowSnapshot {
    ListRow cells;
    std::string filePath; // full path; empty when the row has none
};

// One list as its owner's thread saw it when the search began.
struct SearchListSnapshot {
    int listId = 0;
    std::string label;
    SearchFileKind fileKind = SearchFileKind::kNone;
    int fileColumn = -1; // the hidden column whose place in the column order is the file's
    int flagColumn = -1; // the hidden flags word: a number, not text to find
    std::vector<SearchRowSnapshot> rows;
    std::string backupMonth;
};

// A backup month to search: its folder and its label's texts.
struct BackupMonthRef {
    std::string folder; // full path
    std::string yearText, monthText;
    int year = 0, month = 0;
};

struct SearchRequest {
    std::string word;
    SearchMode mode = SearchMode::kContains;
    bool caseSensitive = false;
    std::vector<SearchListSnapshot> lists; // in the order they are searched
    // Lists taken only when the search reaches them (by their owner's thread), after `lists`;
    // one that answers nothing is skipped.
    std::vector<std::function<std::optional<SearchListSnapshot>()>> laterLists;
    std::vector<BackupMonthRef> backupMonths; // searched after the lists, in this order
    // Loads one backup month's list; nothing when it cannot be read. Called on the search's
    // thread; the window carries it out on its own thread.
    std::function<std::optional<SearchListSnapshot>(const BackupMonthRef&)> loadBackupMonth;
    const common::SecretBox* secrets = nullptr; // opens mails stored scrambled
    int threads = 0;                            // rows searched at once; 0: one per core, at most 8
    SendItemFileEnv sendItems;                  // how send-item records are read
};

// What the search tells as it goes. Each may be empty.
struct SearchProgress {
    std::function<void(const std::string& label)> listBegins;
    std::function<void(int percent)> progress; // 0-100 within the list, when it changes
    std::function<void(const SearchHit& hit)> hitFound;
};

struct SearchOutcome {
    bool refused = false; // the word is not a valid search word: nothing was searched
    bool stopped = false; // the cancel token ended it; the hits are those found before
    std::vector<SearchHit> hits;
};

SearchOutcome RunMailSearch(const SearchRequest& request, const SearchProgress& progress,
                            const std::atomic<bool>* cancel);

// The hits of one stored mail: its Cc and To fields, then its first matching body line.
std::vector<SearchHit> SearchMailFile(const std::string& path, const SearchMatcher& matcher,
                                      const common::SecretBox* secrets, const std::atomic<bool>* cancel);
// The hits of one send item: its Cc and From texts, then its first matching body line (of the
// mail a pending or sent item redirects, when that mail has HTML; `secrets` opens it when sealed).
std::vector<SearchHit> SearchSendItemFile(const std::string& path, const SearchMatcher& matcher,
                                          const SendItemFileEnv& env,
                                          const common::SecretBox* secrets = nullptr);

// The label of a backup month ("バックアップ(%s %s)").
std::string BackupMonthLabel(const BackupMonthRef& month);

// Sorts hits by the text of a hit-list column (0-8) without letter case; `ascending` false
// reverses. Rows of equal text keep their order.
void SortSearchHits(std::vector<SearchHit>& hits, int column, bool ascending);
// The text of hit-list column 0-8 of a hit.
std::string SearchHitColumnText(const SearchHit& hit, int column);

} // namespace store
