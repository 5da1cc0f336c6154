/*
 * Tests how a folder's or the junk list's shown rows are merged into the list file already on
 * disk. Old lines are kept in place when their mail file still exists and no shown row matches
 * them, replaced by the row's line when a shown row names the same mail even with other state
 * digits, and dropped when the mail is gone or the path leaves the folder. Shown rows with no old
 * line are appended at the end. The status codes cover lists without a list file, a missing file
 * and an empty folder path.
 */
#include "store/ListFileMerge.h"

#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "store/ListFileFormat.h"
#include "store/ListIds.h"
#include "unit/store/ListFileFixture.h"

namespace fs = std::filesystem;
using store::ListFileStatus;
using store::ListPane;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

class ListFileMergeTest : public listfiletest::ListFileTest {
protected:
    // An old line of a folder's list file (without its line end) for a mail file name.
    static std::string OldLine(const std::string& subject, const std::string& name) {
        // Columns as the inbox pane has them: subject at 6, mail file at 8, flag at 9.
        return " 5\t\t\t\t\t\t" + subject + "\t\t" + name + "\t1\t";
    }
    void Mail(const std::string& name) { WriteFile(inbox() / name, "Subject: x\r\n\r\nbody\r\n"); }
    void Shown(const std::string& subject, const std::string& name) {
        // Shown rows carry flag "0", while the old lines carry "1", so a rewritten line can be
        // told from a kept one.
        AddRow(Pane(21000), {"", "", "", "", "", "", subject, "", name, "0"});
    }
};

TEST_F(ListFileMergeTest, HiddenRowsStayShownRowsAreRewrittenVanishedOnesGo) {
    const std::string sjisSubject = platform::Utf8ToCp932("表示されない行");
    // A 3000-byte subject checks that a long old line is copied whole.
    const std::string longSubject(3000, 'h');
    for (const char* name : {"mail02_00000000.eml", "mail01_00000000.eml", "hidden_00000000.eml",
                             "long_00000000.eml", "plain.eml"})
        Mail(name);
    // The file "../x.eml" names really exists, so its line is dropped for leaving the folder and
    // not for a missing mail.
    WriteFile(root() / "Recv/x.eml", "not a mail of this folder");
    WriteFile(inbox() / "list.txt", OldLine("old 2", "mail02_00000000.eml") + "\r\n" +     // hidden, kept
                                        OldLine("old 1", "mail01_00000000.eml") + "\r\n" + // shown: rewritten
                                        OldLine(sjisSubject, "hidden_00000000.eml") + "\n" + // LF only
                                        OldLine("gone", "gone_00000000.eml") + "\r\n" +      // mail vanished
                                        OldLine("escape", "../x.eml") + "\r\n" +             // outside
                                        OldLine(longSubject, "long_00000000.eml") + "\r\n" +
                                        OldLine("plain old", "plain.eml") + "\r\n");
    // The shown rows: mail01 read and moved on (its state digits changed), a new mail, plain.eml.
    Shown("new 1", "mail01_10000000.eml");
    // "fresh" has no old line, so it goes after every old line.
    Shown("fresh", "fresh_00000000.eml");
    // "plain.eml" has no state digits, so it matches by the whole name and is rewritten in place.
    Shown("plain new", "plain.eml");
    const ListPane& pane = Pane(21000);

    const store::ListFileResult result = store::SaveListFileSafely(m_lists, 21000);
    ASSERT_EQ(result.status, ListFileStatus::kDone);
    // Trace: mail02 kept, mail01 replaced by row 0, hidden kept with its LF turned into CRLF, gone
    // and ../x.eml dropped, long kept, plain.eml replaced by row 2, fresh (row 1) appended.
    EXPECT_EQ(ReadFile(inbox() / "list.txt"),
              OldLine("old 2", "mail02_00000000.eml") + "\r\n" + store::FormatListRow(pane, 0) +
                  OldLine(sjisSubject, "hidden_00000000.eml") + "\r\n" +
                  OldLine(longSubject, "long_00000000.eml") + "\r\n" + store::FormatListRow(pane, 2) +
                  store::FormatListRow(pane, 1));
    EXPECT_EQ(store::FormatListRow(pane, 0), " 5\t\t\t\t\t\tnew 1\t\tmail01_10000000.eml\t0\t\r\n");
}

TEST_F(ListFileMergeTest, JunkListMatchesItsPathsBelowSpam) {
    fs::create_directories(root() / "Spam/inbox");
    WriteFile(root() / "Spam/inbox/kept_00000000.eml", "x");
    ListPane& junk = Pane(store::kJunkListId);
    const int file = junk.columns.fileColumn;
    // Builds a junk-list line with the name in the file column and empty cells up to the flag
    // column.
    auto line = [&](const std::string& name) {
        std::string text = " 5\t";
        for (int column = 1; column <= junk.columns.flagColumn; ++column)
            text += (column == file ? name : "") + "\t";
        return text + "\r\n";
    };
    WriteFile(root() / "Spam/list.txt", line("inbox/kept_00000000.eml") + line("inbox/shown_00000000.eml") +
                                            line("inbox/gone_00000000.eml"));
    std::vector<std::string> cells(static_cast<size_t>(junk.columns.Count()));
    // Differs from the old "shown" line only in its state digits, so it replaces that line while
    // "gone" is dropped.
    cells[static_cast<size_t>(file)] = "inbox/shown_10000000.eml";
    AddRow(junk, cells);
    ASSERT_EQ(store::SaveListFileSafely(m_lists, store::kJunkListId).status, ListFileStatus::kDone);
    EXPECT_EQ(ReadFile(root() / "Spam/list.txt"),
              line("inbox/kept_00000000.eml") + store::FormatListRow(junk, 0));
}

TEST_F(ListFileMergeTest, OnlyFoldersAndJunkWithAListFile) {
    EXPECT_EQ(store::SaveListFileSafely(m_lists, store::kTrashListId).status, ListFileStatus::kUnknownList);
    // With no list file there is nothing to merge into, and none is created.
    EXPECT_EQ(store::SaveListFileSafely(m_lists, 21000).status, ListFileStatus::kNoOldFile);
    EXPECT_FALSE(fs::exists(inbox() / "list.txt"));
    m_lists.folders().Entry(0).folderPath.clear();
    const store::ListFileResult noPath = store::SaveListFileSafely(m_lists, 21000);
    EXPECT_EQ(noPath.status, ListFileStatus::kNoPath);
    EXPECT_EQ(store::ListFileMessage(noPath), store::kListFileFailedMessage);
}

} // namespace
