// A filter on a folder's list and its files: "list.txt" keeps every row throughout, "listx.txt"
// and the ViewMode bring the filtered folder back after a restart, and clearing brings back the
// hidden rows while the shown ones keep their new states.

#include "store/ListFilterApply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "store/FolderSettings.h"
#include "store/ListFileLoad.h"
#include "store/ListFileNames.h"
#include "store/ListFileSave.h"
#include "store/ListFileUnsettled.h"
#include "store/ListFilter.h"
#include "store/ListIds.h"
#include "unit/store/ListFileFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WriteFile;

constexpr common::ListDateParts kNow{2025, 3, 15, 12, 0};

class ListFilterApplyTest : public listfiletest::ListFileTest {
protected:
    store::ListPane& inboxPane() { return Pane(21000); }

    // A mail file in the inbox and its row: sent on `day` of March 2025 (0: February), read or not.
    void AddMail(const std::string& base, int day, bool read) {
        const std::string name = base + (read ? "_10000000.eml" : "_00000000.eml");
        WriteFile(inbox() / name, "Subject: " + base + "\r\n\r\nbody\r\n");
        store::ListPane& pane = inboxPane();
        std::vector<std::string> cells(static_cast<size_t>(pane.columns.Count()));
        char date[32];
        std::snprintf(date, sizeof date, "10:00 %02d/%02d/2025", day == 0 ? 2 : 3, day == 0 ? 10 : day);
        cells[static_cast<size_t>(store::FilterDateColumn(pane))] = date;
        cells[static_cast<size_t>(pane.columns.flagColumn)] = read ? "1" : "0";
        cells[static_cast<size_t>(pane.columns.fileColumn)] = name;
        pane.rows.Append(store::ListRow{std::move(cells), 0});
    }

    // A shown mail read: its file renamed with the read digit, its row following.
    void MarkRead(const std::string& base) {
        store::ListPane& pane = inboxPane();
        for (int row = 0; row < pane.rows.Count(); ++row) {
            const std::string_view name = pane.rows.Cell(row, pane.columns.fileColumn);
            if (store::MailFileMatchKey(name) != base)
                continue;
            const std::string renamed = base + "_10000000.eml";
            fs::rename(inbox() / name, inbox() / renamed);
            pane.rows.SetCell(row, pane.columns.fileColumn, renamed);
            pane.rows.SetCell(row, pane.columns.flagColumn, "1");
            return;
        }
        ADD_FAILURE() << base << " is not shown";
    }

    // The mails a list file names, without state digits, in the file's order.
    std::vector<std::string> FileMails(const fs::path& path) {
        const std::optional<std::string> bytes = common::ReadFileBytes(path);
        if (!bytes)
            return {};
        std::vector<std::string> names;
        for (const store::ListRow& row : store::ParseListFileRows(m_lists, inboxPane(), *bytes).rows)
            names.emplace_back(row.Cell(inboxPane().columns.fileColumn));
        return names;
    }
    std::set<std::string> Sorted(const std::vector<std::string>& names) {
        return {names.begin(), names.end()};
    }
    std::set<std::string> ShownMails() {
        std::set<std::string> names;
        const store::ListPane& pane = inboxPane();
        for (int row = 0; row < pane.rows.Count(); ++row)
            names.emplace(pane.rows.Cell(row, pane.columns.fileColumn));
        return names;
    }
    // Every mail file of the inbox.
    std::set<std::string> MailFiles() {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(inbox()))
            if (entry.path().extension() == ".eml")
                names.insert(entry.path().filename().string());
        return names;
    }

    store::ListFilterResult Apply(int kind) {
        return store::ApplyFilterToList(m_lists, 21000, kind, kNow, m_box);
    }
    // The end of a run (or the save after a change) followed by a new start.
    void Restart() {
        store::ListPane& pane = inboxPane();
        ASSERT_TRUE(store::SavePaneListFile(m_lists, pane, {}, m_box).ok());
        pane.rows.Clear();
        pane.settings = store::FolderSettings{};
        ASSERT_TRUE(store::LoadPaneListFile(m_lists, pane, m_accounts, m_box).read());
    }

    void SetUp() override {
        AddMail("old-read", 0, true);
        AddMail("old-unread", 0, false);
        AddMail("early-unread", 2, false);
        AddMail("today-read", 15, true);
        AddMail("today-unread", 15, false);
        inboxPane().rows.loaded = true;
    }
};

