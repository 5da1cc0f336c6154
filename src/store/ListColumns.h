#pragma once
// The columns of a list pane: which datum each column shows, built from the display-item
// catalogue (or fixed for the lists that have no catalogue table), with the two hidden columns
// that every mail list keeps at its end, and the default colours of each list.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/DisplayItems.h"

namespace store {

// What a column shows: the entry number of the list's catalogue table, or one of these.
inline constexpr int kNoItem = -1;          // a fixed column of a list without a catalogue table
inline constexpr int kFileColumnItem = 100; // hidden: the row's file ("ﾌｧｲﾙ名")
inline constexpr int kFlagColumnItem = 101; // hidden: the mail flags word in decimal ("Flag")

// Entry numbers of the received-list table (mail folders, backup, other programs).
namespace received {
enum Item {
    kState = 0,
    kReply,
    kMark,
    kSentDate,
    kFromAddress,
    kFromName,
    kSubject,
    kSize,
    kReceivedDate,
    kTo,
    kMailer
};
}
// Entry numbers of the trash table (trash and junk).
namespace trash {
enum Item {
    kKind = 0,
    kReply,
    kMark,
    kDeletedDate,
    kReceivedDate,
    kFromAddress,
    kFromName,
    kTo,
    kSubject,
    kSize,
    kMailer,
    kFolder
};
}
// Entry numbers of the address-list table.
namespace address {
enum Item {
    kKind = 0,
    kMark,
    kIdentName,
    kIdentNameReversed,
    kMailAddress,
    kRecipientName,
    kCreated,
    kServer,
    kUseCount
};
}
// Entry numbers of the drafts table (drafts, sent, pending).
namespace drafts {
enum Item { kKind = 0, kExtra, kMark, kTo, kFromName, kSubject, kSavedDate, kServer, kSize };
}

struct ListColumn {
    std::string title;
    int width = 0;
    int alignment = common::CDisplayItem::kAlignLeft;
    int item = kNoItem; // what the column shows (above)
};

struct ColumnLayout {
    int table = -1; // the catalogue table the columns came from; -1 for fixed columns
    std::vector<ListColumn> columns;
    std::array<int, common::DisplayItemCatalogue::kEntryCount> columnOfItem; // -1 while hidden
    int fileColumn = -1;
    int flagColumn = -1;
    // What a fresh list of this layout starts with: its sort column (-1 in the trash tables when
    // the deleted date is hidden), the column of its mark or state symbol (-1: none) and whether
    // every other row is shaded.
    int initialSortColumn = 0;
    int markColumn = -1;
    bool stripedRows = false;

    ColumnLayout() { columnOfItem.fill(-1); }
    // The column that shows a catalogue entry (or kFileColumnItem, kFlagColumnItem); -1 when none.
    int ColumnOf(int item) const;
    // What column n shows; kNoItem outside the columns.
    int ItemAt(int column) const;
    int Count() const { return static_cast<int>(columns.size()); }
    // The widths of the columns in display order, hidden columns (width 0) included.
    std::vector<int> Widths() const;
};

// The columns of a list: for a list with a catalogue table, each shown entry in display order
// (its heading, width and alignment), then the hidden file column "ﾌｧｲﾙ名" and, for the
// received and trash tables, the hidden "Flag" column; the fixed columns of the junk-sender
// list (1074), the group list (1261) and the broadcast lists (1817, 1036); no columns for other
// ids. Also gives the initial sort column, the mark column and striping.
ColumnLayout ColumnLayoutFor(int listId, const common::DisplayItemCatalogue& catalogue);
// The same, and records in every used entry of the list's catalogue table its column number
// (-1 while the entry is off), which all lists of that table share.
ColumnLayout BuildColumnLayout(int listId, common::DisplayItemCatalogue& catalogue);

// What a column of a mail list shows, named alike for the received table and the trash table
// (whose entry numbers differ).
enum class MailDatum {
    kNone,  // not a mail column (another table, a hidden column, no such column)
    kState, // "I": the icon (received lists), the item kind (trash)
    kReply,
    kMark,
    kSentDate,    // received lists only
    kDeletedDate, // trash lists only
    kReceivedDate,
    kFromAddress,
    kFromName,
    kTo,
    kSubject,
    kSize,
    kMailer,
    kFolder, // trash lists only
};

// The mail datum that column `column` of a received or trash layout shows.
MailDatum MailDatumAt(const ColumnLayout& columns, int column);
// The column that shows a mail datum; -1 when it is hidden or the layout has no such datum.
int MailColumnOf(const ColumnLayout& columns, MailDatum datum);

// The catalogue table a list builds its columns from: received (21000-21049, 41000, 42000),
// trash (1030, 1031), drafts (1033, 1034, 1038), address (1260); -1 for the others.
int CatalogueTableOf(int listId);

// COLORREF values, 0x00BBGGRR.
struct ListColors {
    uint32_t background = 0xFFFFFF;
    uint32_t text = 0x000000;
};
ListColors GetDefaultColors(int listId);

} // namespace store
