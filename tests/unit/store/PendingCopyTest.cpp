// The pending-folder copy of a redirected mail: the mail's own name, else the first free numbered
// one; nothing is replaced.

#include "store/PendingCopy.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Resv under the mail root is the pending folder. 0001.eml and 00001.eml are already taken there,
// so the two copies come out as 10001.eml and then 20001.eml: a number in front of the mail's own
// name.
TEST(PendingCopyTest, TakesTheFirstFreeNameAndNeverOverwrites) {
    testsupport::TempDir dir;
    const fs::path root = dir / "Mail";
    const std::string mail = (root / "Recv/home/0001.eml").string();
    WriteFile(mail, "the mail");
    WriteFile(root / "Resv/0001.eml", "taken");
    WriteFile(root / "Resv/00001.eml", "taken too");

    EXPECT_EQ(store::CopyToPendingFolder(mail, root), (root / "Resv/10001.eml").string());
    EXPECT_EQ(store::CopyToPendingFolder(mail, root), (root / "Resv/20001.eml").string());
    EXPECT_EQ(ReadFile(root / "Resv/10001.eml"), "the mail");
    // Both files that were already there keep their contents, so nothing was replaced.
    EXPECT_EQ(ReadFile(root / "Resv/0001.eml"), "taken");
    EXPECT_EQ(ReadFile(root / "Resv/00001.eml"), "taken too");
}

// Each failure returns an empty string: no Resv folder, a mail that does not exist, or an empty
// mail path. Once Resv exists and the mail is present, the copy keeps the mail's own name, a.eml.
TEST(PendingCopyTest, FailsEmptyWithoutMailOrFolder) {
    testsupport::TempDir dir;
    WriteFile(dir / "Mail/Recv/a.eml", "x");
    EXPECT_EQ(store::CopyToPendingFolder((dir / "Mail/Recv/a.eml").string(), dir / "Mail"), "")
        << "no pending folder";
    fs::create_directories(dir / "Mail/Resv");
    EXPECT_EQ(store::CopyToPendingFolder((dir / "Mail/Recv/gone.eml").string(), dir / "Mail"), "");
    EXPECT_EQ(store::CopyToPendingFolder("", dir / "Mail"), "");
    EXPECT_EQ(store::CopyToPendingFolder((dir / "Mail/Recv/a.eml").string(), dir / "Mail"),
              (dir / "Mail/Resv/a.eml").string());
}