// Every save of a filtered list writes every row into "list.txt": from the rows held in memory
// while they are newer than the file, else by merging the rows shown into it.
TEST_F(ListFilterApplyTest, ListTxtKeepsEveryRowThroughout) {
    ASSERT_TRUE(Apply(store::kFilterUnread).applied);
    EXPECT_EQ(ShownMails(), (std::set<std::string>{"old-unread_00000000.eml", "early-unread_00000000.eml",
                                                   "today-unread_00000000.eml"}));

    // A shown mail read and a new mail received while the filter is on; the end of the run.
    MarkRead("early-unread");
    AddMail("new-mail", 15, false);
    Restart();
    EXPECT_EQ(inboxPane().settings.viewMode, store::kFilterUnread);
    EXPECT_EQ(ShownMails(), (std::set<std::string>{"old-unread_00000000.eml", "early-unread_10000000.eml",
                                                   "today-unread_00000000.eml", "new-mail_00000000.eml"}));
    EXPECT_EQ(Sorted(FileMails(inbox() / "list.txt")), MailFiles());

    // Filtering again from the full list, then narrowing twice, saved between the steps: the
    // rows held, then the merging writer.
    ASSERT_TRUE(Apply(store::kFilterWithinMonth).applied);
    MarkRead("new-mail");
    ASSERT_TRUE(store::SavePaneListFile(m_lists, inboxPane(), {}, m_box).ok());
    EXPECT_EQ(Sorted(FileMails(inbox() / "list.txt")), MailFiles());
    ASSERT_TRUE(Apply(store::kFilterThisMonth).applied);
    EXPECT_EQ(Sorted(FileMails(inbox() / "list.txt")), MailFiles());
    MarkRead("today-unread");
    ASSERT_TRUE(Apply(store::kFilterToday).applied);
    EXPECT_EQ(ShownMails(), (std::set<std::string>{"today-read_10000000.eml", "today-unread_10000000.eml",
                                                   "new-mail_10000000.eml"}));
    EXPECT_EQ(Sorted(FileMails(inbox() / "list.txt")), MailFiles());
    Restart();
    EXPECT_EQ(Sorted(FileMails(inbox() / "list.txt")), MailFiles());
    EXPECT_EQ(Sorted(FileMails(inbox() / "listx.txt")), ShownMails());

    // Every row comes back, each with its newest state and once.
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    EXPECT_EQ(inboxPane().settings.viewMode, store::kFilterNone);
    EXPECT_EQ(inboxPane().rows.Count(), static_cast<int>(MailFiles().size()));
    EXPECT_EQ(ShownMails(), MailFiles());
}

TEST_F(ListFilterApplyTest, AFilteredFolderComesBackFilteredAfterARestart) {
    ASSERT_TRUE(Apply(store::kFilterThisMonth).applied);
    Restart();
    EXPECT_EQ(inboxPane().settings.viewMode, store::kFilterThisMonth);
    EXPECT_EQ(ShownMails(), (std::set<std::string>{"early-unread_00000000.eml", "today-read_10000000.eml",
                                                   "today-unread_00000000.eml"}));
    store::FolderSettings saved;
    ASSERT_TRUE(store::LoadFolderSettings(inbox(), saved, m_box));
    EXPECT_EQ(saved.viewMode, store::kFilterThisMonth);
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    EXPECT_EQ(ShownMails(), MailFiles());
    ASSERT_TRUE(store::LoadFolderSettings(inbox(), saved, m_box));
    EXPECT_EQ(saved.viewMode, store::kFilterNone);
    EXPECT_FALSE(store::ClearFilterOfList(m_lists, 21000, m_box)); // none is on any more
}

