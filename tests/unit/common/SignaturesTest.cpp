/*
 * Tests LoadSaveSignatures against numbered signN.txt files in a temporary folder. Each file holds
 * the name on its first line and the text after it, stored as cp932. Load, Save and Clear read,
 * write or empty the set held in memory.
 */
#include "common/Signatures.h"

#include <gtest/gtest.h>

#include "platform/Codepage.h"
#include "support/TempDir.h"

using namespace common;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// An empty file gives an empty name and text. A missing file leaves the name alone but still
// empties the text, as slot 2 shows.
TEST(Signatures, LoadReadsNameThenLinesAndPassesOverMissingOrEmptyFiles) {
    TempDir dir;
    WriteFile(dir / "sign0.txt", "");
    // The percent signs and %d %s are stored and read back literally, with no format expansion.
    WriteFile(dir / "sign1.txt", platform::Utf8ToCp932("仕事用 100%\r\n山田 太郎\r\n\r\n電話: %d %s\r\n" +
                                                       std::string(700, 'x') + "\r\n"));
    CSignatureSet set;
    set.names[2] = "kept";
    set.texts[2] = "old text";
    ASSERT_TRUE(LoadSaveSignatures(SignatureMode::Load, set, dir.path()));
    EXPECT_EQ(set.names[0], "");
    EXPECT_EQ(set.texts[0], "");
    EXPECT_EQ(set.names[1], "仕事用 100%");
    EXPECT_EQ(set.texts[1], "山田 太郎\r\n\r\n電話: %d %s\r\n" + std::string(700, 'x') + "\r\n")
        << "empty lines stay and a long line gains no break";
    EXPECT_EQ(set.names[2], "kept") << "a missing file is passed over";
    EXPECT_EQ(set.texts[2], "");
}

TEST(Signatures, SaveWritesCp932AndLoadsBackEqual) {
    TempDir dir;
    CSignatureSet set;
    set.names = {"一", "two\r\nbroken", ""};
    set.texts = {"ｶﾞｯｺｳ\r\n", "line 1\r\nline 2\r\n", ""};
    ASSERT_TRUE(LoadSaveSignatures(SignatureMode::Save, set, dir.path()));
    EXPECT_EQ(ReadFile(dir / "sign0.txt"), platform::Utf8ToCp932("一\r\nｶﾞｯｺｳ\r\n"));
    // CR LF inside a name is removed before writing, so the first line of the file is always the
    // whole name.
    EXPECT_EQ(ReadFile(dir / "sign1.txt"), "twobroken\r\nline 1\r\nline 2\r\n") << "a name stays one line";

    CSignatureSet back;
    ASSERT_TRUE(LoadSaveSignatures(SignatureMode::Load, back, dir.path()));
    EXPECT_EQ(back.texts, set.texts);
    EXPECT_EQ(back.names[0], "一");

    // Clear empties every text but keeps the names. Its return value is not checked here.
    LoadSaveSignatures(SignatureMode::Clear, back, dir.path());
    EXPECT_EQ(back.texts, (std::array<std::string, 3>{"", "", ""}));
    EXPECT_EQ(back.names[0], "一");
}

TEST(Signatures, SaveFailsWhenTheFolderIsMissing) {
    TempDir dir;
    CSignatureSet set;
    // Save does not create missing folders along the path and reports failure instead.
    EXPECT_FALSE(LoadSaveSignatures(SignatureMode::Save, set, dir / "no/such/folder"));
}
