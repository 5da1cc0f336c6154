// The compose window's own copies of attachments the parser saved: a later parse that rewrites
// the parser's folder cannot change what the window sends.

#include <gtest/gtest.h>

#include "compose/AttachmentCopies.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// In the "|"-separated list, each file under the parser's folder is copied to the same relative
// path under the window folder, and its entry is rewritten to the copy. Other entries stay as
// given, in their order.
TEST(AttachmentCopiesTest, ParsedFilesAreCopiedOthersStay) {
    TempDir dir;
    const fs::path attf = dir / "Mail/Attf";
    WriteFile(attf / "3/report.pdf", "first mail's file");
    WriteFile(attf / "3/a.txt", "text");
    WriteFile(dir / "home/own.txt", "chosen by the user");
    // Every later step needs the folder to exist, so an empty path ends the test.
    const fs::path own = compose::CreateWindowFolder(dir / "Temp");
    ASSERT_FALSE(own.empty());

    const std::string list = (attf / "3/report.pdf").string() + "|" + (dir / "home/own.txt").string() + "|" +
                             (attf / "3/a.txt").string();
    const std::string copied = compose::CopyParsedAttachments(list, attf, own);
    EXPECT_EQ(copied, (own / "3/report.pdf").string() + "|" + (dir / "home/own.txt").string() + "|" +
                          (own / "3/a.txt").string());

    // The next parse rewrites the parser's folder: the window's copy keeps the first mail's file.
    WriteFile(attf / "3/report.pdf", "another mail's file");
    EXPECT_EQ(ReadFile(own / "3/report.pdf"), "first mail's file");
}

// A path that climbs out of the parser's folder with "..", and a missing file, both come back
// unchanged and nothing is copied. An empty list gives an empty string.
TEST(AttachmentCopiesTest, MissingFilesAndPathsLeavingTheFolderStayAsGiven) {
    TempDir dir;
    const fs::path attf = dir / "Attf";
    WriteFile(dir / "outside.txt", "x");
    fs::create_directories(attf);
    const fs::path own = compose::CreateWindowFolder(dir / "Temp");
    const std::string escaping = (attf / "../outside.txt").string();
    const std::string missing = (attf / "gone.bin").string();
    EXPECT_EQ(compose::CopyParsedAttachments(escaping + "|" + missing, attf, own), escaping + "|" + missing);
    EXPECT_EQ(compose::CopyParsedAttachments("", attf, own), "");
    EXPECT_TRUE(fs::is_empty(own));
}

// Folders are numbered from Compose0 upward. The plain file named Compose2 blocks that name, so
// the next folder is Compose3.
TEST(AttachmentCopiesTest, EachWindowGetsAFolderOfItsOwn) {
    TempDir dir;
    const fs::path first = compose::CreateWindowFolder(dir / "Temp");
    const fs::path second = compose::CreateWindowFolder(dir / "Temp");
    EXPECT_EQ(first.filename(), "Compose0");
    EXPECT_EQ(second.filename(), "Compose1");
    WriteFile(dir / "Temp/Compose2", "a file in the way");
    EXPECT_EQ(compose::CreateWindowFolder(dir / "Temp").filename(), "Compose3");
}

} // namespace
