/*
 * Turns a list pane's rows and a few view settings into the two status-line texts. For
 * received-mail views with counting on, BuildStatusTexts reads each row's flag and size cells
 * through CellNumber. Other views take their total from the caller's filesTotal. The count text is
 * then chosen by row count and view, and the total is formatted only when a formatter is given.
 */
#include "store/StatusCounts.h"

#include <charconv>

#include "common/MailItem.h"
#include "store/ListIds.h"

namespace store {

namespace {

// The decimal number (optionally negative) at the start of a cell; 0 when there is none.
template <typename Number> Number CellNumber(std::string_view cell) {
    // from_chars leaves value untouched when the cell does not start with a number, so such a cell
    // yields 0. Reading stops at the first character that is not a digit.
    Number value = 0;
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

// The text of an empty list, by view.
const char* EmptyListCountText(int viewKind) {
    switch (viewKind) {
    case kViewMailFolder:
        return "受信メールがありません";
    case kViewTrash:
        return "削除メールがありません";
    case kViewJunk:
        return "迷惑メールがありません";
    case kViewAddressList:
    case kViewSent:
    case kViewDrafts:
    case kViewOtherPrograms:
        return "アイテムがありません";
    default:
        return "";
    }
}

} // namespace

StatusTexts BuildStatusTexts(const ListPane& pane, const StatusCountInput& input,
                             const std::function<std::string(int64_t)>& formatByteSize) {
    StatusTexts texts;
    texts.rowCount = pane.rows.Count();
    const bool mailView = IsReceivedMailView(input.viewKind);
    int64_t total = 0;
    if (mailView) {
        if (!input.countingOff) {
            const int flagColumn = pane.columns.flagColumn;
            const int sizeColumn = MailColumnOf(pane.columns, MailDatum::kSize);
            for (int row = 0; row < texts.rowCount; ++row) {
                // Written in decimal, signed when the top bit is set.
                const auto flags =
                    static_cast<uint32_t>(CellNumber<int64_t>(pane.rows.Cell(row, flagColumn)));
                if ((flags & common::kMailFlagRead) == 0)
                    ++texts.unreadCount;
                total += CellNumber<int64_t>(pane.rows.Cell(row, sizeColumn));
            }
            texts.hasTotal = true;
            total += input.listFileSize;
        }
    } else if (input.filesTotal) {
        texts.hasTotal = true;
        total = *input.filesTotal;
    }
    if (input.folderSizeOption && texts.hasTotal && formatByteSize)
        texts.totalText = "このフォルダの合計　" + formatByteSize(total);

    // Example: 3 rows with one lacking the read bit, in a received-mail view, give the mail text
    // with 3 and 1. The same rows in another view give the item text with 3.
    if (texts.rowCount == 0)
        texts.countText = EmptyListCountText(input.viewKind);
    else if (!mailView || input.otherStoreAsFolders)
        texts.countText = std::to_string(texts.rowCount) + " 件のアイテムがあります";
    else if (texts.unreadCount > 0)
        texts.countText = std::to_string(texts.rowCount) + " 件のメールがあります、" +
                          std::to_string(texts.unreadCount) + " 件が未読です";
    else
        texts.countText = std::to_string(texts.rowCount) + " 件のメールがあります、全て既読です";
    return texts;
}

} // namespace store
