// The broadcast resume journal: which rows a journal takes out of the send box, which it reports
// unsure, the Cc and Bcc it remembers, and the box rewrite that a kill may cut at any step.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/BroadcastJournal.h"
#include "common/Md5.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::BroadcastJournal;
using addressbook::BroadcastSendRow;
using addressbook::ResumeBroadcastBox;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Four rows of address, tab, name with CR LF ends in CP932; row ids 0 to 3 follow this order.
const std::string kBox = platform::Utf8ToCp932("a@example.jp\t甲\r\nb@example.jp\t乙\r\nc@example.jp\t丙\r\n"
                                               "d@example.jp\t丁\r\n");

std::vector<std::string> Addresses(const std::vector<BroadcastSendRow>& rows) {
    std::vector<std::string> out;
    for (const BroadcastSendRow& row : rows)
        out.push_back(row.address);
    return out;
}

// Hex MD5 of a box's bytes, the form the journal's box lines use, so the kill test can write a
// journal by hand.
std::string Digest(const std::string& bytes) {
    return common::Md5Hex(common::Md5(bytes));
}

// One journal case: the rows left in the box, those reported sent, and those reported unsure.
struct EntriesCase {
    const char* name;
    std::string entries; // appended after the journal's own start
    bool resend;
    std::vector<std::string> left;
    std::vector<std::string> sent;
    std::vector<std::string> unsure;
};

TEST(BroadcastJournal, EntriesDecideWhatLeavesTheBox) {
    // Entries name row ids: a sending with its sent takes the row out, failed keeps it, a sending
    // with no answer is unsure, removed drops the row silently. A last line without a newline, a
    // line run into the next, ids the box lacks and entries after a box line whose digest does not
    // match are all ignored.
    const std::vector<EntriesCase> cases = {
        {"no entries", "", false, {"a@example.jp", "b@example.jp", "c@example.jp", "d@example.jp"}, {}, {}},
        {"sent rows leave",
         "sending 1\nsent 1\nsending 3\nsent 3\n",
         false,
         {"a@example.jp", "c@example.jp"},
         {"b@example.jp", "d@example.jp"},
         {}},
        {"a failed row stays",
         "sending 0\nfailed 0\n",
         false,
         {"a@example.jp", "b@example.jp", "c@example.jp", "d@example.jp"},
         {},
         {}},
        {"an unanswered dot is unsure and not resent",
         "sending 0\nsent 0\nsending 2\n",
         false,
         {"b@example.jp", "d@example.jp"},
         {"a@example.jp"},
         {"c@example.jp"}},
        {"unsure rows stay when the user asks",
         "sending 2\n",
         true,
         {"a@example.jp", "b@example.jp", "c@example.jp", "d@example.jp"},
         {},
         {"c@example.jp"}},
        {"a removed row leaves unreported",
         "removed 1\n",
         false,
         {"a@example.jp", "c@example.jp", "d@example.jp"},
         {},
         {}},
        {"a line cut by a kill is no entry",
         "sending 1\nsent 1",
         false,
         {"a@example.jp", "c@example.jp", "d@example.jp"},
         {},
         {"b@example.jp"}},
        {"entries of another box never apply",
         "box 0123\nsending 0\nsent 0\n",
         false,
         {"a@example.jp", "b@example.jp", "c@example.jp", "d@example.jp"},
         {},
         {}},
        {"a killed run's zeroed room is passed over, and what came after it read",
         "sending 1\nsent 1\nsen" + std::string(40, '\0') + "box 0123\nsending 0\nsent 0\n" +
             std::string(40, '\0'),
         false,
         {"a@example.jp", "c@example.jp", "d@example.jp"},
         {"b@example.jp"},
         {}},
        {"an entry run into the next is none",
         "sending 1\nsending 2sent 2\nsent 1\nsent 3sent 0\n",
         false,
         {"a@example.jp", "c@example.jp", "d@example.jp"},
         {"b@example.jp"},
         {}},
        {"rows the box never had are passed over",
         "sending 9\nsent 9\nsent x\n",
         false,
         {"a@example.jp", "b@example.jp", "c@example.jp", "d@example.jp"},
         {},
         {}},
    };
    for (const EntriesCase& c : cases) {
        TempDir dir;
        const fs::path box = dir / "roster.sdh";
        WriteFile(box, kBox);
        // The first resume of a fresh box starts the journal, which the cases then extend.
        const auto first = ResumeBroadcastBox(box);
        ASSERT_TRUE(first.ok);
        ASSERT_EQ(first.rows.size(), 4u);
        WriteFile(addressbook::BroadcastJournalPath(box),
                  ReadFile(addressbook::BroadcastJournalPath(box)) + c.entries);
        bool asked = false;
        // The callback is asked only when unsure rows exist; returning true keeps them in the box
        // to be resent, false takes them out.
        const auto resume = ResumeBroadcastBox(box, [&](const std::vector<BroadcastSendRow>& unsure) {
            asked = true;
            EXPECT_EQ(Addresses(unsure), c.unsure) << c.name;
            return c.resend;
        });
        EXPECT_TRUE(resume.ok) << c.name;
        EXPECT_EQ(Addresses(resume.rows), c.left) << c.name;
        EXPECT_EQ(Addresses(resume.sent), c.sent) << c.name;
        EXPECT_EQ(Addresses(resume.unsure), c.unsure) << c.name;
        EXPECT_EQ(asked, !c.unsure.empty()) << c.name;
        // Resuming keeps the broadcast id the first resume gave.
        EXPECT_EQ(resume.broadcastId, first.broadcastId) << c.name;
        // The box on disk says the same, and a second resume changes nothing more.
        const auto again = ResumeBroadcastBox(box);
        EXPECT_EQ(Addresses(again.rows), c.left) << c.name;
        EXPECT_TRUE(again.sent.empty() && again.unsure.empty()) << c.name;
    }
}

