#pragma once
// The two status-line texts of the shown list: the folder total ("このフォルダの合計　…") and
// the count of rows, with the unread mails of the received-mail views.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/ListPane.h"

namespace store {

// What the status texts depend on besides the pane's rows.
struct StatusCountInput {
    int viewKind = 0;              // the shown view (ListIds.h)
    bool folderSizeOption = false; // the main window shows folder totals
    // The folder tree's selected row asks for no counting (bit 0x1 of its hidden state column):
    // a received-mail view then counts no unread mails and has no total.
    bool countingOff = false;
    // The other program's store is shown as plain folders: its rows count as items, not mails.
    bool otherStoreAsFolders = false;
    int64_t listFileSize = 0; // the list's list file; added to a received-mail view's total
    // Lists other than the received-mail views: the total of their files as the caller added it
    // up (rows' files, attachment folder, list file and "custom.txt"; for the roster view the
    // files of "Doho", "Doho/Text" and "Doho/Log"); none: the view has no total.
    std::optional<int64_t> filesTotal;
};

struct StatusTexts {
    std::string totalText; // control 1010; empty when no total is shown
    std::string countText; // control 1011
    int rowCount = 0;
    int unreadCount = 0;
    bool hasTotal = false;
};

// The status texts of `pane` shown in the view `input.viewKind`. A received-mail view counts the
// rows whose "Flag" value lacks the read bit and totals the size column and the list file; the
// total is shown (formatted by `formatByteSize`) only with the folder-size option on.
StatusTexts BuildStatusTexts(const ListPane& pane, const StatusCountInput& input,
                             const std::function<std::string(int64_t)>& formatByteSize);

} // namespace store
