// Mail texts that CP932 cannot hold across a restart: a folder of mails listed as the program
// lists it, its list file written and read back as the next start reads it.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "store/FolderListing.h"
#include "store/ListFileFormat.h"
#include "store/ListFileLoad.h"
#include "store/ListFileSave.h"
#include "support/Process.h"
#include "unit/store/ListFileFixture.h"

namespace fs = std::filesystem;
using store::ListPane;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class ListFileMailTextsTest : public listfiletest::ListFileTest {
protected:
    // The inbox with every column of the received-list table shown, the To column among them.
    ListPane& AllColumnsInbox() {
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
            common::CDisplayItem& item = m_catalogue.Entry(common::kReceivedListTable, n);
            if (!item.shortName.empty())
                item.show = 1;
        }
        ListPane& pane = Pane(21000);
        pane.InitForList(21000, m_catalogue);
        Folder(0, inbox());
        return pane;
    }
    // Every row's cells by the row's file.
    static std::map<std::string, std::vector<std::string>> RowsByFile(const ListPane& pane) {
        std::map<std::string, std::vector<std::string>> rows;
        for (int row = 0; row < pane.rows.Count(); ++row)
            rows[std::string(pane.rows.Cell(row, pane.columns.fileColumn))] = pane.rows.Row(row).Cells();
        return rows;
    }
    // The list file's line of a mail file.
    std::string LineOf(const std::string& file) {
        for (const std::string& line : testsupport::Lines(ReadFile(inbox() / "list.txt")))
            if (line.find("\t" + file + "\t") != std::string::npos)
                return line;
        return {};
    }
};

std::string Mail(const std::string& from, const std::string& to, const std::string& subject) {
    return "From: " + from + "\r\nTo: " + to +
           "\r\nDate: Mon, 6 May 2024 10:00:00 +0900\r\nSubject: " + subject + "\r\n\r\nbody\r\n";
}

TEST_F(ListFileMailTextsTest, EveryRowShowsTheMailsTextsAfterARestart) {
    struct Case {
        const char* file;
        std::string mail;
        const char* subject; // as the mail shows it
        const char* name;
        bool cp932Holds; // the row's line stays as the file always had it
    };
    const Case cases[] = {
        {"emoji_00000000.eml",
         Mail("seikyu@example.jp", "=?UTF-8?B?5bGx55SwIPCfjLg=?= <y@example.jp>",
              "=?UTF-8?B?5ryi5a2X6KuL5rGC5pu4IPCfmIA=?="),
         "漢字請求書 😀", "", false},
        {"mueller_00000000.eml",
         Mail("=?ISO-8859-1?Q?J=FCrgen_M=FCller?= <m@example.de>", "b@example.jp",
              "=?ISO-8859-1?Q?Gr=FC=DFe?="),
         "Grüße", "Jürgen Müller", false},
        {"hangul_00000000.eml",
         Mail("=?UTF-8?B?6rmA7LKg7IiY?= <k@example.kr>", "c@example.jp", "=?UTF-8?B?7JWI64WV7ZWY7IS47JqU?="),
         "안녕하세요", "김철수", false},
        {"kanji_00000000.eml",
         Mail("=?ISO-2022-JP?B?GyRCOzNFRBsoQiAbJEJCQE86GyhC?= <t@example.jp>", "d@example.jp",
              "=?ISO-2022-JP?B?GyRCOCtAUT1xGyhC?="),
         "見積書", "山田 太郎", true},
        {"empty_00000000.eml", Mail("e@example.jp", "e@example.jp", ""), "", "", true},
    };
    for (const Case& c : cases)
        WriteFile(inbox() / c.file, c.mail);
    ListPane& pane = AllColumnsInbox();
    ASSERT_TRUE(store::ListFolderMails(inbox(), pane).folderRead);
    const auto shown = RowsByFile(pane);
    const int subjectColumn = pane.columns.ColumnOf(store::received::kSubject);
    const int nameColumn = pane.columns.ColumnOf(store::received::kFromName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(shown.count(c.file), 1u);
        EXPECT_EQ(shown.at(c.file)[static_cast<size_t>(subjectColumn)], c.subject);
        if (*c.name) {
            EXPECT_EQ(shown.at(c.file)[static_cast<size_t>(nameColumn)], c.name);
        }
    }

    ASSERT_EQ(store::SavePaneListFile(m_lists, pane, {}, m_box).status, store::ListFileStatus::kDone);
    // What a row CP932 holds is written as it always was: its cells and no more.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string line = LineOf(c.file);
        ASSERT_FALSE(line.empty());
        const auto tabs = std::count(line.begin(), line.end(), '\t');
        if (c.cp932Holds)
            EXPECT_EQ(tabs, pane.columns.Count());
        else
            EXPECT_EQ(tabs, pane.columns.Count() + 1);
    }

    // A restart: new lists, the same folder, the rows from the list file.
    store::ListSet restarted;
    restarted.paths() = m_lists.paths();
    store::InitListPanes(restarted, m_catalogue);
    ListPane& again = restarted.folders().Entry(0);
    again.inUse = true;
    again.ordinal = 0;
    again.folderPath = inbox().string();
    again.folderKind = store::kFolderUser;
    ASSERT_TRUE(store::LoadPaneListFile(restarted, again, m_accounts, m_box).read());
    EXPECT_EQ(RowsByFile(again), shown);

    // Written again from the rows read back, the file does not change.
    const std::string first = ReadFile(inbox() / "list.txt");
    again.rows.modified = true;
    ASSERT_EQ(store::SavePaneListFile(restarted, again, {}, m_box).status, store::ListFileStatus::kDone);
    EXPECT_EQ(ReadFile(inbox() / "list.txt"), first);
}

