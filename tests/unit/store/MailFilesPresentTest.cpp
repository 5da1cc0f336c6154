/*
 * Tests MailFilesPresent, which answers whether a mail file exists. Regular files and links to
 * them count; folders, dangling links and empty names do not. Each folder is listed once and the
 * result is kept, so a file made later is not seen.
 */
#include "store/MailFilesPresent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(MailFilesPresentTest, RegularFilesAndLinksToThemCount) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "mail_00000000.eml", "x");
    fs::create_directory(dir / "folder.eml");
    fs::create_symlink(dir / "mail_00000000.eml", dir / "link.eml");
    fs::create_symlink(dir / "gone.eml", dir / "dangling.eml");
    fs::create_directories(dir / "sub");
    testsupport::WriteFile(dir / "sub/inner.eml", "x");

    // The one object serves every call below, so the later miss comes from its stored listing.
    store::MailFilesPresent present;
    EXPECT_TRUE(present.Exists(dir / "mail_00000000.eml"));
    EXPECT_TRUE(present.ExistsIn(dir.path().string(), "link.eml"));
    EXPECT_TRUE(present.Exists(dir / "sub/inner.eml"));
    for (const char* name : {"missing.eml", "folder.eml", "dangling.eml", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(present.ExistsIn(dir.path().string(), name));
    }
    EXPECT_FALSE(present.Exists(dir / "no-such-folder/mail.eml"));
    // The folder was listed once: a file made afterwards is not seen.
    testsupport::WriteFile(dir / "later.eml", "x");
    EXPECT_FALSE(present.Exists(dir / "later.eml"));
}

} // namespace
