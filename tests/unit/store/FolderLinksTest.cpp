/*
 * Checks the folder bound tests: LiesWithin compares paths part by part, and FolderBounds resolves
 * links before it decides whether a path stays inside its root.
 */
#include "store/FolderLinks.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// "/data2" is not within "/data" because whole parts are compared. A trailing slash on the root
// changes nothing, "/" contains every path, and an empty path on either side is never within.
TEST(FolderLinks, LiesWithinComparesWholeParts) {
    const struct {
        const char* folder;
        const char* root;
        bool within;
    } cases[] = {
        {"/data", "/data", true},
        {"/data/Mail/Recv", "/data", true},
        {"/data2/Mail", "/data", false},
        {"/", "/data", false},
        {"/data", "/data/", true},
        {"/data/x", "/", true},
        {"", "/data", false},
        {"/data", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::LiesWithin(c.folder, c.root), c.within) << c.folder << " in " << c.root;
}

// A link that leads inside counts as inside, and paths not yet made below the root count too. A
// link or a ".." path that escapes does not, unless a second resolved root covers its target. An
// empty root bounds nothing.
TEST(FolderLinks, BoundsFollowLinksOnlyWhileTheyStayInside) {
    TempDir dir;
    const fs::path data = dir / "data", away = dir / "away";
    fs::create_directories(data / "in");
    fs::create_directories(away);
    fs::create_directory_symlink(data / "in", data / "toIn");
    fs::create_directory_symlink(away, data / "toAway");
    fs::create_directory_symlink(data, dir / "dataLink");

    // The data folder named through a link bounds the same folders.
    for (const fs::path& root : {data, dir / "dataLink"}) {
        const store::FolderBounds bounds(root);
        EXPECT_TRUE(bounds.Reaches(data / "toIn"));
        EXPECT_TRUE(bounds.Reaches(root / "not/made/yet"));
        EXPECT_FALSE(bounds.Reaches(data / "toAway"));
        EXPECT_FALSE(bounds.Reaches(data / "toAway/not/made/yet"));
        EXPECT_FALSE(bounds.Reaches(data / "in/../../away"));
        EXPECT_TRUE(bounds.Reaches(data / "toAway/x", store::ResolveFolderLinks(away)));
    }
    EXPECT_TRUE(store::FolderBounds({}).Reaches(away));
}

} // namespace