TEST_F(ListFilterApplyTest, NarrowingFiltersTheShownRowsWideningStartsAgain) {
    ASSERT_TRUE(Apply(store::kFilterThisMonth).applied);
    // Today within this month: the rows shown are filtered further.
    const store::ListFilterResult narrower = Apply(store::kFilterToday);
    ASSERT_TRUE(narrower.applied);
    EXPECT_FALSE(narrower.clearedFirst);
    EXPECT_EQ(inboxPane().rows.Count(), 2);
    // This month again: the full list comes back first, then it is filtered.
    const store::ListFilterResult wider = Apply(store::kFilterThisMonth);
    ASSERT_TRUE(wider.applied);
    EXPECT_TRUE(wider.clearedFirst);
    EXPECT_EQ(inboxPane().rows.Count(), 3);
    // Unread only after a date filter: from the full list, so February's unread mail is there.
    const store::ListFilterResult unread = Apply(store::kFilterUnread);
    EXPECT_TRUE(unread.clearedFirst);
    EXPECT_TRUE(ShownMails().contains("old-unread_00000000.eml"));
    EXPECT_EQ(inboxPane().rows.Count(), 3);
    store::FolderSettings saved;
    ASSERT_TRUE(store::LoadFolderSettings(inbox(), saved, m_box));
    EXPECT_EQ(saved.viewMode, store::kFilterUnread);
}

TEST_F(ListFilterApplyTest, ClearingKeepsTheNewReadStates) {
    ASSERT_TRUE(Apply(store::kFilterUnread).applied);
    MarkRead("today-unread");
    MarkRead("old-unread");
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    EXPECT_EQ(ShownMails(), MailFiles());
    const store::ListPane& pane = inboxPane();
    EXPECT_EQ(pane.rows.Count(), 5);
    EXPECT_EQ(pane.UnreadRowCount(), 1); // only early-unread is left unread
}

TEST_F(ListFilterApplyTest, RowsBroughtBackComeInFileOrderBeforeTheShownOnesUnsorted) {
    store::ListPane& pane = inboxPane();
    pane.settings.sortColumn = store::FilterDateColumn(pane);
    pane.settings.sortDirection = 0; // newest first: the file holds them oldest first
    ASSERT_TRUE(Apply(store::kFilterUnread).applied);
    std::vector<std::string> shown;
    for (int row = 0; row < pane.rows.Count(); ++row)
        shown.emplace_back(pane.rows.Cell(row, pane.columns.fileColumn));
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    std::vector<std::string> expected = {"old-read_10000000.eml", "today-read_10000000.eml"};
    expected.insert(expected.end(), shown.begin(), shown.end());
    std::vector<std::string> order;
    for (int row = 0; row < pane.rows.Count(); ++row)
        order.emplace_back(pane.rows.Cell(row, pane.columns.fileColumn));
    EXPECT_EQ(order, expected);
}

TEST_F(ListFilterApplyTest, WhatCannotBeDoneLeavesTheListAsItWas) {
    // A failed merge before narrowing: the filter and the rows stay.
    ASSERT_TRUE(Apply(store::kFilterThisMonth).applied);
    Restart(); // the rows shown read back: the hidden ones are those of "list.txt"
    fs::remove(inbox() / "list.txt");
    EXPECT_FALSE(Apply(store::kFilterToday).applied);
    EXPECT_EQ(inboxPane().settings.viewMode, store::kFilterThisMonth);
    EXPECT_EQ(inboxPane().rows.Count(), 3);
    // Without the full list, clearing keeps only the rows shown.
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    EXPECT_EQ(inboxPane().rows.Count(), 3);
    // Lists without filters, a date filter without a date column, unknown kinds.
    EXPECT_FALSE(store::ApplyFilterToList(m_lists, store::kTrashListId, 1, kNow, m_box).applied);
    EXPECT_FALSE(Apply(0).applied);
    EXPECT_FALSE(Apply(7).applied);
    m_catalogue.Entry(common::kReceivedListTable, store::received::kSentDate).show = 0;
    Folder(1, root() / "Recv/work").InitForList(21001, m_catalogue);
    Folder(1, root() / "Recv/work");
    EXPECT_FALSE(store::ApplyFilterToList(m_lists, 21001, store::kFilterToday, kNow, m_box).applied);
    EXPECT_TRUE(store::ApplyFilterToList(m_lists, 21001, store::kFilterUnread, kNow, m_box).applied);
}

