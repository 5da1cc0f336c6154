/*
 * Checks the store's path helpers on a temporary tree. IsPathInside must accept only absolute
 * paths strictly below the root, judged after ".." segments and directory links are resolved, even
 * when the file does not exist yet. ResolveStoredPath must turn a backslash-separated stored path
 * into a forward-slash path under the base, and MakeSubfolder must create the folder named by a
 * record file without its extension.
 */
#include "store/SendItemPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(SendItemPathsTest, InsideAfterDotsAndLinksAreResolved) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "Mail" / "Resv");
    fs::create_directories(dir / "Mailbox");
    // The link "up" points back at the temporary folder, so root/up/x.txt looks as if it is below
    // root but resolves outside it.
    fs::create_directory_symlink(dir.path(), dir / "Mail" / "up");
    const fs::path root = dir / "Mail";
    struct Case {
        const char* name;
        fs::path path;
        bool inside;
    } cases[] = {
        {"below", root / "Resv" / "a.txt", true},
        {"not yet made", root / "Resv" / "new" / "b.txt", true},
        {"the folder itself", root, false},
        {"dots out", root / "Resv" / ".." / ".." / "x.txt", false},
        {"sibling with the same start", dir / "Mailbox" / "x.txt", false},
        {"through a link out", root / "up" / "x.txt", false},
        {"relative", fs::path("Resv/a.txt"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::IsPathInside(c.path, root), c.inside) << c.name;
}

TEST(SendItemPathsTest, StoredPathsOfAnotherSystem) {
    testsupport::TempDir dir;
    const std::string base = (dir / "Mail").string();
    EXPECT_EQ(store::ResolveStoredPath(base, "Resv\\A000001\\Mail.txt", dir.path()),
              base + "/Resv/A000001/Mail.txt");
    EXPECT_EQ(store::ResolveStoredPath(base, "", dir.path()), "");
    EXPECT_EQ(store::MakeSubfolder(base + "/Resv/A000001.txt"), base + "/Resv/A000001");
    EXPECT_TRUE(fs::is_directory(dir / "Mail" / "Resv" / "A000001"));
}

} // namespace
