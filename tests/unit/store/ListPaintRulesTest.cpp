#include "store/ListPaintRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/DisplayItems.h"
#include "store/ListIds.h"
#include "store/MailState.h"

using store::CellLook;
using store::GetCellLook;
using store::ListPane;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;

// A pane laid out as the list `listId` is, with the catalogue's default columns.
struct PaneFixture {
    explicit PaneFixture(int listId) { pane.InitForList(listId, common::DisplayItemCatalogue{}); }

    int Column(int item) const { return pane.columns.ColumnOf(item); }

    // Appends a row with the given (item, text) cells and answers its index.
    int AddRow(const std::vector<std::pair<int, std::string>>& cells) {
        const int row = pane.rows.Append({});
        for (const auto& [item, text] : cells)
            pane.rows.SetCell(row, Column(item), text);
        return row;
    }

    ListPane pane;
};

constexpr int kReply = store::received::kReply;
constexpr int kMark = store::received::kMark;
constexpr int kSubject = store::received::kSubject;
constexpr int kFlag = store::kFlagColumnItem;

TEST(ListPaintRules, SelectedRowsKeepSelectionColoursUnlessSearchHitOrMarked) {
    PaneFixture mail(store::kFirstFolderListId);
    const int plain = mail.AddRow({{kSubject, "plain"}});
    const int star = mail.AddRow({{kMark, "★"}, {kSubject, "marked"}});
    const int hit = mail.AddRow({{kMark, "★"}, {kSubject, "found"}});
    const int priority = mail.AddRow({{kMark, "∧"}});
    mail.pane.searchHitRow = hit;
    const int subject = mail.Column(kSubject);

    EXPECT_TRUE(GetCellLook(mail.pane, plain, subject, true, 0).useSelectionColors);
    // A priority sign is no mark: the selection stays the system's.
    EXPECT_TRUE(GetCellLook(mail.pane, priority, subject, true, 0).useSelectionColors);

    const CellLook marked = GetCellLook(mail.pane, star, subject, true, 0);
    EXPECT_FALSE(marked.useSelectionColors);
    EXPECT_EQ(marked.background, 0x0084FFu);
    EXPECT_EQ(marked.text, kWhite);

    // The search hit wins over the row's own mark, in every cell of the row.
    for (int column = 0; column < mail.pane.columns.Count(); ++column) {
        const CellLook found = GetCellLook(mail.pane, hit, column, true, 0);
        EXPECT_FALSE(found.useSelectionColors);
        EXPECT_EQ(found.background, store::kSearchHitBackground);
        EXPECT_EQ(found.text, kWhite);
    }
    // Not selected, the search hit is an ordinary (marked) row.
    EXPECT_EQ(GetCellLook(mail.pane, hit, subject, false, 0).text, 0x0084FFu);
}

TEST(ListPaintRules, MarkColoursOnlyItemAndMailListsWhenSelected) {
    ListPane dialogList;
    dialogList.listKind = store::kListKindDialog;
    dialogList.columns.columns = {{"名前"}, {"M"}};
    dialogList.markColumn = 1;
    dialogList.rows.Append({{"x", "★"}});
    EXPECT_TRUE(GetCellLook(dialogList, 0, 0, true, 0).useSelectionColors);
    dialogList.searchHitRow = 0;
    EXPECT_EQ(GetCellLook(dialogList, 0, 0, true, 0).background, store::kSearchHitBackground);
}

TEST(ListPaintRules, UnselectedMailRowTextColours) {
    PaneFixture mail(store::kFirstFolderListId);
    mail.pane.settings.textColor = {0x11, 0x22, 0x33};
    const uint32_t listText = 0x332211;
    const struct {
        const char* name;
        int item;
        std::string text;
        uint32_t expected;
    } cases[] = {
        {"reply", kReply, "→", store::kReplySymbolColor},
        {"replyAll", kReply, "⇒", store::kReplySymbolColor},
        {"forward", kReply, "↑", store::kForwardSymbolColor},
        {"redirect", kReply, "↓", store::kForwardSymbolColor},
        {"autoRedirect", kReply, "⇔", store::kForwardSymbolColor},
        {"highPriority", kMark, "∧", store::kPrioritySymbolColor},
        {"lowPriority", kMark, "∨", store::kPrioritySymbolColor},
        {"ownAddressTo", kMark, "◎", store::kOwnAddressSymbolColor},
        {"ownAddressCc", kMark, "○", store::kOwnAddressSymbolColor},
        {"receiptAsked", kMark, "▽", listText},
        {"replySymbolInMarkColumn", kMark, "→", listText},
        {"plainSubject", kSubject, "→", listText},
    };
    for (const auto& c : cases) {
        const int row = mail.AddRow({{c.item, c.text}});
        EXPECT_EQ(GetCellLook(mail.pane, row, mail.Column(c.item), false, 0).text, c.expected) << c.name;
    }
}