// The rows a list held after a restart under one filter, filtered for another kind without a save:
// the rows the new kind keeps of the full list, with no file written.
TEST_F(ListFilterApplyTest, KeepingFilteredRowsStartsFromTheFullListAndWritesNothing) {
    const auto rowsOf = [this] {
        std::vector<std::string> names;
        for (int row = 0; row < inboxPane().rows.Count(); ++row)
            names.emplace_back(inboxPane().rows.Cell(row, inboxPane().columns.fileColumn));
        return names;
    };
    const std::vector<store::ListRow> full = [this] {
        std::vector<store::ListRow> rows;
        for (int row = 0; row < inboxPane().rows.Count(); ++row)
            rows.push_back(inboxPane().rows.Row(row));
        return rows;
    }();
    for (int before : {store::kFilterNone, store::kFilterUnread, store::kFilterThisWeek}) {
        for (int kind = store::kFilterNone; kind <= store::kLastFilterKind; ++kind) {
            SCOPED_TRACE("filter " + std::to_string(before) + " then " + std::to_string(kind));
            store::ListPane& pane = inboxPane();
            pane.rows.Clear();
            pane.rows.AppendAll(full);
            pane.rows.KeepOnly(store::FilterKeptRows(pane, kind, kNow));
            const std::set<std::string> expected = ShownMails();
            pane.rows.Clear();
            pane.rows.AppendAll(full);
            pane.rows.modified = true;
            if (before != store::kFilterNone) {
                ASSERT_TRUE(Apply(before).applied);
            }
            Restart();
            const std::optional<std::string> listBytes = common::ReadFileBytes(inbox() / "list.txt");
            const std::optional<std::string> shownBytes = common::ReadFileBytes(inbox() / "listx.txt");
            store::KeepFilteredRows(m_lists, pane, kind, kNow);
            EXPECT_EQ(Sorted(rowsOf()), expected);
            EXPECT_EQ(rowsOf().size(), expected.size());
            EXPECT_EQ(common::ReadFileBytes(inbox() / "list.txt"), listBytes);
            EXPECT_EQ(common::ReadFileBytes(inbox() / "listx.txt"), shownBytes);
            EXPECT_EQ(pane.settings.viewMode, before);
            store::FolderSettings saved;
            ASSERT_TRUE(store::LoadFolderSettings(inbox(), saved, m_box));
            EXPECT_EQ(saved.viewMode, before);
            if (before != store::kFilterNone) {
                ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
            }
        }
    }
}

// Taking the filter off puts back the rows it set aside while "list.txt" is the file they were set
// aside against, without reading it (a mail gone meanwhile keeps its row, as every row the list
// holds does); once the file was written again, the hidden rows come from it.
TEST_F(ListFilterApplyTest, ClearingPutsBackTheRowsSetAsideWhileTheFullListIsUnchanged) {
    for (const bool rewritten : {false, true}) {
        SCOPED_TRACE(rewritten ? "list.txt written again" : "list.txt unchanged");
        ASSERT_TRUE(store::SavePaneListFile(m_lists, inboxPane(), {}, m_box).ok());
        ASSERT_TRUE(Apply(store::kFilterUnread).applied);
        if (rewritten) {
            // The shown rows saved while filtered: "listx.txt" and a merge into "list.txt".
            ASSERT_TRUE(store::SavePaneListFile(m_lists, inboxPane(), {}, m_box).ok());
        }
        fs::rename(inbox() / "old-read_10000000.eml", root() / "aside.eml");
        ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
        EXPECT_EQ(ShownMails().contains("old-read_10000000.eml"), !rewritten);
        EXPECT_EQ(inboxPane().rows.Count(), rewritten ? 4 : 5);
        EXPECT_TRUE(ShownMails().contains("today-read_10000000.eml"));
        fs::rename(root() / "aside.eml", inbox() / "old-read_10000000.eml");
        if (rewritten)
            break;
        // The rows came back in the order they had before the shown ones.
        EXPECT_EQ(inboxPane().rows.Cell(0, inboxPane().columns.fileColumn), "old-read_10000000.eml");
        EXPECT_EQ(inboxPane().rows.Cell(1, inboxPane().columns.fileColumn), "today-read_10000000.eml");
    }
}

