/*
 * Tests how rows of a list pane are compared, sorted, inserted and re-sorted on a column click,
 * and how the sort arrow moves between column titles. MakePane builds a pane whose columns come
 * from a catalogue, and MakeRow places texts through that pane's column map, so a cell lands
 * wherever the catalogue puts its entry. Each row's item data serves as its identity, and
 * ItemDataInOrder reads the order back after a sort. The click tests work on ClickPane, a
 * three-row folder list that also shows the received date. Several tests re-sort the same pane one
 * call after another, so each sort starts from the order the previous one left.
 */
#include "store/RowCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "store/ListIds.h"
#include "store/SortMarker.h"

using common::DisplayItemCatalogue;
using store::ListPane;
using store::ListRow;
using store::SortKind;
namespace received = store::received;

namespace {

// A pane of list `listId` with the default columns (or the catalogue given).
ListPane MakePane(int listId, const DisplayItemCatalogue& catalogue = DisplayItemCatalogue()) {
    ListPane pane;
    // InitForList decides which column each catalogue entry occupies; MakeRow and every column
    // number used below depend on this layout.
    pane.InitForList(listId, catalogue);
    return pane;
}

// A row whose cells of the given catalogue entries hold the given texts.
ListRow MakeRow(const ListPane& pane, std::vector<std::pair<int, std::string>> cells, int image = 0,
                int64_t itemData = 0) {
    ListRow row;
    // The cells are sized to the full column count first, so SetCell on any mapped column stays in
    // range and unset cells stay empty.
    row.ResizeCells(pane.columns.Count());
    for (auto& [item, text] : cells)
        row.SetCell(pane.columns.ColumnOf(item), std::move(text));
    row.image = image;
    row.itemData = itemData;
    return row;
}

// Returns item data from the top row down; after a sort this is the row order to compare against.
std::vector<int64_t> ItemDataInOrder(const ListPane& pane) {
    std::vector<int64_t> data;
    for (int i = 0; i < pane.rows.Count(); ++i)
        data.push_back(pane.rows.Row(i).itemData);
    return data;
}

// Returns one column's texts from the top row down, for checking an order by what the list shows.
std::vector<std::string> ColumnTexts(const ListPane& pane, int column) {
    std::vector<std::string> texts;
    for (int i = 0; i < pane.rows.Count(); ++i)
        texts.emplace_back(pane.rows.Cell(i, column));
    return texts;
}

// Only "RE:" and "Fwd:" count as prefixes, in any letter case, repeated and with ordinary spaces
// around them. "FW:", or "RE" without its colon, is kept as text. A leading tab or full-width
// letters leave the whole text unchanged, and "Re:" on its own leaves nothing.
TEST(RowCompareTest, SkipReplyPrefixes) {
    const std::pair<const char*, const char*> cases[] = {
        {"RE: Hello", "Hello"},
        {"re:fwd: Re: x", "x"},
        {" Fwd:RE:  a b", "a b"},
        {"Reply", "Reply"},
        {"RE", "RE"},
        {"FW: x", "FW: x"},
        {"", ""},
        {"Re:", ""},
        {"Ｒｅ: 全角", "Ｒｅ: 全角"},
        {"\tRE: tab", "\tRE: tab"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(store::SkipReplyPrefixes(in), out) << in;
}

TEST(RowCompareTest, SortKindByListAndCatalogueEntry) {
    DisplayItemCatalogue swapped;
    // Swapping the orders of the state and sent-date entries puts the state in column 3. The
    // "state column moved" case then shows that the kind follows the entry a column shows, not the
    // column's number.
    swapped.Entry(common::kReceivedListTable, received::kState).order = 3;
    swapped.Entry(common::kReceivedListTable, received::kSentDate).order = 0;
    const ListPane folder = MakePane(21000);
    const ListPane reordered = MakePane(21000, swapped);
    const ListPane trash = MakePane(store::kTrashListId);
    const ListPane drafts = MakePane(store::kDraftsListId);
    const ListPane address = MakePane(store::kAddressListId);
    struct Case {
        const char* name;
        const ListPane& pane;
        int column;
        SortKind kind;
    };
    // Kinds differ by list: the drafts subject at column 5 sorts as plain text, while folder and
    // trash subjects at 6 get the subject kind. Column 0 is the icon except in the address list,
    // and column -1 falls back to text.
    const Case cases[] = {
        {"folder icon", folder, 0, SortKind::kIcon},
        {"folder sent date", folder, 3, SortKind::kDate},
        {"folder sender", folder, 4, SortKind::kText},
        {"folder subject", folder, 6, SortKind::kSubject},
        {"folder size", folder, 7, SortKind::kNumber},
        {"folder file column", folder, 8, SortKind::kText},
        {"folder no column", folder, -1, SortKind::kText},
        {"column 0 is the icon whatever it shows", reordered, 0, SortKind::kIcon},
        {"state column moved", reordered, 3, SortKind::kText},
        {"trash icon", trash, 0, SortKind::kIcon},
        {"trash deleted date", trash, 3, SortKind::kDate},
        {"trash subject", trash, 6, SortKind::kSubject},
        {"trash size", trash, 7, SortKind::kNumber},
        {"trash folder", trash, 8, SortKind::kText},
        {"drafts kind", drafts, 0, SortKind::kIcon},
        {"drafts subject", drafts, 5, SortKind::kText},
        {"drafts saved date", drafts, 6, SortKind::kDate},
        {"drafts size", drafts, 8, SortKind::kNumber},
        {"address kind", address, 0, SortKind::kText},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::SortKindOf(c.pane, c.column), c.kind) << c.name;
}

TEST(RowCompareTest, CompareRowsAnswersAfterInTheListsDirection) {
    ListPane pane = MakePane(21000);
    // Column 7 of a folder pane is the size, compared as a number, so "9" is smaller than "10"
    // even though it is greater as a string.
    pane.settings.sortColumn = 7; // size
    for (const char* size : {"9", "10", "10"})
        pane.rows.Append(MakeRow(pane, {{received::kSize, size}}));
    struct Case {
        int direction, a, b, result;
    };
    // Ascending: 1 when a > b. Descending: 1 when a <= b (equal rows included).
    const Case cases[] = {{1, 1, 0, 1}, {1, 0, 1, 0}, {1, 1, 2, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 2, 1}};
    for (const Case& c : cases) {
        pane.settings.sortDirection = c.direction;
        EXPECT_EQ(store::CompareRows(pane, c.a, c.b), c.result) << c.direction << " " << c.a << " " << c.b;
    }
}

// Once the reply prefixes are removed and case is ignored, rows 0 to 2 all read "hello", and their
// sent date breaks the tie. Rows 0 and 1 also share a date, so neither is after the other.
TEST(RowCompareTest, SubjectsIgnoreReplyPrefixesAndCaseThenSentDate) {
    ListPane pane = MakePane(21000);
    pane.rows.Append(MakeRow(
        pane, {{received::kSubject, "RE: Fwd: re:Hello"}, {received::kSentDate, "10:00 01/02/2009"}}, 0, 0));
    pane.rows.Append(
        MakeRow(pane, {{received::kSubject, "hello"}, {received::kSentDate, "10:00 01/02/2009"}}, 0, 1));
    pane.rows.Append(
        MakeRow(pane, {{received::kSubject, "HELLO"}, {received::kSentDate, "09:00 01/02/2009"}}, 0, 2));
    pane.rows.Append(
        MakeRow(pane, {{received::kSubject, "abc"}, {received::kSentDate, "11:00 01/02/2009"}}, 0, 3));
    pane.settings.sortColumn = 6;
    EXPECT_EQ(store::CompareRows(pane, 0, 1), 0);
    EXPECT_EQ(store::CompareRows(pane, 1, 0), 0);
    // Row 0 at 10:00 and row 2 at 09:00 have the same subject, so the later date puts row 0 after
    // row 2.
    EXPECT_EQ(store::CompareRows(pane, 0, 2), 1); // same subject, later date
    store::SortRows(pane, 6, true);
    // "abc" comes first, then row 2 with the earlier time; rows 0 and 1 tie on both keys and keep
    // their appended order.
    EXPECT_EQ(ItemDataInOrder(pane), (std::vector<int64_t>{3, 2, 0, 1}));
}

TEST(RowCompareTest, SortRowsByKeyKind) {
    ListPane pane = MakePane(21000);
    // Dates that string order gets wrong, sizes that string order gets wrong, icons.
    const char* dates[] = {"09:00 12/31/2008", "08:00 01/01/2009", "23:59 12/30/2008", "00:00 01/01/2009"};
    const char* sizes[] = {"9", "100", "10", "-1"};
    const char* senders[] = {"\"beta\" <b@x>", "Alpha", "gamma", "\"Alpha2"};
    const int images[] = {3, 1, 2, 0};
    for (int i = 0; i < 4; ++i)
        pane.rows.Append(MakeRow(pane,
                                 {{received::kSentDate, dates[i]},
                                  {received::kSize, sizes[i]},
                                  {received::kFromAddress, senders[i]}},
                                 images[i], i));
    struct Case {
        int column;
        bool ascending;
        std::vector<int64_t> order;
    };
    // Dates compare as moments: 12/30/2008 23:59 (item 2), 12/31/2008 09:00 (0), 01/01/2009 00:00
    // (3), 01/01/2009 08:00 (1). Sizes compare as numbers: -1, 9, 10, 100 gives 3, 0, 2, 1.
    // Senders sort without a leading quote: Alpha, "Alpha2, "beta", gamma. Icons follow the image
    // number 0, 1, 2, 3, giving items 3, 1, 2, 0.
    const Case cases[] = {
        {3, true, {2, 0, 3, 1}}, {3, false, {1, 3, 0, 2}}, {7, true, {3, 0, 2, 1}},
        {4, true, {1, 3, 0, 2}}, {0, true, {3, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        store::SortRows(pane, c.column, c.ascending);
        EXPECT_EQ(ItemDataInOrder(pane), c.order) << c.column << " " << c.ascending;
    }
}

TEST(RowCompareTest, EqualKeysKeepTheirOrderInBothDirections) {
    ListPane pane = MakePane(store::kTrashListId);
    // Many equal keys: a comparison that is not a strict weak order breaks this (or the sort).
    for (int i = 0; i < 64; ++i)
        pane.rows.Append(MakeRow(
            pane, {{store::trash::kDeletedDate, i % 2 ? "10:00 01/02/2009" : "11:00 01/02/2009"}}, 0, i));
    // Both sorts run on the same pane, so the ascending pass starts from the descending result;
    // the parity check passes only if equal rows keep their order through both passes.
    for (bool ascending : {false, true}) {
        store::SortRows(pane, 3, ascending);
        const std::vector<int64_t> order = ItemDataInOrder(pane);
        for (size_t i = 1; i < order.size(); ++i)
            if (order[i] % 2 == order[i - 1] % 2) {
                EXPECT_LT(order[i - 1], order[i]) << "ascending " << ascending << " at " << i;
            }
        // Odd items hold 10:00 and even items 11:00, so an odd item leads when ascending and an
        // even one when descending.
        EXPECT_EQ(order.front() % 2, ascending ? 1 : 0);
    }
}

// Random rows of few distinct values, so equal keys are common.
ListRow RandomRow(const ListPane& pane, std::mt19937& random, int64_t data) {
    // Yields 0 to n-1 by taking the generator's output modulo n.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // The hour is 10 to 12, the month 01 to 03 and the day 10 to 12, giving at most 27 distinct
    // dates among 200 rows, so equal dates are frequent.
    const std::string date = "1" + std::to_string(pick(3)) + ":00 0" + std::to_string(1 + pick(3)) + "/1" +
                             std::to_string(pick(3)) + "/2009";
    const char* subjects[] = {"Re: a", "A", "fwd: B", "b", "c", ""};
    const char* names[] = {"\"x", "X", "y", "Y z", ""};
    return MakeRow(pane,
                   {{received::kSentDate, date},
                    {received::kSize, std::to_string(pick(5) * 7)},
                    {received::kSubject, subjects[pick(6)]},
                    {received::kFromName, names[pick(5)]}},
                   pick(4), data);
}

TEST(RowCompareTest, InsertPositionAgreesWithSortAndTakesLogarithmicSteps) {
    // A fixed seed makes the random rows, and so any failure, repeat from run to run.
    std::mt19937 random(12345);
    // Columns 0, 3, 5, 6 and 7 cover the icon, date, text, subject and number kinds of a folder
    // pane.
    for (int column : {0, 3, 5, 6, 7}) {
        for (int direction : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "column " << column << " direction " << direction);
            ListPane pane = MakePane(21000);
            for (int i = 0; i < 200; ++i)
                pane.rows.Append(RandomRow(pane, random, i));
            pane.settings.sortColumn = column;
            pane.settings.sortDirection = direction;
            store::SortRows(pane, column, direction != 0);
            // The key maker is built once per column and pane; the walk below uses its keys as the
            // reference order.
            const store::RowKeyMaker maker(pane, column);
            for (int n = 0; n < 40; ++n) {
                const ListRow row = RandomRow(pane, random, 1000 + n);
                const store::RowSortKey key = maker.KeyOf(row);
                // FindSortedInsertPos adds to keysMade through the pointer, which lets the test
                // bound how many keys one search builds.
                int keysMade = 0;
                const int position = store::FindSortedInsertPos(pane, row, &keysMade);
                // The walk from the first row: stop at the first row greater (ascending), or not
                // greater (descending), than the new one.
                int expected = 0;
                while (expected < pane.rows.Count()) {
                    const store::RowSortKey other = maker.KeyOf(pane.rows.Row(expected));
                    // Ascending stops at the first strictly greater key, so a new row goes after
                    // its equals. Descending stops at the first key not greater than the new one,
                    // so it goes before its equals.
                    if (direction ? other > key : !(other > key))
                        break;
                    ++expected;
                }
                ASSERT_EQ(position, expected);
                // With 200 rows the bound is ceil(log2(201)) = 8, and it is still 8 at 239 rows,
                // since log2(240) is about 7.9: a binary search, not a walk.
                EXPECT_LE(keysMade, static_cast<int>(std::ceil(std::log2(pane.rows.Count() + 1))));
                // Inserted there, a full stable sort leaves the rows as they are.
                pane.rows.Insert(position, row);
                const std::vector<int64_t> before = ItemDataInOrder(pane);
                store::SortRows(pane, column, direction != 0);
                // A stable re-sort that moves nothing shows the position keeps both the order and
                // the place among equal keys.
                ASSERT_EQ(ItemDataInOrder(pane), before);
            }
        }
    }
}

TEST(RowCompareTest, InsertIntoEmptyListAndDescendingGoesBeforeEqualRows) {
    ListPane pane = MakePane(21000);
    const ListRow row = MakeRow(pane, {{received::kSentDate, "10:00 01/02/2009"}});
    // With no rows there is nothing to compare, so the answer is 0 whatever the sort settings are.
    EXPECT_EQ(store::FindSortedInsertPos(pane, row), 0);
    for (const char* date : {"12:00 01/02/2009", "10:00 01/02/2009", "09:00 01/02/2009"})
        pane.rows.Append(MakeRow(pane, {{received::kSentDate, date}}));
    pane.settings.sortColumn = 3;
    pane.settings.sortDirection = 0;
    // Descending order is 12:00, 10:00, 09:00, and the new 10:00 row goes before the equal row, at
    // index 1.
    EXPECT_EQ(store::FindSortedInsertPos(pane, row), 1);
    pane.settings.sortDirection = 1;
    store::SortRows(pane, 3, true);
    // Sorted ascending the rows are 09:00, 10:00, 12:00, and the new row goes after its equal, at
    // index 2.
    EXPECT_EQ(store::FindSortedInsertPos(pane, row), 2);
}

// A folder list with rows whose received dates are shown, item data = first position.
ListPane ClickPane(int listId = 21000) {
    DisplayItemCatalogue catalogue;
    // Showing the received-date entry gives the pane a second date column for the date-option
    // cases.
    catalogue.Entry(common::kReceivedListTable, received::kReceivedDate).show = 1;
    ListPane pane = MakePane(listId, catalogue);
    const char* dates[] = {"10:00 01/02/2009", "12:00 01/02/2009", "09:00 01/02/2009"};
    for (int i = 0; i < 3; ++i)
        pane.rows.Append(MakeRow(pane, {{received::kSentDate, dates[i]},
                                        {received::kReceivedDate, dates[i]},
                                        {received::kSubject, std::string(1, static_cast<char>('c' - i))}}));
    return pane;
}

TEST(ColumnClickTest, ClickingTheSortColumnTogglesDirection) {
    ListPane pane = ClickPane();
    // The pane starts sorted on the sent date, and the first click on it gives 0, so its starting
    // direction is 1.
    ASSERT_EQ(pane.sortColumn(), 3);
    const int subject = 6;
    struct Step {
        int column, direction;
    };
    // Clicking the sort column flips its direction, and clicking another column starts that column
    // at 1.
    const Step steps[] = {{3, 0}, {3, 1}, {3, 0}, {subject, 1}, {subject, 0}, {3, 1}};
    for (const Step& s : steps) {
        // The -1 means no selected row, and 0 means no date options.
        const store::ColumnClickResult result = store::ClickSortColumn(pane, s.column, -1, 0);
        EXPECT_TRUE(result.handled);
        EXPECT_EQ(result.direction, s.direction);
        EXPECT_EQ(pane.sortColumn(), s.column);
        EXPECT_EQ(pane.settings.sortDirection, s.direction);
    }
    EXPECT_TRUE(pane.settingsChanged);
    // The clicks also re-sort the rows: after the final click on column 3 with direction 1, the
    // dates read from earliest to latest.
    EXPECT_EQ(ColumnTexts(pane, 3),
              (std::vector<std::string>{"09:00 01/02/2009", "10:00 01/02/2009", "12:00 01/02/2009"}));
}

TEST(ColumnClickTest, DateOptionsOverrideTheToggleOnDateColumnsOnly) {
    // The received-date column exists only because ClickPane shows that entry, so its index is
    // read from such a pane.
    const int receivedDate = ClickPane().columns.ColumnOf(received::kReceivedDate);
    struct Case {
        const char* name;
        uint32_t options;
        int column;
        std::vector<int> directions; // of successive clicks
    };
    // Newest first forces 0 on every click of a date column and oldest first forces 1; with both
    // set, oldest first decides. On the subject column the option is ignored and the clicks toggle
    // 1, 0, 1.
    const Case cases[] = {
        {"newest first", common::kOptionDateNewestFirst, receivedDate, {0, 0, 0}},
        {"oldest first", common::kOptionDateOldestFirst, receivedDate, {1, 1}},
        {"oldest first wins", common::kOptionDateNewestFirst | common::kOptionDateOldestFirst, 3, {1, 1}},
        {"not on the subject", common::kOptionDateNewestFirst, 6, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListPane pane = ClickPane();
        for (int direction : c.directions)
            EXPECT_EQ(store::ClickSortColumn(pane, c.column, -1, c.options).direction, direction);
    }
    // The saved-date entry is a date sort column in the drafts list but not in the pending list.
    const ListPane pending = MakePane(store::kPendingListId);
    const ListPane drafts = MakePane(store::kDraftsListId);
    EXPECT_FALSE(store::IsDateSortColumn(pending, pending.columns.ColumnOf(store::drafts::kSavedDate)));
    EXPECT_TRUE(store::IsDateSortColumn(drafts, drafts.columns.ColumnOf(store::drafts::kSavedDate)));
}

TEST(ColumnClickTest, SelectedRowIsFollowedToItsNewPlace) {
    ListPane pane = ClickPane();
    // Row 1 (12:00) becomes the first row newest first.
    const store::ColumnClickResult result =
        store::ClickSortColumn(pane, 3, 1, common::kOptionDateNewestFirst);
    EXPECT_EQ(result.selectedRow, 0);
    EXPECT_EQ(pane.rows.Cell(0, 3), "12:00 01/02/2009");
    // Rows now b, c, a: "c" goes last by subject.
    EXPECT_EQ(store::ClickSortColumn(pane, 6, 1, 0).selectedRow, 2);
    // With no selection, -1 is passed through unchanged.
    EXPECT_EQ(store::ClickSortColumn(pane, 6, -1, 0).selectedRow, -1);
}

TEST(ColumnClickTest, EmptyListKeepsItsSortStateAndReportsAscending) {
    ListPane pane = MakePane(21000);
    pane.settings.sortDirection = 0;
    // The click on an empty list counts as handled and reports 1, yet the column, the direction
    // and settingsChanged all stay as they were.
    const store::ColumnClickResult result = store::ClickSortColumn(pane, 6, -1, 0);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(result.direction, 1);
    EXPECT_EQ(pane.sortColumn(), 3);
    EXPECT_EQ(pane.settings.sortDirection, 0);
    EXPECT_FALSE(pane.settingsChanged);
}

TEST(ColumnClickTest, AddressGroupAndDialogListsLeaveTheClickAlone) {
    ListPane address = MakePane(store::kAddressListId);
    ListPane group = MakePane(store::kGroupListId);
    ListPane dialog = ClickPane();
    dialog.dialogOwned = true;
    // Address and group lists, and any pane that a dialog owns, are never sorted by a click: the
    // click is not handled and the sort state stays.
    for (ListPane* pane : {&address, &group, &dialog}) {
        pane->rows.Append(ListRow{{"b"}});
        pane->rows.Append(ListRow{{"a"}});
        const int column = pane->sortColumn();
        EXPECT_FALSE(store::ClickSortColumn(*pane, 0, -1, 0).handled) << pane->listId;
        EXPECT_EQ(pane->sortColumn(), column);
        EXPECT_FALSE(pane->settingsChanged);
    }
    EXPECT_FALSE(store::ClickSortColumn(dialog, 99, -1, 0).handled);
}

// Any ▲ or ▼ is removed from every title, a doubled pair included, and one mark is appended to the
// sort column only. Direction 1, and also 5, gives ▼, while 0 gives ▲. Calling twice with the same
// arguments still leaves a single mark, and column -1 only removes marks.
TEST(SortMarkerTest, OneMarkerOnTheSortColumnOnly) {
    std::vector<std::string> titles = {"I", "送信日付", "件名▲", "ｻｲｽﾞ▼▲"};
    store::SetSortMarker(titles, 1, 1);
    EXPECT_EQ(titles, (std::vector<std::string>{"I", "送信日付▼", "件名", "ｻｲｽﾞ"}));
    store::SetSortMarker(titles, 1, 0);
    store::SetSortMarker(titles, 1, 0);
    EXPECT_EQ(titles[1], "送信日付▲");
    store::SetSortMarker(titles, 2, 5);
    EXPECT_EQ(titles, (std::vector<std::string>{"I", "送信日付", "件名▼", "ｻｲｽﾞ"}));
    store::SetSortMarker(titles, -1, 1); // a hidden sort column: markers only removed
    EXPECT_EQ(titles[2], "件名");
}

} // namespace
