#pragma once
// A change of a mail's coded state (read, reply state, mark, scrambled, backed up, deleted from
// the server, HTML, attachment): the mail file gets the new flag digits in its name and the list
// row that shows it follows.

#include <cstdint>
#include <functional>
#include <string>

#include "common/MailRecords.h"

namespace store {

struct ListPane;

// What a state change needs to know besides the mail and its row.
struct MailFlagsContext {
    // The other mail program's store ("WindowsMailDir", as a local path): its files keep their
    // names, only their rows change. Empty when there is none.
    std::string otherStoreDir;
    // The settings were written by another version: flag digits 7 and 8 are not trusted.
    bool otherVersionWrote = false;
    // Read signed mails get their own icon (the certificate viewer is there).
    bool signedIcon = true;
    // Told old path -> new path after every rename (the viewing history follows it).
    std::function<void(const std::string& oldPath, const std::string& newPath)> onRenamed;
};

// Writes the flag digits chosen by `mask` (kDigit... of common/MailItem.h) from the header's flags
// word, reply state and mark into the name of the file at `header.filePath` and renames it in its
// folder (a clash gets a free name, see RenameMailFile); a name without the flag field gets one.
// On success the header holds the new path and the state the new name codes, and row `row` of
// `pane` (either may be absent: null, -1) shows it: icon, reply symbol, mark column (trash and
// junk), "Flag" column and file column by the mask; the pane's shown file follows the rename and
// its rows count as modified. A file under `otherStoreDir` keeps its name while its row changes.
// A rename that fails leaves file, header and row unchanged and answers the flags word the
// unchanged name still codes, and sets `*failed` when given. Otherwise answers the header's new
// flags word.
uint32_t RenameMailFileFlags(common::CMailHeader& header, ListPane* pane, int row, uint32_t mask,
                             const MailFlagsContext& context, bool* failed = nullptr);

// The full file path of a row of a pane (the list's own path rule).
using RowFilePathFn = std::function<std::string(int row)>;

// Sets the reply state that an answer of `sendKind` gives (ReplyStateFromSendKind) on the mail of
// `pane` whose file is `path`, its flag digits possibly changed since: the last row whose file has
// the same folder and base as `path` is renamed with mask 0x1000. Answers the mail's path after
// the rename, "" when no row matched.
std::string SetFileFlagsByPath(ListPane& pane, const std::string& path, int sendKind,
                               const RowFilePathFn& rowPath, const MailFlagsContext& context);

} // namespace store