// Reading a list file for a filter about to be put on passes over the lines it surely drops: the
// rows kept are those the filter keeps of the whole file, and a line whose flags are not plain
// text, or an unsettled file, is read whole.
TEST_F(ListFilterApplyTest, ReadingForAFilterPassesOverOnlyTheLinesItDrops) {
    store::ListPane& pane = inboxPane();
    pane.rows.SetCell(0, pane.columns.flagColumn, "?"); // old-read: flags that are not plain text
    ASSERT_TRUE(store::SavePaneListFile(m_lists, pane, {}, m_box).ok());
    for (const bool unsettled : {false, true}) {
        SCOPED_TRACE(unsettled ? "unsettled" : "settled");
        if (unsettled) {
            ASSERT_TRUE(store::MarkListsUnsettled({inbox()}));
        }
        const store::FilterRowTest test(pane, store::kFilterUnread, kNow);
        ASSERT_TRUE(store::LoadPaneListFile(m_lists, pane, m_accounts, m_box, &test).read());
        const std::set<std::string> read = ShownMails();
        EXPECT_TRUE(read.contains("old-read_10000000.eml"));
        EXPECT_EQ(read.contains("today-read_10000000.eml"), unsettled);
        EXPECT_EQ(read.size(), unsettled ? 5u : 4u);
        store::KeepFilteredRows(m_lists, pane, store::kFilterUnread, kNow);
        // "?" reads as no flags at all: unread.
        EXPECT_EQ(ShownMails(),
                  (std::set<std::string>{"old-read_10000000.eml", "old-unread_00000000.eml",
                                         "early-unread_00000000.eml", "today-unread_00000000.eml"}));
    }
}

// A list changed since its last save is filtered as it stands, with no list file written: the
// hidden rows are held until the list is saved or the filter comes off, and narrowing adds to them.
TEST_F(ListFilterApplyTest, AChangedListIsFilteredInMemoryAndWrittenWholeByItsNextSave) {
    ASSERT_TRUE(Apply(store::kFilterThisMonth).applied);
    MarkRead("early-unread");
    ASSERT_TRUE(Apply(store::kFilterToday).applied);
    EXPECT_FALSE(fs::exists(inbox() / "list.txt"));
    EXPECT_FALSE(fs::exists(inbox() / "listx.txt"));
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    EXPECT_EQ(ShownMails(), MailFiles());
    EXPECT_TRUE(inboxPane().rows.modified);
    EXPECT_FALSE(fs::exists(inbox() / "list.txt"));

    // Saved while filtered: the shown rows in "listx.txt", every row in "list.txt"; the rows held
    // then stand for that file.
    ASSERT_TRUE(Apply(store::kFilterUnread).applied);
    MarkRead("today-unread");
    ASSERT_TRUE(store::SavePaneListFile(m_lists, inboxPane(), {}, m_box).ok());
    EXPECT_EQ(Sorted(FileMails(inbox() / "list.txt")), MailFiles());
    EXPECT_EQ(Sorted(FileMails(inbox() / "listx.txt")), ShownMails());
    fs::rename(inbox() / "old-read_10000000.eml", root() / "aside.eml");
    ASSERT_TRUE(store::ClearFilterOfList(m_lists, 21000, m_box));
    EXPECT_EQ(inboxPane().rows.Count(), 5); // the rows held came back, not the file's lines
    fs::rename(root() / "aside.eml", inbox() / "old-read_10000000.eml");
    EXPECT_EQ(ShownMails(), MailFiles());
}

TEST_F(ListFilterApplyTest, RefreshDropsLinesWhoseMailIsGone) {
    ASSERT_TRUE(store::SavePaneListFile(m_lists, inboxPane(), {}, m_box).ok());
    ASSERT_TRUE(Apply(store::kFilterUnread).applied);
    fs::remove(inbox() / "old-read_10000000.eml");
    ASSERT_EQ(store::RefreshFolderList(m_lists, 21000), store::ListFileStatus::kDone);
    EXPECT_EQ(ShownMails(), MailFiles());
    EXPECT_EQ(store::RefreshFolderList(m_lists, store::kTrashListId), store::ListFileStatus::kUnknownList);
}

} // namespace