TEST(BroadcastJournal, RunEntriesGoToDiskAndIdsFollowTheRewrittenBox) {
    TempDir dir;
    const fs::path box = dir / "roster.sdh";
    WriteFile(box, kBox);
    ResumeBroadcastBox(box);
    {
        BroadcastJournal journal(box);
        ASSERT_TRUE(journal.Open());
        // Sending then Sent take row 0 out; Sending then Failed leave row 1 in.
        EXPECT_TRUE(journal.Sending(0, false) && journal.Sent(0, false));
        EXPECT_TRUE(journal.Sending(1, false) && journal.Failed(1));
    }
    // The room the run zeroed ahead of its entries is gone once it closes.
    EXPECT_EQ(ReadFile(addressbook::BroadcastJournalPath(box)).find('\0'), std::string::npos);
    // Ids are renumbered from 0 in the rewritten box, so b, once row 1, is now row 0.
    auto resume = ResumeBroadcastBox(box);
    ASSERT_EQ(Addresses(resume.rows),
              (std::vector<std::string>{"b@example.jp", "c@example.jp", "d@example.jp"}));
    EXPECT_EQ(resume.rows[0].id, 0);
    EXPECT_EQ(resume.rows[0].name, "乙");
    EXPECT_EQ(ReadFile(box),
              platform::Utf8ToCp932("b@example.jp\t乙\r\nc@example.jp\t丙\r\nd@example.jp\t丁\r\n"));
    // Row 0 is now b.
    {
        BroadcastJournal journal(box);
        ASSERT_TRUE(journal.Open());
        journal.Sending(0, false);
        journal.Sent(0, false);
    }
    resume = ResumeBroadcastBox(box);
    // The entry for row 0 now removes b, proving ids follow the rewritten box.
    EXPECT_EQ(Addresses(resume.rows), (std::vector<std::string>{"c@example.jp", "d@example.jp"}));
}

TEST(BroadcastJournal, AKillDuringTheBoxRewriteLosesNothingAndRepeatsNothing) {
    // The rewrite notes the new box in the journal, then renames the box: a kill between the two
    // finds the old box and applies its entries; one after them finds the new box and applies none.
    const std::string newBox =
        platform::Utf8ToCp932("b@example.jp\t乙\r\nc@example.jp\t丙\r\nd@example.jp\t丁\r\n");
    // Broadcast 42, the old box's digest, row 0 sent, then the new box's digest: the state a kill
    // leaves after noting the new box.
    const std::string journal =
        "broadcast 42\nbox " + Digest(kBox) + "\nsending 0\nsent 0\nbox " + Digest(newBox) + "\n";
    // Whichever box is on disk, the resume ends with the same three rows and the new box's bytes.
    for (const std::string& boxBytes : {kBox, newBox}) {
        TempDir dir;
        const fs::path box = dir / "roster.sdh";
        WriteFile(box, boxBytes);
        WriteFile(addressbook::BroadcastJournalPath(box), journal);
        const auto resume = ResumeBroadcastBox(box);
        EXPECT_EQ(Addresses(resume.rows),
                  (std::vector<std::string>{"b@example.jp", "c@example.jp", "d@example.jp"}));
        EXPECT_EQ(resume.broadcastId, "42");
        EXPECT_EQ(ReadFile(box), newBox);
    }
}