TEST_F(ListFileMailTextsTest, TheExtraCellIsTrustedOnlyWhereItFits) {
    // The CP932 cells as a reader that does not know the extra cell shows them, and the texts
    // that the extra cell gives back.
    struct Case {
        const char* name;
        const char* extra;
        const char* subject;
        const char* from;
    };
    const Case cases[] = {
        {"subject and name", "UTF-8 6:a%F0%9F%98%80 5:M%C3%BCller", "a😀", "Müller"},
        {"blank and percent escaped", "UTF-8 6:%25%20%F0%9F%98%80", "% 😀", "M?ller"},
        {"not the texts cell", "something else", "a?", "M?ller"},
        {"a bad escape drops its text", "UTF-8 6:%G0 5:M%C3%BCller", "a?", "Müller"},
        {"the icon cell stays", "UTF-8 0:x 6:ok", "ok", "M?ller"},
        {"columns past the last one", "UTF-8 10:x 99:y -1:z", "a?", "M?ller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(inbox() / "list.txt", std::string(" 5\t\t\t10:00 05/06/2024\tm@example.de\tM?ller\ta?\t10\t"
                                                    "m_00000000.eml\t0\t") +
                                            c.extra + "\t\r\n");
        ListPane& pane = Pane(21000);
        ASSERT_TRUE(store::LoadListFile(m_lists, 21000, m_accounts, m_box).read());
        ASSERT_EQ(pane.rows.Count(), 1);
        EXPECT_EQ(pane.rows.Cell(0, 6), c.subject);
        EXPECT_EQ(pane.rows.Cell(0, 5), c.from);
        EXPECT_EQ(pane.rows.Row(0).image, 5);
        EXPECT_EQ(pane.rows.Cell(0, pane.columns.fileColumn), "m_00000000.eml");
        EXPECT_EQ(pane.rows.Row(0).CellCount(), pane.columns.Count());
    }
}

TEST_F(ListFileMailTextsTest, JunkSenderSentAndTrashListsKeepTheirTextsToo) {
    ListPane& junk = Pane(store::kJunkSenderListId);
    junk.rows.Append(store::ListRow{{"스팸@example.kr", "Müller"}, 0});
    ListPane& sent = Pane(store::kSentListId);
    std::vector<std::string> cells(static_cast<size_t>(sent.columns.Count()));
    cells[static_cast<size_t>(sent.columns.ColumnOf(store::drafts::kSubject))] = "送信 😀";
    cells[static_cast<size_t>(sent.columns.fileColumn)] = "N000000.txt";
    AddRow(sent, cells, 15);
    // The trash keeps paths below the mail root, whose folder names are the user's own.
    ListPane& trash = Pane(store::kTrashListId);
    cells.assign(static_cast<size_t>(trash.columns.Count()), "");
    cells[static_cast<size_t>(trash.columns.fileColumn)] = "Recv/Müller/a_00000000.eml";
    cells[static_cast<size_t>(trash.columns.flagColumn)] = "0";
    AddRow(trash, cells);
    const std::vector<std::vector<std::string>> before = {junk.rows.Row(0).Cells(), sent.rows.Row(0).Cells(),
                                                          trash.rows.Row(0).Cells()};

    fs::create_directories(root() / "Send");
    fs::create_directories(root() / "Dust");
    for (int listId : {store::kJunkSenderListId, store::kSentListId, store::kTrashListId}) {
        SCOPED_TRACE(listId);
        ASSERT_EQ(store::SaveListFile(m_lists, listId, {}, m_box).status, store::ListFileStatus::kDone);
        Pane(listId).rows.Clear();
        ASSERT_TRUE(store::LoadListFile(m_lists, listId, m_accounts, m_box).read());
        ASSERT_EQ(Pane(listId).rows.Count(), 1);
    }
    EXPECT_EQ(junk.rows.Row(0).Cells(), before[0]);
    EXPECT_EQ(sent.rows.Row(0).Cells(), before[1]);
    EXPECT_EQ(trash.rows.Row(0).Cells(), before[2]);
    EXPECT_EQ(sent.rows.Row(0).image, 15);
}

} // namespace
