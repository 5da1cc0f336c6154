#pragma once
// The HTML and attachment marks of the mail a list shows, put right once its display found what
// the list could not see: a signed mail's wrapper hides whether its content is HTML or carries
// attachments, and the list is built from the wrapper alone.

#include <cstdint>
#include <functional>

#include "common/MailRecords.h"
#include "store/MailFlagsUpdate.h"

namespace store {

struct ListPane;

// Renames the mail of row `row` with the flag digits `mask` taken from `header` (the window's
// RenameMailFileFlags, or store::RenameMailFileFlags on the pane).
using RenameRowFn = std::function<void(common::CMailHeader& header, int row, uint32_t mask)>;

// The first row of `pane` whose flags lack the HTML mark and whose file is the pane's shown file
// gets the mark in its file name and its row. Answers the row, -1 when none needed it.
int MarkShownMailHtml(const ListPane& pane, const RowFilePathFn& rowPath, const RenameRowFn& rename);
// The same for the attachment mark, set or cleared to `set`.
int SetShownMailAttachmentFlag(const ListPane& pane, bool set, const RowFilePathFn& rowPath,
                               const RenameRowFn& rename);

// After the display of the pane's shown mail, parsed in `mode` (LMF_... bits) into `shown`: a
// signed mail gets the HTML mark when its unwrapped content (LMF_SIGNED) is HTML, and the
// attachment mark set by whether the parse saved attachments. The parser never counts the parts
// of a signed mail as attachments (its signature is one), so the saved files tell instead. Other
// mails keep their marks.
void CorrectShownSignedMailFlags(const ListPane& pane, int mode, const common::CMailHeader& shown,
                                 const RowFilePathFn& rowPath, const RenameRowFn& rename);

} // namespace store