TEST(BroadcastJournal, AJournalThatCannotBeReadLeavesTheBoxAlone) {
    TempDir dir;
    const fs::path box = dir / "roster.sdh";
    WriteFile(box, kBox);
    // The journal path is a folder, so reading fails: the resume is not ok, and the box and folder
    // stay as they were.
    fs::create_directories(addressbook::BroadcastJournalPath(box)); // no file to read
    EXPECT_FALSE(ResumeBroadcastBox(box).ok);
    EXPECT_EQ(ReadFile(box), kBox);
    EXPECT_TRUE(fs::is_directory(addressbook::BroadcastJournalPath(box)));
}

TEST(BroadcastJournal, CopiesCountOnceAMailWithThemMayHaveGone) {
    // copiesSent holds once a sending marked copies is answered sent or left unanswered; a failed
    // one, or one without copies, leaves it false.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"sending 0 copies\nfailed 0\n", false},
        {"sending 0 copies\nsent 0 copies\n", true},
        {"sending 0 copies\n", true}, // unsure: they may have gone
        {"sending 0\nsent 0\n", false},
    };
    for (const auto& [entries, copies] : cases) {
        TempDir dir;
        const fs::path box = dir / "roster.sdh";
        WriteFile(box, kBox);
        ResumeBroadcastBox(box);
        WriteFile(addressbook::BroadcastJournalPath(box),
                  ReadFile(addressbook::BroadcastJournalPath(box)) + entries);
        EXPECT_EQ(ResumeBroadcastBox(box).copiesSent, copies) << entries;
        // Kept through the rewrite.
        EXPECT_EQ(ResumeBroadcastBox(box).copiesSent, copies) << entries;
    }
}

TEST(BroadcastJournal, TheBroadcastEndsWithItsBox) {
    TempDir dir;
    const fs::path box = dir / "roster.sdh";
    WriteFile(box, "a@example.jp\t\r\n");
    const std::string id = ResumeBroadcastBox(box).broadcastId;
    WriteFile(addressbook::BroadcastJournalPath(box),
              ReadFile(addressbook::BroadcastJournalPath(box)) + "sending 0 copies\nsent 0 copies\n");
    // Sending the only row empties the box and deletes the journal.
    EXPECT_TRUE(ResumeBroadcastBox(box).rows.empty());
    EXPECT_FALSE(fs::exists(addressbook::BroadcastJournalPath(box)));
    EXPECT_EQ(ReadFile(box), "");
    // Rows added later make a new broadcast, with its own copies.
    WriteFile(box, "a@example.jp\t\r\n");
    const auto next = ResumeBroadcastBox(box);
    // Rows written later start a new broadcast with a new id and no copies sent.
    EXPECT_NE(next.broadcastId, id);
    EXPECT_FALSE(next.copiesSent);
}

TEST(BroadcastJournal, MessageIdsAreFixedByBroadcastAndRow) {
    const std::vector<BroadcastSendRow> rows = {
        {0, "a@example.jp", "甲"}, {1, "b@example.jp", ""}, {2, "a@example.jp", "甲"}};
    const std::vector<BroadcastSendRow> later = {rows[1], rows[2]}; // row 0 went
    // Ids are made from the broadcast id, each row's id and the domain, as <b1. … @example.jp>.
    const std::vector<std::string> ids = addressbook::BroadcastMessageIds("b1", rows, "example.jp");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids[1].starts_with("<b1.") && ids[1].ends_with("@example.jp>")) << ids[1];
    // later[0] is row 1, so its id matches: an id follows the row id, not the row's place in the
    // list.
    EXPECT_EQ(addressbook::BroadcastMessageIds("b1", later, "example.jp")[0], ids[1]);
    EXPECT_NE(addressbook::BroadcastMessageIds("b2", rows, "example.jp")[1], ids[1]);
    EXPECT_NE(ids[0], ids[2]); // twins differ by their order
}

} // namespace