TEST(ListPaintRules, MarkedRowTakesTheMarkColourInEveryCell) {
    PaneFixture mail(store::kFirstFolderListId);
    const int row = mail.AddRow({{kMark, "♪"}, {kReply, "→"}, {kSubject, "s"}, {kFlag, "67108864"}});
    const uint32_t note = store::MarkSymbol(7).color;
    for (int item : {kReply, kMark, kSubject})
        EXPECT_EQ(
            GetCellLook(mail.pane, row, mail.Column(item), false, common::kOptionGreyBackedUpMails).text,
            note)
            << item;
    // Item lists colour marks too, but know no reply or priority symbols.
    PaneFixture sent(store::kSentListId);
    const int sentMark = sent.Column(store::drafts::kMark);
    const int marked = sent.pane.rows.Append({});
    sent.pane.rows.SetCell(marked, sentMark, "℡");
    const int priority = sent.pane.rows.Append({});
    sent.pane.rows.SetCell(priority, sentMark, "∧");
    EXPECT_EQ(GetCellLook(sent.pane, marked, 0, false, 0).text, 0x800080u);
    EXPECT_EQ(GetCellLook(sent.pane, priority, sentMark, false, 0).text, kBlack);
}

TEST(ListPaintRules, BackedUpMailsGreyOnlyWithTheOptionAndNeverInTheBackupList) {
    // 0x84000000 is written as a negative decimal by a signed writer; both forms carry the bit.
    for (const char* flags : {"67108865", "-2080374784"}) {
        PaneFixture mail(store::kFirstFolderListId);
        const int row = mail.AddRow({{kReply, "→"}, {kSubject, "s"}, {kFlag, flags}});
        const int subject = mail.Column(kSubject);
        EXPECT_EQ(GetCellLook(mail.pane, row, subject, false, 0).text, kBlack) << flags;
        EXPECT_EQ(GetCellLook(mail.pane, row, subject, false, common::kOptionGreyBackedUpMails).text,
                  store::kBackedUpMailText)
            << flags;
        EXPECT_EQ(
            GetCellLook(mail.pane, row, mail.Column(kReply), false, common::kOptionGreyBackedUpMails).text,
            store::kBackedUpMailText)
            << flags;
    }
    PaneFixture backup(store::kBackupListId);
    const int row = backup.AddRow({{kSubject, "s"}, {kFlag, "67108864"}});
    EXPECT_EQ(
        GetCellLook(backup.pane, row, backup.Column(kSubject), false, common::kOptionGreyBackedUpMails).text,
        0xFAFAFAu);
    PaneFixture notBackedUp(store::kFirstFolderListId);
    const int plain = notBackedUp.AddRow({{kSubject, "s"}, {kFlag, "1"}});
    EXPECT_EQ(GetCellLook(notBackedUp.pane, plain, notBackedUp.Column(kSubject), false, 0xFFFFFFFF).text,
              kBlack);
}

TEST(ListPaintRules, SortColumnShadingAndStripes) {
    PaneFixture mail(store::kFirstFolderListId);
    mail.pane.settings.backColor = {0xF0, 0x80, 0x10}; // COLORREF 0x1080F0
    mail.AddRow({});
    mail.AddRow({});
    const int sortColumn = mail.pane.sortColumn();
    const int otherColumn = sortColumn == 0 ? 1 : 0;
    const uint32_t background = 0x1080F0;
    const uint32_t shaded = 0x1F8FE1; // each channel 15 toward the middle
    ASSERT_EQ(store::ShadeColorRef(background), shaded);

    EXPECT_EQ(GetCellLook(mail.pane, 1, sortColumn, false, 0).background, background);
    EXPECT_EQ(GetCellLook(mail.pane, 1, sortColumn, false, common::kOptionShadeSortColumn).background,
              shaded);
    EXPECT_EQ(GetCellLook(mail.pane, 1, otherColumn, false, common::kOptionShadeSortColumn).background,
              background);

    // Striped lists shade even rows instead, whatever the sort column.
    mail.pane.settings.stripedRows = true;
    EXPECT_EQ(GetCellLook(mail.pane, 0, otherColumn, false, common::kOptionShadeSortColumn).background,
              shaded);
    EXPECT_EQ(GetCellLook(mail.pane, 1, sortColumn, false, common::kOptionShadeSortColumn).background,
              background);

    // Lists of other kinds shade no sort column.
    ListPane dialogList;
    dialogList.listKind = store::kListKindDialog;
    dialogList.columns.columns = {{"a"}};
    dialogList.rows.Append({{"x"}});
    EXPECT_EQ(GetCellLook(dialogList, 0, 0, false, common::kOptionShadeSortColumn).background, 0xFFFFFFu);
}

TEST(ListPaintRules, ValidityCellsOfDialogLists) {
    ListPane dialogList;
    dialogList.listKind = store::kListKindDialog;
    dialogList.settings.textColor = {0xFF, 0, 0};
    dialogList.columns.columns = {{"状態"}};
    const struct {
        std::string text;
        uint32_t expected;
    } cases[] = {
        {"無効", store::kInvalidCellText},
        {"無効(未設定)", store::kInvalidCellText},
        {"有効", store::kValidCellText},
        {"は有効", kBlack},
        {"", kBlack},
    };
    for (const auto& c : cases) {
        const int row = dialogList.rows.Append({{c.text}});
        EXPECT_EQ(GetCellLook(dialogList, row, 0, false, 0).text, c.expected) << c.text;
    }
    // In other lists the words are plain text.
    PaneFixture mail(store::kFirstFolderListId);
    const int row = mail.AddRow({{kSubject, "無効"}});
    EXPECT_EQ(GetCellLook(mail.pane, row, mail.Column(kSubject), false, 0).text, kBlack);
}

} // namespace
