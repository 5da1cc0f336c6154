#include "store/ShownMailFlags.h"

#include "common/MailItem.h"
#include "parser/LoadMailMode.h"
#include "store/ListPane.h"
#include "store/RowFiles.h"

namespace store {

namespace {

// Rows already in the wanted state are passed over without building their paths, so a long list
// costs little once the shown mail is right.
int SetShownMailFlag(const ListPane& pane, uint32_t flag, uint32_t digit, bool set,
                     const RowFilePathFn& rowPath, const RenameRowFn& rename) {
    if (pane.shownMailFile.empty())
        return -1;
    for (int row = 0; row < pane.rows.Count(); ++row) {
        const uint32_t flags = GetPaneRowFlags(pane, row);
        if (((flags & flag) != 0) == set || rowPath(row) != pane.shownMailFile)
            continue;
        common::CMailHeader header;
        header.filePath = pane.shownMailFile;
        header.flags = set ? flags | flag : flags & ~flag;
        rename(header, row, digit);
        return row;
    }
    return -1;
}

} // namespace

int MarkShownMailHtml(const ListPane& pane, const RowFilePathFn& rowPath, const RenameRowFn& rename) {
    return SetShownMailFlag(pane, common::kHeaderHasHtml, common::kDigitHtml, true, rowPath, rename);
}

int SetShownMailAttachmentFlag(const ListPane& pane, bool set, const RowFilePathFn& rowPath,
                               const RenameRowFn& rename) {
    return SetShownMailFlag(pane, common::kHeaderHasAttachment, common::kDigitAttachment, set, rowPath,
                            rename);
}

void CorrectShownSignedMailFlags(const ListPane& pane, int mode, const common::CMailHeader& shown,
                                 const RowFilePathFn& rowPath, const RenameRowFn& rename) {
    const bool unwrapped = (mode & parser::LMF_SIGNED) != 0;
    if (!unwrapped && !(shown.flags & common::kHeaderSigned))
        return;
    // A wrapper shown as stored has no HTML of its own to tell.
    if (unwrapped && (shown.flags & common::kHeaderHasHtml))
        MarkShownMailHtml(pane, rowPath, rename);
    SetShownMailAttachmentFlag(pane, !shown.attachmentNames.empty(), rowPath, rename);
}

} // namespace store
