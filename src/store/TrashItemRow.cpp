/*
 * Builds the trash row of a deleted draft, sent or pending record, or address-list entry.
 * TrashItemSourceOf picks the sender texts. BuildTrashItemRow fills each trash column it finds
 * from the record and the source, using TrashItemIcon, TrashItemOriginFlag and TrashItemFolderText
 * keyed by the origin list. AddTrashItemRow inserts the result.
 */
#include "store/TrashItemRow.h"

#include <sys/stat.h>

#include "common/PathUtil.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailRowBuilder.h"
#include "store/MailState.h"
#include "store/RowCompare.h"
#include "store/RowFiles.h"

namespace store {

namespace {

struct LetterIcon {
    char letter;
    int icon;
};

// Icons of sent records, looked up by the first letter of the file name; a letter not listed falls
// back to 14 in TrashItemIcon.
constexpr LetterIcon kSentIcons[] = {{'N', 15}, {'R', 12}, {'A', 13}, {'S', 16}, {'F', 22}, {'U', 23}};

std::time_t LastWriteTime(const std::string& path) {
    struct stat info {};
    // A file that cannot be stat'ed gives time 0 instead of an error.
    return ::stat(path.c_str(), &info) == 0 ? info.st_mtime : 0;
}

} // namespace

int TrashItemIcon(int originListId, std::string_view fileName, int entryKind) {
    // An empty name has no kind letter, so it matches no listed letter.
    const char letter = fileName.empty() ? '\0' : fileName.front();
    switch (originListId) {
    case kDraftsListId:
        return letter == 'N' ? 9 : 10;
    case kSentListId:
        for (const LetterIcon& entry : kSentIcons)
            if (entry.letter == letter)
                return entry.icon;
        return 14;
    case kPendingListId:
        return letter == 'N' ? 25 : 24;
    case kAddressListId:
        return entryKind == 0 ? 7 : entryKind == 1 ? 6 : 8;
    default:
        return 0;
    }
}

uint32_t TrashItemOriginFlag(int originListId, int entryKind) {
    switch (originListId) {
    case kDraftsListId:
        return kFlagDraftItem;
    case kPendingListId:
        return kFlagPendingItem;
    case kSentListId:
        return kFlagSentItem;
    case kAddressListId:
        return entryKind == 0 ? kFlagGroupListItem : kFlagAddressItem;
    default:
        return 0;
    }
}

const char* TrashItemFolderText(int originListId) {
    switch (originListId) {
    case kDraftsListId:
        return "下書き";
    case kSentListId:
        return "送信済み";
    case kPendingListId:
        return "未送信";
    case kAddressListId:
        return "宛先リスト";
    default:
        return "";
    }
}

ListRow BuildTrashItemRow(const ListPane& trash, const common::SendItemRecord& record,
                          const TrashItemSource& source) {
    ListRow row;
    const std::string name = common::GetFileNameOfPath(record.recordPath);
    // A record without a file name yields a row with no cells, which AddTrashItemRow takes as
    // nothing to add.
    if (name.empty())
        return row;
    row.image = TrashItemIcon(source.originListId, name, source.entryKind);
    // Cells are sized to the trash pane's columns before any is set, so setColumn's range check
    // drops any datum whose column index falls outside them.
    row.ResizeCells(trash.columns.Count());
    auto setColumn = [&](int column, std::string_view text) {
        if (column >= 0 && column < row.CellCount())
            row.SetCell(column, text);
    };
    auto set = [&](MailDatum datum, std::string_view text) {
        setColumn(MailColumnOf(trash.columns, datum), text);
    };
    set(MailDatum::kReply, "");
    set(MailDatum::kMark, MarkSymbol(record.mark).symbol);
    set(MailDatum::kDeletedDate, FormatDeletedTime(LastWriteTime(record.recordPath)));
    set(MailDatum::kReceivedDate, record.date);
    set(MailDatum::kFromAddress, source.senderAddress);
    set(MailDatum::kFromName, source.senderName);
    set(MailDatum::kSubject, record.subject);
    set(MailDatum::kSize, std::to_string(common::GetFileSizeOf(record.recordPath)));
    set(MailDatum::kTo, record.to);
    set(MailDatum::kFolder, TrashItemFolderText(source.originListId));
    set(MailDatum::kMailer, "");
    // The file column holds the record path relative to the mail root when it lies below it. The
    // flag column holds the origin bit in decimal, the form BuildStatusTexts reads flags back in.
    setColumn(trash.columns.fileColumn, StripMailRoot(record.recordPath, source.mailRoot));
    setColumn(trash.columns.flagColumn,
              std::to_string(TrashItemOriginFlag(source.originListId, source.entryKind)));
    return row;
}

int AddTrashItemRow(ListPane& trash, const common::SendItemRecord& record, const TrashItemSource& source,
                    bool sorted) {
    ListRow row = BuildTrashItemRow(trash, record, source);
    if (row.CellCount() == 0)
        return -1;
    const int position = sorted ? FindSortedInsertPos(trash, row) : trash.rows.Count();
    const int index = trash.rows.Insert(position, std::move(row));
    // The remembered selection is cleared, since an insert before it shifts the rows below.
    trash.lastSelectedRow = -1;
    return index;
}

TrashItemSource TrashItemSourceOf(const common::SendItemRecord& record, int originListId, int entryKind,
                                  const std::filesystem::path& mailRoot) {
    TrashItemSource source;
    source.originListId = originListId;
    source.entryKind = entryKind;
    // Working texts the caller filled win over the record's own sender fields.
    source.senderAddress = !record.workText11.empty() ? record.workText11 : record.mailFrom;
    source.senderName = !record.workText12.empty() ? record.workText12 : record.from;
    source.mailRoot = mailRoot;
    return source;
}

} // namespace store
