// The one sanitiser of names that become attachment files, and the free path it finds.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/TextUtil.h"
#include "parser/AttachmentNames.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using parser::MakeAttachmentFileName;
using parser::ReserveAttachmentPath;

namespace {

// Walks the text one character at a time, stepping by the length Utf8CharLengthAt reports.
bool IsValidUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t length = common::Utf8CharLengthAt(text, pos);
        // A length of 0 means no valid character starts at pos; returning here also keeps the loop
        // from standing still.
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

} // namespace

// Path separators and reserved bytes become single letters, and invalid UTF-8 bytes become '_'. A
// name starting with '.' or '-' gets a leading '_', while "." and ".." become "_" and "__", and
// the empty name becomes "_"; valid multi-byte characters pass unchanged.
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
    // Worked numbers: 100 × "あ" is 300 bytes, plus ".pdf". With 200 bytes in all and 4 kept for
    // the extension, 196 remain, which hold 65 three-byte characters (195 bytes). The result is
    // 199 bytes, and no character is split.
    std::string cut = MakeAttachmentFileName(japanese + ".pdf");
    EXPECT_LE(cut.size(), parser::kMaxAttachmentNameBytes);
    EXPECT_TRUE(cut.ends_with(".pdf")) << cut;
    EXPECT_TRUE(IsValidUtf8(cut));
    EXPECT_EQ(cut.size(), 4 + 3 * 65u);

    // Without an extension the name is simply cut to 200 bytes.
    EXPECT_EQ(MakeAttachmentFileName(std::string(300, 'a')), std::string(200, 'a'));
    // An "extension" too long to be one is cut like the rest.
    std::string longExtension = "x." + std::string(100, 'e') + std::string(200, 'f');
    // Here the part after the dot is 300 bytes, more than the whole limit, so it is not kept and
    // the name is cut to 200 bytes like any other.
    EXPECT_EQ(MakeAttachmentFileName(longExtension).size(), 200u);
}

TEST(AttachmentNames, ReservedPathsAreFreshAndInsideTheFolder) {
    testsupport::TempDir dir;
    // Three calls with the same name must give three different files, the second and third
    // numbered before the extension.
    auto first = ReserveAttachmentPath(dir.path(), "memo.txt");
    auto second = ReserveAttachmentPath(dir.path(), "memo.txt");
    auto third = ReserveAttachmentPath(dir.path(), "memo.txt");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->filename(), "memo.txt");
    EXPECT_EQ(second->filename(), "memo (2).txt");
    EXPECT_EQ(third->filename(), "memo (3).txt");
    // Whatever the name holds, the reserved path's parent is the folder itself, so no name reaches
    // outside it or into a subfolder.
    for (const char* hostile : {"../../x", "..", ".", "/", "a/../../b"}) {
        auto path = ReserveAttachmentPath(dir.path(), hostile);
        ASSERT_TRUE(path) << hostile;
        EXPECT_EQ(path->parent_path(), dir.path()) << hostile;
    }
    // A numbered name of a long name stays within the limit.
    std::string longName(250, 'l');
    // 250 + 4 bytes already exceed the limit, so the second name must shorten the stem to make
    // room for " (2).txt".
    auto a = ReserveAttachmentPath(dir.path(), longName + ".txt");
    auto b = ReserveAttachmentPath(dir.path(), longName + ".txt");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_LE(b->filename().string().size(), parser::kMaxAttachmentNameBytes);
    EXPECT_TRUE(b->filename().string().ends_with(" (2).txt"));
}

TEST(AttachmentNames, NumbersFollowTheNamesTakenWhateverTheOrder) {
    std::set<fs::path> taken;
    int claims = 0;
    // claim counts each try and reports kClaimed only for a path not yet in taken.
    auto claim = [&](const fs::path& path) {
        ++claims;
        return taken.insert(path).second ? parser::NameClaim::kClaimed : parser::NameClaim::kTaken;
    };
    parser::AttachmentNames names("/attf");
    std::vector<std::string> got;
    // Traced: the second "a.txt" finds a.txt and "a (2).txt" taken and gets "a (3).txt". The
    // requested "a (3).txt" is then taken, so it gets " (2)" of its own. The third "a.txt" goes on
    // to "a (4).txt", and each later "b" takes the next free number after "b (2)".
    for (const char* name : {"a.txt", "a (2).txt", "a.txt", "b", "a (3).txt", "a.txt", "b (2)", "b", "b"})
        got.push_back(names.ClaimPath(name, claim).value_or("none").filename().string());
    EXPECT_EQ(got, (std::vector<std::string>{"a.txt", "a (2).txt", "a (3).txt", "b", "a (3) (2).txt",
                                             "a (4).txt", "b (2)", "b (3)", "b (4)"}));

    // Each part of a name many parts share is claimed at its first try.
    claims = 0;
    // 3000 calls costing exactly 3000 claims means each call goes straight to the next number
    // instead of trying 2, 3 and so on again. The first call gets the plain name, so the last one
    // gets (3000).
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(names.ClaimPath("invoice.pdf", claim));
    EXPECT_EQ(claims, 3000);
    EXPECT_TRUE(taken.count("/attf/invoice (3000).pdf"));

    // A failed claim takes no number: the next part of that name tries it again.
    auto failing = [](const fs::path&) { return parser::NameClaim::kFailed; };
    // kFailed gives no path, and the following call with a working claim still gets the plain
    // c.txt.
    EXPECT_FALSE(names.ClaimPath("c.txt", failing));
    EXPECT_EQ(names.ClaimPath("c.txt", claim), fs::path("/attf/c.txt"));
}

TEST(AttachmentNames, PrivateFoldersAreDistinct) {
    testsupport::TempDir dir;
    // Two folders made from the same base must differ, and both must be created as directories
    // directly inside it.
    auto a = parser::MakePrivateFolder(dir / "Attf");
    auto b = parser::MakePrivateFolder(dir / "Attf");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->parent_path(), dir / "Attf");
    EXPECT_TRUE(fs::is_directory(*a));
}
