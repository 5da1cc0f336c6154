/*
 * Tests ViewerTable, which gives each opened viewer a number tied to its list id, finds viewers by
 * list, and removes them one at a time or all at once. Also tested are DecideViewerOpening, which
 * picks how a listed file is opened, and ViewerWorkFilesOf, which gives each viewer work files of
 * its own.
 */
#include "reading/ViewerTable.h"

#include <gtest/gtest.h>

#include <set>

#include "store/ListIds.h"

using namespace reading;

// The old table held 100 slots and left the 101st viewer unregistered, so it was never closed.
TEST(ViewerTable, TracksEveryViewerPastAHundredAndClosesThemAll) {
    reading::ViewerTable table;
    std::set<int> opened;
    // Three list ids cycle over 150 viewers. Every number handed out is distinct, and TakeAll
    // returns exactly those numbers and leaves the table empty.
    for (int n = 0; n < 150; ++n)
        opened.insert(table.Add(21000 + n % 3));
    EXPECT_EQ(opened.size(), 150u);
    EXPECT_EQ(table.Count(), 150u);
    const std::vector<int> closed = table.TakeAll();
    EXPECT_EQ(std::set<int>(closed.begin(), closed.end()), opened);
    EXPECT_EQ(table.Count(), 0u);
}

TEST(ViewerTable, FindsTheViewersOfADeletedFolderByListId) {
    reading::ViewerTable table;
    const int a = table.Add(21000);
    const int b = table.Add(21001);
    const int c = table.Add(21000);
    // Both viewers of list 21000 are found, in the order a then c. Removing each of them leaves
    // only b, so Count is 1.
    EXPECT_EQ(table.ViewersOfList(21000), (std::vector<int>{a, c}));
    EXPECT_EQ(table.ListOf(b), 21001);
    for (int viewer : table.ViewersOfList(21000))
        EXPECT_TRUE(table.Remove(viewer));
    EXPECT_TRUE(table.ViewersOfList(21000).empty());
    EXPECT_EQ(table.Count(), 1u);
}

// After TakeAll, Remove answers false and ListOf gives an empty optional for the taken number.
// Later adds do not bring that number back.
TEST(ViewerTable, LateOrUnknownClosingNoticesChangeNothing) {
    reading::ViewerTable table;
    const int a = table.Add(21000);
    table.TakeAll();
    EXPECT_FALSE(table.Remove(a));
    EXPECT_FALSE(table.ListOf(a).has_value());
    // A number is never handed out twice, so a late notice cannot close a newer viewer.
    const int b = table.Add(21000);
    EXPECT_NE(a, b);
    EXPECT_FALSE(table.Remove(a));
    EXPECT_EQ(table.Count(), 1u);
}

// In the trash, flags 0x10000 and 0x400000 make a mail unshowable while 0x80000 does not; outside
// the trash, 0x10000 opens normally. An empty path opens, and a missing file gives kNothing. A
// .cer or .cert extension in any case goes to the shell, but only for a file that exists, and a
// name merely starting with cer does not count.
TEST(ViewerOpening, DecidesByFileTrashFlagsAndExtension) {
    struct Case {
        int listId;
        std::string path;
        bool exists;
        uint32_t flags;
        reading::ViewerOpening expected;
    };
    const Case cases[] = {
        {21000, "", false, 0, reading::ViewerOpening::kOpen},
        {21000, "/m/a.eml", true, 0, reading::ViewerOpening::kOpen},
        {21000, "/m/gone.eml", false, 0, reading::ViewerOpening::kNothing},
        {store::kTrashListId, "/m/a.eml", true, 0x10000, reading::ViewerOpening::kCannotShow},
        {store::kTrashListId, "/m/a.eml", true, 0x400000, reading::ViewerOpening::kCannotShow},
        {store::kTrashListId, "/m/a.eml", true, 0x80000, reading::ViewerOpening::kOpen},
        {21000, "/m/a.eml", true, 0x10000, reading::ViewerOpening::kOpen},
        {21000, "/m/key.CER", true, 0, reading::ViewerOpening::kOpenInShell},
        {21000, "/m/key.cert", true, 0, reading::ViewerOpening::kOpenInShell},
        {21000, "/m/cer.eml", true, 0, reading::ViewerOpening::kOpen},
        {21000, "/m/gone.cer", false, 0, reading::ViewerOpening::kNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading::DecideViewerOpening(c.listId, c.path, c.exists, c.flags), c.expected)
            << c.listId << " " << c.path << " " << std::hex << c.flags;
}

// Viewers parsed into the display worker's "Temp.txt" and "Attf": each has files of its own.
TEST(ViewerWorkFiles, AreApartFromTheDisplaysAndFromEachOther) {
    const std::filesystem::path work = "/data/Temp";
    const reading::ViewerWorkFiles one = reading::ViewerWorkFilesOf(work, 1);
    const reading::ViewerWorkFiles two = reading::ViewerWorkFilesOf(work, 2);
    // Two viewers with five paths each give ten distinct paths. Each sits directly in the work
    // folder and uses neither the display worker's Temp.txt nor its Attf name.
    const std::set<std::filesystem::path> all{one.text, one.htmlPage, one.textPage, one.blankPage, one.attf,
                                              two.text, two.htmlPage, two.textPage, two.blankPage, two.attf};
    EXPECT_EQ(all.size(), 10u);
    for (const auto& path : all) {
        EXPECT_EQ(path.parent_path(), work);
        EXPECT_NE(path.filename(), "Temp.txt");
        EXPECT_NE(path.filename(), "Attf");
    }
}
