/*
 * Builds a list pane's column layout: lists with a catalogue table get one column per shown entry
 * in display order plus trailing hidden columns, while the others get fixed columns.
 * ColumnLayoutFor only reads the catalogue; BuildColumnLayout also writes each used entry's column
 * number back, so those numbers match the layout of its last call. ColumnOf maps items to columns
 * through columnOfItem and the two special fields, ItemAt maps back, and MailDatumAt and
 * MailColumnOf translate between columns and MailDatum through per-table arrays indexed by entry
 * number.
 */
#include "store/ListColumns.h"

#include <span>
#include <utility>

#include "store/ListIds.h"

namespace store {

int ColumnLayout::ColumnOf(int item) const {
    // The two hidden-column items live in their own fields, not in columnOfItem, so they are
    // checked before the range test.
    if (item == kFileColumnItem)
        return fileColumn;
    if (item == kFlagColumnItem)
        return flagColumn;
    if (item < 0 || item >= static_cast<int>(columnOfItem.size()))
        return -1;
    return columnOfItem[static_cast<size_t>(item)];
}

int ColumnLayout::ItemAt(int column) const {
    if (column < 0 || column >= Count())
        return kNoItem;
    return columns[static_cast<size_t>(column)].item;
}

std::vector<int> ColumnLayout::Widths() const {
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (const ListColumn& column : columns)
        widths.push_back(column.width);
    return widths;
}

namespace {

constexpr int kLeft = common::CDisplayItem::kAlignLeft;
constexpr int kCentre = common::CDisplayItem::kAlignCentre;
constexpr int kEntryCount = common::DisplayItemCatalogue::kEntryCount;

// An entry that no default fills (all zero, no heading) never becomes a column.
bool IsUsedEntry(const common::CDisplayItem& entry) {
    return !entry.shortName.empty();
}

void AddColumn(ColumnLayout& layout, std::string title, int width, int alignment, int item) {
    layout.columns.push_back(ListColumn{std::move(title), width, alignment, item});
}

// The shown entries of a table in display order. Each place takes the first used entry with that
// order; a place no entry has is skipped, so a gap in stored orders loses no column.
void AddCatalogueColumns(ColumnLayout& layout, const common::DisplayItemCatalogue& catalogue, int table) {
    // For each place the first used entry with that order decides, and the break follows even when
    // that entry is hidden, so a later entry with the same order is never tried. E.g. orders 0,2,3
    // give columns for places 0,2,3, and place 1 adds nothing.
    for (int place = 0; place < kEntryCount; ++place) {
        for (int n = 0; n < kEntryCount; ++n) {
            const common::CDisplayItem& entry = catalogue.Entry(table, n);
            if (!IsUsedEntry(entry) || entry.order != place)
                continue;
            if (entry.show != 0) {
                // columnOfItem is set before the push, so Count() is the index the new column will
                // get.
                layout.columnOfItem[static_cast<size_t>(n)] = layout.Count();
                AddColumn(layout, entry.shortName, entry.width, entry.alignment, n);
            }
            break;
        }
    }
    // The file column always follows the catalogue columns, and Flag follows it only for the
    // received and trash tables.
    layout.fileColumn = layout.Count();
    AddColumn(layout, "ﾌｧｲﾙ名", 0, kLeft, kFileColumnItem);
    if (table == common::kReceivedListTable || table == common::kTrashTable) {
        layout.flagColumn = layout.Count();
        AddColumn(layout, "Flag", 0, kLeft, kFlagColumnItem);
    }
}

// The column of `item`, else of `fallback`, else 0.
int FirstShownOr0(const ColumnLayout& layout, int item, int fallback) {
    if (layout.ColumnOf(item) >= 0)
        return layout.ColumnOf(item);
    if (fallback >= 0 && layout.ColumnOf(fallback) >= 0)
        return layout.ColumnOf(fallback);
    return 0;
}

// Runs after the columns exist, since it reads their positions.
void SetInitialColumns(ColumnLayout& layout, int listId) {
    switch (layout.table) {
    case common::kReceivedListTable:
        // The other program's folders keep the order their store gave them.
        layout.initialSortColumn = listId == kOtherProgramsListId
                                       ? 0
                                       : FirstShownOr0(layout, received::kSentDate, received::kReceivedDate);
        layout.markColumn = layout.ColumnOf(received::kMark);
        break;
    case common::kTrashTable:
        // No fallback here: a hidden deleted date gives -1.
        layout.initialSortColumn = layout.ColumnOf(trash::kDeletedDate);
        layout.markColumn = layout.ColumnOf(trash::kMark);
        break;
    case common::kDraftsTable:
        layout.initialSortColumn = FirstShownOr0(layout, drafts::kSavedDate, -1);
        layout.markColumn = layout.ColumnOf(drafts::kMark);
        break;
    case common::kAddressListTable:
        // The sort column is the recipient-name column only while the ident-name column is shown,
        // else 0.
        layout.initialSortColumn =
            layout.ColumnOf(address::kIdentName) >= 0 ? layout.ColumnOf(address::kRecipientName) : 0;
        layout.markColumn = layout.ColumnOf(address::kMark);
        break;
    default:
        break;
    }
}

void AddFixedColumns(ColumnLayout& layout, int listId) {
    // Fixed layouts set their own mark column and striping; ids not listed here get an empty
    // layout.
    switch (listId) {
    case kJunkSenderListId:
        AddColumn(layout, "登録迷惑メール発信元アドレス", 190, kCentre, kNoItem);
        break;
    case kGroupListId:
        AddColumn(layout, "", 28, kLeft, kNoItem);
        AddColumn(layout, "M", 28, kLeft, kNoItem);
        AddColumn(layout, "宛先名", 100, kLeft, kNoItem);
        AddColumn(layout, "メールアドレス", 100, kLeft, kNoItem);
        // Column 1, the "M" column, holds the mark.
        layout.markColumn = 1;
        layout.stripedRows = true;
        break;
    case kBroadcastRosterListId:
    case kBroadcastBoxListId:
        AddColumn(layout, "メールアドレス", 150, kLeft, kNoItem);
        AddColumn(layout, "宛先名", 150, kLeft, kNoItem);
        AddColumn(layout, "", 0, kLeft, kNoItem);
        AddColumn(layout, "", 0, kLeft, kNoItem);
        layout.markColumn = 3;
        layout.stripedRows = true;
        break;
    default:
        break;
    }
}

} // namespace

ColumnLayout ColumnLayoutFor(int listId, const common::DisplayItemCatalogue& catalogue) {
    ColumnLayout layout;
    layout.table = CatalogueTableOf(listId);
    // Lists without a table return before the catalogue pass, so their fileColumn and flagColumn
    // stay -1.
    if (layout.table < 0) {
        AddFixedColumns(layout, listId);
        return layout;
    }
    AddCatalogueColumns(layout, catalogue, layout.table);
    SetInitialColumns(layout, listId);
    return layout;
}

ColumnLayout BuildColumnLayout(int listId, common::DisplayItemCatalogue& catalogue) {
    ColumnLayout layout = ColumnLayoutFor(listId, catalogue);
    if (layout.table < 0)
        return layout;
    for (int n = 0; n < kEntryCount; ++n) {
        common::CDisplayItem& entry = catalogue.Entry(layout.table, n);
        // Unused entries are left untouched; used but hidden entries get -1.
        if (IsUsedEntry(entry))
            entry.columnIndex = layout.ColumnOf(n);
    }
    return layout;
}

namespace {

// The data of the received table by entry number, and of the trash table.
constexpr MailDatum kReceivedData[] = {
    MailDatum::kState,        MailDatum::kReply,    MailDatum::kMark,    MailDatum::kSentDate,
    MailDatum::kFromAddress,  MailDatum::kFromName, MailDatum::kSubject, MailDatum::kSize,
    MailDatum::kReceivedDate, MailDatum::kTo,       MailDatum::kMailer,
};
// Positions must follow the trash entry numbers, since MailDatumAt indexes this array by entry
// number.
constexpr MailDatum kTrashData[] = {
    MailDatum::kState,        MailDatum::kReply,       MailDatum::kMark,     MailDatum::kDeletedDate,
    MailDatum::kReceivedDate, MailDatum::kFromAddress, MailDatum::kFromName, MailDatum::kTo,
    MailDatum::kSubject,      MailDatum::kSize,        MailDatum::kMailer,   MailDatum::kFolder,
};

std::span<const MailDatum> MailDataOf(int table) {
    if (table == common::kReceivedListTable)
        return kReceivedData;
    if (table == common::kTrashTable)
        return kTrashData;
    return {};
}

} // namespace

MailDatum MailDatumAt(const ColumnLayout& columns, int column) {
    std::span<const MailDatum> data = MailDataOf(columns.table);
    const int item = columns.ItemAt(column);
    // Fixed columns, the file and flag items (100 and 101 exceed both arrays) and columns of other
    // tables all give kNone.
    if (item < 0 || item >= static_cast<int>(data.size()))
        return MailDatum::kNone;
    return data[static_cast<size_t>(item)];
}

int MailColumnOf(const ColumnLayout& columns, MailDatum datum) {
    std::span<const MailDatum> data = MailDataOf(columns.table);
    // A datum the table lacks, such as kSentDate in trash, finds no entry and gives -1.
    for (size_t item = 0; item < data.size(); ++item) {
        if (data[item] == datum)
            return columns.ColumnOf(static_cast<int>(item));
    }
    return -1;
}

int CatalogueTableOf(int listId) {
    // Folder ids, the backup list and the other-programs list share the received table; the switch
    // covers the rest.
    if (IsFolderListId(listId) || listId == kBackupListId || listId == kOtherProgramsListId)
        return common::kReceivedListTable;
    switch (listId) {
    case kTrashListId:
    case kJunkListId:
        return common::kTrashTable;
    case kDraftsListId:
    case kSentListId:
    case kPendingListId:
        return common::kDraftsTable;
    case kAddressListId:
        return common::kAddressListTable;
    default:
        return -1;
    }
}

ListColors GetDefaultColors(int listId) {
    switch (listId) {
    case kTrashListId:
        return {0xEBEBEB, 0x000000};
    case kJunkListId:
    case kJunkSenderListId:
        return {0xB4B4B4, 0x000000};
    case kDraftsListId:
        return {0xE7FFFF, 0x000000};
    case kPendingListId:
        return {0xF0FFFF, 0x000000};
    case kSentListId:
        return {0xBFD2D9, 0x000000};
    case kAddressListId:
        return {0xDEEFFA, 0x000000};
    case kGroupListId:
        return {0xCFE0EB, 0x000000}; // ShadeColor of the address list's
    case kBackupListId:
        return {0x646464, 0xFAFAFA};
    case kOtherProgramsListId:
        return {0xFFFFFF, 0x141414};
    default:
        // Lists not named above get the struct's own defaults.
        return {0xFFFFFF, 0x000000};
    }
}

} // namespace store
