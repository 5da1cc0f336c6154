// The quick find over a shown list: where it starts, its walk both ways over cells and files,
// and the main window's notes on a hit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "store/QuickFind.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;
using testsupport::WriteFile;

// The arguments are sameWord, backwards, the selected row and the row count. A new word starts at
// row 0, or at row 9 of 10 when going backwards. The same word starts one row past the selection
// in the search direction, and gives -1 when that leaves the list. No selection starts like a new
// word, and an empty list gives -1.
TEST(QuickFindTest, StartsAtAnEndForANewWordAndNextToTheSelectionForTheSameOne) {
    struct Row {
        const char* name;
        bool sameWord, backwards;
        int selected, expected;
    } rows[] = {
        {"new word", false, false, 3, 0},
        {"new word backwards", false, true, 3, 9},
        {"same word", true, false, 3, 4},
        {"same word backwards", true, true, 3, 2},
        {"same word at the end", true, false, 9, -1},
        {"same word at the start backwards", true, true, 0, -1},
        {"same word without a selection", true, false, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(store::QuickFindStartRow(row.sameWord, row.backwards, row.selected, 10), row.expected);
    }
    EXPECT_EQ(store::QuickFindStartRow(false, false, -1, 0), -1);
}

class QuickFindRowsTest : public testing::Test {
protected:
    // Rows 0 and 3 hold "kiwi" in their subject cells. Only row 2's file holds it in the body, on
    // the second body line. The other files contain only "none".
    void SetUp() override {
        common::DisplayItemCatalogue catalogue;
        pane.InitForList(store::kFirstFolderListId, catalogue);
        const int subject = pane.columns.ColumnOf(store::received::kSubject);
        const char* subjects[] = {"kiwi one", "plain", "plain", "kiwi three"};
        for (int n = 0; n < 4; ++n) {
            const std::string name = "m" + std::to_string(n) + ".eml";
            WriteFile(dir / name,
                      n == 2 ? "Subject: s\r\n\r\nx\r\nthe kiwi line\r\n" : "Subject: s\r\n\r\nnone\r\n");
            store::ListRow row;
            row.ResizeCells(pane.columns.Count());
            row.SetCell(subject, subjects[n]);
            row.SetCell(pane.columns.fileColumn, name);
            pane.rows.Append(std::move(row));
        }
    }
    // Each row's file is found in the temp dir by the name in its file column. Every progress
    // percent reported is recorded.
    std::optional<store::QuickFindHit> Find(int start, bool backwards, const char* word = "kiwi") {
        const auto matcher = store::SearchMatcher::Make(word, store::SearchMode::kContains, false);
        return store::QuickFindRows(
            pane,
            [&](int row) {
                return store::RowFile{(dir / pane.rows.Cell(row, pane.columns.fileColumn)).string(),
                                      store::SearchFileKind::kMail,
                                      {}};
            },
            *matcher, start, backwards, {}, nullptr, [this](int percent) { progress.push_back(percent); });
    }
    std::vector<int> progress;
    TempDir dir;
    store::ListPane pane;
};

TEST_F(QuickFindRowsTest, WalksCellsAndFilesForwardsAndBackwards) {
    auto hit = Find(1, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->row, 2);
    EXPECT_EQ(hit->hit.kind, store::kHitBodyLine);
    EXPECT_EQ(store::QuickFindNote(hit->hit, ""), "ファイル中に存在します　2行目,の5バイト目");

    hit = Find(1, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->row, 0);
    EXPECT_EQ(hit->hit.place, "一覧表");
    const std::string title = pane.columns.columns[static_cast<std::size_t>(hit->hit.kind - 1)].title;
    EXPECT_EQ(store::QuickFindNote(hit->hit, title), "一覧表項目（" + title + "）に存在します");

    // Start 4 is past the last row, so there is no hit. Start 3 finds row 3 itself, so the start
    // row is searched too.
    EXPECT_FALSE(Find(4, false));
    EXPECT_EQ(Find(3, false)->row, 3);
}

// Only row 1 returns group members. The hit reports the member's index as line and the member's
// name as text.
TEST_F(QuickFindRowsTest, AGroupListRowIsSearchedMemberByMember) {
    const auto matcher = store::SearchMatcher::Make("sato", store::SearchMode::kContains, false);
    const auto hit = store::QuickFindRows(
        pane,
        [](int row) {
            store::RowFile file;
            if (row == 1)
                file.members = {{"", "Ito", "ito@example.jp", ""}, {"", "Sato Jiro", "jiro@example.jp", ""}};
            return file;
        },
        *matcher, 0, false, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->row, 1);
    EXPECT_EQ(hit->hit.kind, store::kHitGroupMember);
    EXPECT_EQ(hit->hit.line, 1) << "the member's row";
    EXPECT_EQ(hit->hit.text, "Sato Jiro");
    EXPECT_EQ(store::QuickFindNote(hit->hit, ""), "グループリストのアイテム中に存在します");
}

// The percent is the rows walked times 100 over the rows from the start to that end, rounded down.
// Forward from row 1 there are 3 rows: 100/3 = 33 and 200/3 = 66. Backwards from row 3 there are 4
// rows, so the one row walked gives 25.
TEST_F(QuickFindRowsTest, ProgressGrowsWithTheRowsWalked) {
    ASSERT_TRUE(Find(1, false));
    EXPECT_EQ(progress, (std::vector<int>{33, 66})) << "rows 1 and 2 of the three from row 1";
    progress.clear();
    EXPECT_FALSE(Find(0, false, "absent"));
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
    progress.clear();
    ASSERT_TRUE(Find(3, true));
    EXPECT_EQ(progress, (std::vector<int>{25})) << "backwards from the last row, which holds the word";
}

// The line number is stored zero-based and shown plus one (4 becomes 5). For kind 3 the note uses
// the column title it is given.
TEST(SearchHitNoteTest, TellsWhereTheWordLies) {
    store::SearchHit hit;
    hit.kind = store::kHitBodyLine;
    hit.line = 4;
    EXPECT_EQ(store::SearchHitNote(hit, ""), "本文中の5行目に存在します");
    hit.kind = store::kHitCc;
    EXPECT_EQ(store::SearchHitNote(hit, ""), "Cc: に存在します");
    hit.kind = 3;
    EXPECT_EQ(store::SearchHitNote(hit, "件名"), "件名 に存在します");
}

} // namespace
