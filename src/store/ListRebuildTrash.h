#pragma once
// The deleted items that stay where they were: a deleted mail of an outside folder, a deleted
// draft, pending or sent record and a deleted address-book entry or group list keep their place
// as hidden files, and the trash lists them from there.

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>

#include "store/ListPane.h"
#include "store/MailRowBuilder.h"

namespace store {

// Turns a hidden item file (a record, a vCard, a group list) of the list `originListId` into a
// trash row for `trash`; nothing when the file is not one.
using HiddenItemRowFn = std::function<std::optional<ListRow>(const std::filesystem::path& file,
                                                             int originListId, const ListPane& trash)>;

struct HiddenItemsOptions {
    MailRowContext row;                  // how a mail's trash row is made
    bool upgradeRun = false;             // flag digits 7 and 8 are not trusted
    HiddenItemRowFn itemRow;             // the other lists' items; unset: they are left out
    std::function<void()> onFileHandled; // once per hidden file
    const std::atomic<bool>* cancel = nullptr;
};

struct HiddenItemsResult {
    bool done = false; // false: cancelled
    int added = 0;
};

// Appends a trash row for every hidden file of `folder` (named in its ".hidden" list, a plain
// file, not a directory): for a mail folder (`originListId` 21000-21049) each "*.eml" file as a
// mail row; for the other lists whatever `itemRow` makes of the file. The rows are not sorted.
HiddenItemsResult AddHiddenItemsToTrash(const std::filesystem::path& folder, int originListId,
                                        ListPane& trash, const HiddenItemsOptions& options);

// The hidden files named in the folder's ".hidden" list that exist as plain files.
std::vector<std::filesystem::path> ListHiddenFiles(const std::filesystem::path& folder);

} // namespace store
