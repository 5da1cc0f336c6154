#pragma once
// Copying or moving the selected rows of a list into a mail folder, files and rows together: the
// mails of the received lists (the trash and junk lists included) go as files, the items of the
// drafts, sent and pending lists become mail files through an export the caller gives. Questions
// and reports go through the caller's hooks, so the window and velm-tool run the same steps.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/AccountRecords.h"
#include "store/ListPane.h"
#include "store/ListSet.h"

namespace store {

// The texts the transfer shows.
inline constexpr const char* kTransferReplaceQuestion = "同一ファイルが存在します、上書きしますか？";
inline constexpr const char* kTransferReplaceCaption = "上書き確認";
inline constexpr const char* kTransferNoFolderText = "フォルダが無効です";
inline constexpr const char* kTransferCopyFailedText = "ファイルコピーに失敗しました";

// An item written as a mail file: its path, or why none was written.
struct ItemMailFile {
    std::filesystem::path path;
    std::string error;
};

struct RowTransferHooks {
    // A file of the mail's name lies in the target folder: true (OK) replaces it, false (Cancel)
    // ends the whole transfer. Unset: Cancel.
    std::function<bool(const std::string& question, const std::string& caption)> askReplace;
    // A row that could not go: the message and its caption (the target folder).
    std::function<void(const std::string& text, const std::string& caption)> report;
    // Writes the item of a record file into the folder as a complete mail file that parses.
    // Unset: items are skipped.
    std::function<ItemMailFile(const std::string& recordPath, const std::filesystem::path& folder)>
        exportItem;
    // Removes a moved item's record (and what belongs to it) of list `listId` (1033, 1034, 1038);
    // true when it is gone.
    std::function<bool(const std::string& recordPath, int listId)> removeItem;
    // False when the caller makes the moves lasting itself: it writes the list files of both
    // folders next, each flushed with its folder.
    bool syncFolders = true;
};

struct RowTransferResult {
    int handled = 0;          // rows copied or moved
    bool cancelled = false;   // Cancel at a replace question ended it
    int lastRemovedRow = -1;  // the lowest source row index removed; -1 when none
    int addressItemsLeft = 0; // deleted address entries and group lists: no mail to put in a folder
};

// Copies (`copy`) or moves the source rows `rows` (any order) into `target`, whose folder is
// `targetFolder`. Rows are handled from the last to the first. A moved mail's source row goes
// only once its file is in the target; a moved item's record goes only once its mail file is
// complete there. Rows whose file already lies in the target folder change nothing. The new
// target rows are put in the target's sort order at the end.
RowTransferResult TransferRows(ListSet& lists, const common::AccountTable& accounts, ListPane& source,
                               std::vector<int> rows, ListPane& target,
                               const std::filesystem::path& targetFolder, bool copy,
                               const RowTransferHooks& hooks);

// The count message after a transfer: "%d 件コピーしました" or "%d 件移動しました".
std::string TransferCountText(int handled, bool copy);
// What is said of the address-book items a transfer from the trash left where they were.
std::string AddressItemsLeftText(int left, bool copy);

} // namespace store
