#pragma once
// One mail's row in a received-mail list (a mail folder, the trash, the junk folder, the backup
// and other-program lists): the cell texts of the pane's shown columns taken from the mail's
// header, the hidden file and "Flag" columns, the row icon, and the row's place in the list.

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "common/MailRecords.h"
#include "store/ListPane.h"

namespace store {

// What a row needs to know beyond the header: where the store lies (the trash and junk lists
// keep paths relative to it) and the program's state that changes how a row looks.
struct MailRowContext {
    std::filesystem::path mailRoot; // the data folder's "Mail"; empty: trash paths stay full
    // True for a folder whose mails the trash lists by full path (a registered outside folder);
    // none: no folder is.
    std::function<bool(const std::filesystem::path& folder)> isExternalFolder;
    // The local mirror of the other mail program's store; the trash's folder column shows the
    // path below it for mails that lie there. Empty: none.
    std::filesystem::path otherStoreMirror;
    bool signedIcon = true; // signed mails get their own icon (the certificate viewer is there)
    // Sets a listed mail's header flags that depend on its pane before its row is made (the
    // own-address marks); called from the listing's threads.
    std::function<void(common::CMailHeader& header)> markRecipients;
};

// "%2d:%02d %02d/%02d/%04d" (hour, minute, month, day, year) of the file's last-write time in
// local time; "" when the file cannot be opened. Sent dates of mails without one take this form.
std::string FormatFileTime(const std::filesystem::path& path);
// The same form for a time value.
std::string FormatFileTime(std::time_t time);
// "%02d:%02d %02d/%02d/%04d" of a time value: the deleted date of the trash and junk lists.
std::string FormatDeletedTime(std::time_t time);

// The text of a mail's hidden file column: the file name in the folder lists; in the trash the
// path below the mail root (the full path for a mail of an outside folder or outside the root);
// in the junk list the path below "Mail/Spam".
std::string MailRowFileText(int listId, const std::filesystem::path& path, const MailRowContext& context);

// The row of a mail for the pane's columns (its list id and column layout). `fileTime` is the
// file's last-write time when the caller has it, so that no further system call is made; else
// the file is asked when a date column needs it. A folder list's sent date falls back to the
// file time when the mail has neither a date nor a sender, and the header keeps that date.
ListRow BuildMailRow(const ListPane& pane, common::CMailHeader& header, const MailRowContext& context,
                     std::optional<std::time_t> fileTime = std::nullopt);
// The same, moving the header's texts into the cells (for a header that is thrown away after).
ListRow TakeMailRow(const ListPane& pane, common::CMailHeader&& header, const MailRowContext& context,
                    std::optional<std::time_t> fileTime = std::nullopt);

// Adds a mail's row to the pane: at its place in the list's sort order when `sorted`, else at
// the end. Forgets the pane's remembered selection. Answers the new row's index.
int AddMailRow(ListPane& pane, common::CMailHeader& header, bool sorted, const MailRowContext& context,
               std::optional<std::time_t> fileTime = std::nullopt);

} // namespace store
