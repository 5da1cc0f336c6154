// Hold marks of mails kept on the server: their names, the receive run's question by the id as
// mail file names carry it, and the removal of stale marks.

#include <gtest/gtest.h>

#include <filesystem>

#include "store/HoldMarkers.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

TEST(HoldMarkerNameTest, NamesByCutIdAndSignedByteSum) {
    struct Case {
        const char* name;
        std::string uid;
        std::string marker;
    } cases[] = {
        {"plain", "AB", "AB131"},
        {"letter case makes another sum", "ab", "ab195"},
        {"cut at the first dot", "x1.2.3", "x1169"},
        {"bytes above 127 count negative", "\xE3\x81", "=E3=81-156"},
        {"no path reaches outside", "a/b", "a=2Fb242"},
        {"a leading dot cuts to nothing", "../x", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::HoldMarkerName(c.uid), c.marker) << c.name;
}

TEST(HoldMarkerNameTest, StoredIdDecodesToTheSameMark) {
    // The receive run names ids as "=XX" escapes; the mark must come out the same.
    EXPECT_EQ(store::HoldMarkerNameOfStoredId("abc=2Edef"), store::HoldMarkerName("abc.def"));
    EXPECT_EQ(store::HoldMarkerNameOfStoredId("a=2Fb=E3"), store::HoldMarkerName("a/b\xE3"));
    EXPECT_EQ(store::HoldMarkerNameOfStoredId("UID-9"), store::HoldMarkerName("UID-9"));
}

TEST(HoldMarkersTest, HoldQueryReleaseAndStaleRemoval) {
    TempDir dir;
    const store::HoldMarkers marks(dir.path());
    // A query makes no folder.
    EXPECT_FALSE(marks.Write("acct", "U1", store::HoldMarkers::kQuery));
    EXPECT_FALSE(fs::exists(dir / "Server"));

    ASSERT_TRUE(marks.Write("acct", "U1", store::HoldMarkers::kHold));
    ASSERT_TRUE(marks.Write("acct", "u1", store::HoldMarkers::kHold));
    ASSERT_TRUE(marks.Write("acct", "Keep.7", store::HoldMarkers::kHold));
    EXPECT_TRUE(marks.Write("acct", "U1", store::HoldMarkers::kQuery));
    EXPECT_TRUE(marks.IsHeldStoredId("acct", "U1"));
    EXPECT_TRUE(marks.IsHeldStoredId("acct", "Keep=2E7"));
    EXPECT_FALSE(marks.IsHeldStoredId("other", "U1"));

    ASSERT_TRUE(marks.Write("acct", "u1", store::HoldMarkers::kRelease));
    EXPECT_FALSE(marks.Write("acct", "u1", store::HoldMarkers::kQuery));
    EXPECT_TRUE(marks.Write("acct", "U1", store::HoldMarkers::kQuery));

    // A file with an extension is none of the marks and stays.
    testsupport::WriteFile(marks.AccountFolder("acct") / "note.txt", "x");
    marks.RemoveStale("acct", {store::HoldMarkerName("Keep")});
    EXPECT_TRUE(marks.Write("acct", "Keep", store::HoldMarkers::kQuery));
    EXPECT_FALSE(marks.Write("acct", "U1", store::HoldMarkers::kQuery));
    EXPECT_TRUE(fs::exists(marks.AccountFolder("acct") / "note.txt"));
}

} // namespace
