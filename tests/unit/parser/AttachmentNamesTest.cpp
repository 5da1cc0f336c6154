// The one sanitiser of names that become attachment files, and the free path it finds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TextUtil.h"
#include "parser/AttachmentNames.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using parser::MakeAttachmentFileName;
using parser::ReserveAttachmentPath;

namespace {

bool IsValidUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

} // namespace

TEST(AttachmentNames, HostileNamesBecomePlainNames) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"parent", "../x", "_..Fx"},
        {"slash", "a/b", "aFb"},
        {"absolute", "/etc/passwd", "FetcFpasswd"},
        {"backslash", "..\\..\\x", "_..A..Ax"},
        {"control", std::string("a\x01\x1f") + "b", "a1Ob"},
        {"dot", ".", "_"},
        {"dot dot", "..", "__"},
        {"hidden", ".bashrc", "_.bashrc"},
        {"option", "-rf", "_-rf"},
        {"empty", "", "_"},
        {"reserved", "a:b?c*d|e\"f<g>h", "aGbEcIdHeBfCgDh"},
        {"broken UTF-8", "a\xff.txt", "a_.txt"},
        {"kana kept", "\xEF\xBD\xB6\xEF\xBE\x85.txt", "\xEF\xBD\xB6\xEF\xBE\x85.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeAttachmentFileName(c.in), c.out) << c.name;
}

TEST(AttachmentNames, LongNamesAreCutBetweenCharactersKeepingTheExtension) {
    std::string japanese;
    for (int i = 0; i < 100; ++i)
        japanese += "あ";
    std::string cut = MakeAttachmentFileName(japanese + ".pdf");
    EXPECT_LE(cut.size(), parser::kMaxAttachmentNameBytes);
    EXPECT_TRUE(cut.ends_with(".pdf")) << cut;
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_EQ(cut.size(), 4 + 3 * 65u);

    EXPECT_EQ(MakeAttachmentFileName(std::string(300, 'a')), std::string(200, 'a'));
    // An "extension" too long to be one is cut like the rest.
    std::string longExtension = "x." + std::string(100, 'e') + std::string(200, 'f');
    EXPECT_EQ(MakeAttachmentFileName(longExtension).size(), 200u);
}

TEST(AttachmentNames, ReservedPathsAreFreshAndInsideTheFolder) {
    testsupport::TempDir dir;
    auto first = ReserveAttachmentPath(dir.path(), "memo.txt");
    auto second = ReserveAttachmentPath(dir.path(), "memo.txt");
    auto third = ReserveAttachmentPath(dir.path(), "memo.txt");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->filename(), "memo.txt");
    EXPECT_EQ(second->filename(), "memo (2).txt");
    EXPECT_EQ(third->filename(), "memo (3).txt");
    for (const char* hostile : {"../../x", "..", ".", "/", "a/../../b"}) {
        auto path = ReserveAttachmentPath(dir.path(), hostile);
        ASSERT_TRUE(path) << hostile;
        EXPECT_EQ(path->parent_path(), dir.path()) << hostile;
    }
    // A numbered name of a long name stays within the limit.
    std::string longName(250, 'l');
    auto a = ReserveAttachmentPath(dir.path(), longName + ".txt");
    auto b = ReserveAttachmentPath(dir.path(), longName + ".txt");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_LE(b->filename().string().size(), parser::kMaxAttachmentNameBytes);
    EXPECT_TRUE(b->filename().string().ends_with(" (2).txt"));
}

TEST(AttachmentNames, PrivateFoldersAreDistinct) {
    testsupport::TempDir dir;
    auto a = parser::MakePrivateFolder(dir / "Attf");
    auto b = parser::MakePrivateFolder(dir / "Attf");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->parent_path(), dir / "Attf");
    EXPECT_TRUE(fs::is_directory(*a));
}
