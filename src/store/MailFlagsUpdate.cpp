#include "store/MailFlagsUpdate.h"

#include <optional>

#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/MailFileRename.h"
#include "store/MailState.h"

namespace store {

namespace {

using common::kDigitAttachment;
using common::kDigitBackedUp;
using common::kDigitDeletedOnServer;
using common::kDigitHtml;
using common::kDigitMark;
using common::kDigitRead;
using common::kDigitReplyState;
using common::kDigitScrambled;

// Digits whose bits decide the row icon, and those the "Flag" column shows a change of.
constexpr uint32_t kIconDigits = kDigitRead | kDigitHtml | kDigitAttachment;
constexpr uint32_t kFlagColumnDigits = kIconDigits | kDigitBackedUp | kDigitDeletedOnServer | kDigitScrambled;

// A file-column text with its file name replaced; whatever folder part it had stays.
std::string WithFileName(std::string_view cellText, const std::string& name) {
    size_t slash = cellText.find_last_of("/\\");
    return slash == std::string_view::npos ? name : std::string(cellText.substr(0, slash + 1)) + name;
}

bool RowExists(const ListPane* pane, int row) {
    return pane && row >= 0 && row < pane->rows.Count();
}

// The row's cells that show the coded states, rewritten for the digits in `mask`.
void ShowStateInRow(ListPane& pane, int row, const common::CMailHeader& header, uint32_t mask,
                    bool signedIcon) {
    ListRows& rows = pane.rows;
    const ColumnLayout& columns = pane.columns;
    if (mask & kIconDigits)
        rows.SetImage(row, MailIconIndex(header, signedIcon));

    const bool trashLike = pane.listId == kTrashListId || pane.listId == kJunkListId;
    const int replyColumn = MailColumnOf(columns, MailDatum::kReply);
    if ((mask & kDigitReplyState) && replyColumn >= 0)
        rows.SetCell(row, replyColumn, ReplyStateSymbol(header.replyState).symbol);

    // Other lists' mark columns are written by the mark commands themselves.
    const int markColumn = MailColumnOf(columns, MailDatum::kMark);
    if (trashLike && (mask & kDigitMark) && markColumn >= 0)
        rows.SetCell(row, markColumn, BuildMarkColumnText(header));

    if ((mask & kFlagColumnDigits) && columns.flagColumn >= 0)
        rows.SetCell(row, columns.flagColumn, std::to_string(header.flags));
}

// After a rename: the row's file column, the pane's shown file and its modified mark follow.
void FollowRename(ListPane& pane, int row, const std::string& oldPath, const std::string& newPath) {
    if (RowExists(&pane, row) && pane.columns.fileColumn >= 0) {
        const int column = pane.columns.fileColumn;
        pane.rows.SetCell(row, column,
                          WithFileName(pane.rows.Cell(row, column), common::GetFileNameOfPath(newPath)));
    }
    // Only the shown mail's own rename moves the shown file; another row's must not take its place.
    if (pane.shownMailFile == oldPath)
        pane.shownMailFile = newPath;
    pane.rows.modified = true;
}

} // namespace

uint32_t RenameMailFileFlags(common::CMailHeader& header, ListPane* pane, int row, uint32_t mask,
                             const MailFlagsContext& context, bool* failed) {
    if (failed)
        *failed = false;
    const std::string oldPath = header.filePath;
    const std::string oldName = common::GetFileNameOfPath(oldPath);
    const std::string newName =
        common::SetMailFileNameFlags(oldName, header.flags, header.replyState, header.mark, mask);
    const bool external = common::IsPathInFolderNoCase(oldPath, context.otherStoreDir);

    std::string newPath = oldPath;
    if (!external && newName != oldName) {
        std::optional<std::filesystem::path> moved = RenameMailFile(oldPath, newName);
        if (!moved) {
            if (failed)
                *failed = true;
            int replyState = header.replyState;
            int mark = header.mark;
            return common::DecodeMailFileNameFlags(oldName, header.flags, replyState, mark,
                                                   context.otherVersionWrote);
        }
        newPath = moved->string();
        header.filePath = newPath;
        if (context.onRenamed)
            context.onRenamed(oldPath, newPath);
        if (pane)
            FollowRename(*pane, row, oldPath, newPath);
    }

    if (RowExists(pane, row)) {
        // The row shows what the name codes; a file that keeps its name shows the state it would
        // have had, so the row of the other program's mail still changes.
        const uint32_t wanted = header.flags;
        header.flags = common::DecodeMailFileNameFlags(newName, wanted, header.replyState, header.mark,
                                                       context.otherVersionWrote);
        // After an upgrade digits 7 and 8 are not read back, yet the ones just written are right.
        if (context.otherVersionWrote)
            header.flags |= wanted & mask & (kDigitHtml | kDigitAttachment);
        ShowStateInRow(*pane, row, header, mask, context.signedIcon);
    }
    return header.flags;
}

std::string SetFileFlagsByPath(ListPane& pane, const std::string& path, int sendKind,
                               const RowFilePathFn& rowPath, const MailFlagsContext& context) {
    // The mail keeps its folder and base while its flag digits change: a row matches when its
    // file has the same name up to the "_" of the flag field and a flag field of its own. A path
    // without the field is matched as the name it would get.
    const std::string wanted = common::SetMailFileNameFlags(path, 0, 0, 0);
    const std::string_view stem = std::string_view(wanted).substr(0, wanted.size() - 12);
    for (int row = pane.rows.Count() - 1; row >= 0; --row) {
        const std::string candidate = rowPath(row);
        if (candidate.size() != wanted.size() || !candidate.starts_with(stem) ||
            !common::HasMailFileNameFlags(candidate))
            continue;
        common::CMailHeader header;
        header.filePath = candidate;
        header.replyState = ReplyStateFromSendKind(sendKind);
        RenameMailFileFlags(header, &pane, row, kDigitReplyState, context);
        return header.filePath;
    }
    return {};
}

} // namespace store
