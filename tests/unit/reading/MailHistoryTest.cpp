/*
 * Tests MailHistory, a ring of recently shown mails. Add records a mail, and Step(true) and
 * Step(false) move back and forward, returning an empty path at either end. Rename and Remove keep
 * entries in line with files on disk, and Newest lists the live entries for a menu.
 */
#include "reading/MailHistory.h"

#include <gtest/gtest.h>

#include <string>

using namespace reading;

namespace {

// Gives each n a distinct mail path.
std::string Path(int n) {
    return "/m/" + std::to_string(n) + "_00000000.eml";
}

} // namespace

TEST(MailHistory, StepsBackAndForwardBetweenTheEnds) {
    reading::MailHistory history;
    EXPECT_FALSE(history.CanStep(true));
    for (int n = 1; n <= 3; ++n)
        history.Add(21000, Path(n), "s");
    history.Add(21000, Path(3), "s"); // the mail shown last is not recorded twice
    history.Add(41000, Path(9), "s"); // nor a backup mail
    // Nothing lies ahead of the newest entry.
    EXPECT_FALSE(history.CanStep(false));
    EXPECT_EQ(history.Step(true).path, Path(2));
    EXPECT_EQ(history.Step(true).path, Path(1));
    // Past the oldest entry Step returns an empty path and the position stays put, so the next
    // forward step gives Path(2), not Path(1).
    EXPECT_TRUE(history.Step(true).path.empty()) << "the oldest entry ends the way back";
    EXPECT_EQ(history.Step(false).path, Path(2));
    EXPECT_EQ(history.Step(false).path, Path(3));
    EXPECT_TRUE(history.Step(false).path.empty());

    // While navigating, Add records nothing.
    history.SetNavigating(true);
    history.Add(21000, Path(4), "s");
    EXPECT_FALSE(history.CanStep(false)) << "nothing is recorded while an entry is opened";
}

TEST(MailHistory, TheRingDropsTheOldestEntries) {
    reading::MailHistory history;
    for (int n = 1; n <= 31; ++n)
        history.Add(21000, Path(n), "s");
    std::string oldest;
    for (reading::MailHistoryEntry entry = history.Step(true); !entry.path.empty();
         entry = history.Step(true))
        oldest = entry.path;
    // After 31 adds, stepping back stops at Path(3). Paths 1 and 2 were dropped, leaving entries 3
    // to 31.
    EXPECT_EQ(oldest, Path(3));
}

TEST(MailHistory, RemovedAndRenamedFilesAreFollowed) {
    reading::MailHistory history;
    for (int n = 1; n <= 3; ++n)
        history.Add(21000, Path(n), "s");
    // A rename replaces both the path and the list id. Removing Path(3), the current entry, makes
    // the renamed entry current and the last path.
    history.Rename(Path(2), "/m/2_10000000.eml", 21001);
    history.Remove(Path(3));
    EXPECT_EQ(history.Current().path, "/m/2_10000000.eml");
    EXPECT_EQ(history.lastPath(), "/m/2_10000000.eml");
    const reading::MailHistoryEntry back = history.Step(true);
    EXPECT_EQ(back.path, Path(1));
    EXPECT_EQ(history.Step(false).listId, 21001);
    history.Remove(Path(1));
    history.Remove("/m/2_10000000.eml");
    EXPECT_EQ(history.count(), 0);
    EXPECT_FALSE(history.CanStep(true));
}

TEST(MailHistory, TheMenuListsTheLiveEntriesNewestFirst) {
    reading::MailHistory history;
    EXPECT_TRUE(history.Newest().empty());
    for (int n = 1; n <= 3; ++n)
        history.Add(21000 + n, Path(n), "s" + std::to_string(n));
    // Stepping back moves only the position, so the menu still lists all three entries, newest
    // first.
    history.Step(true);
    std::vector<reading::MailHistoryEntry> entries = history.Newest();
    ASSERT_EQ(entries.size(), 3u) << "stepping back changes nothing the menu lists";
    EXPECT_EQ(entries.front().path, Path(3));
    EXPECT_EQ(entries.back().title, "s1");
    EXPECT_EQ(entries.back().listId, 21001);

    // Overfilling the ring trims the menu and the way back alike.
    for (int n = 4; n <= 40; ++n)
        history.Add(21000, Path(n), "s");
    entries = history.Newest();
    EXPECT_EQ(entries.front().path, Path(40));
    std::string oldestStep;
    for (reading::MailHistoryEntry entry = history.Step(true); !entry.path.empty();
         entry = history.Step(true))
        oldestStep = entry.path;
    EXPECT_EQ(entries.back().path, oldestStep) << "the menu ends where the way back ends";
}
