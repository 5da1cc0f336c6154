// The mail files behind a mail-folder roster's members: the From line rewritten in place (CR LF,
// LF alone, folded, sealed), and new member files that never replace a file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/BroadcastMemberMail.h"
#include "common/AtomicFile.h"
#include "common/Base64.h"
#include "common/SecretBox.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The name inside a From line's encoded word, back in UTF-8.
std::string EncodedName(const std::string& line) {
    // The marker opening an ISO-2022-JP B encoded word, as MemberFromLine writes it.
    const std::string open = "=?ISO-2022-JP?B?";
    const size_t start = line.find(open);
    if (start == std::string::npos)
        return {};
    const size_t end = line.find("?=", start + open.size());
    // Decodes the Base64 between the marker and ?= and converts the CP932 bytes to UTF-8; a line
    // with no encoded word gives an empty text.
    return platform::Cp932ToUtf8(
        common::Base64DecodeText(line.substr(start + open.size(), end - start - open.size()), true));
}

TEST(BroadcastMemberMailTest, FromLineEncodesTheNameAndDropsControls) {
    // An empty name gives the bare address with no angle brackets.
    EXPECT_EQ(addressbook::MemberFromLine("", "a@example.jp"), "From: a@example.jp");
    const std::string line = addressbook::MemberFromLine("山田 太郎", "a@example.jp");
    EXPECT_TRUE(line.ends_with("?= <a@example.jp>")) << line;
    EXPECT_EQ(EncodedName(line), "山田 太郎");
    // A CR LF in a value cannot start a header line of its own.
    const std::string hostile =
        addressbook::MemberFromLine("x\r\nBcc: evil@example.jp", "a@example.jp\r\nX: y");
    // CR and LF are dropped from both the name and the address, so no line of the result can start
    // a new header.
    EXPECT_EQ(hostile.find('\n'), std::string::npos);
    EXPECT_EQ(hostile.find('\r'), std::string::npos);
}

// Only the header's first From is replaced, its folded continuation lines go with it, a lower-case
// name still matches, the mail's own line ends are kept and a From in the body is never touched.
TEST(BroadcastMemberMailTest, ReplacesOnlyTheHeadersFromWhateverItsLineEnds) {
    const struct {
        const char* what;
        std::string mail, expected;
    } cases[] = {
        {"CR LF", "To: me\r\nFrom: Old <o@x.jp>\r\nSubject: s\r\n\r\nFrom: body line\r\n",
         "To: me\r\nFrom: n@x.jp\r\nSubject: s\r\n\r\nFrom: body line\r\n"},
        {"LF alone", "To: me\nFrom: Old <o@x.jp>\nSubject: s\n\nFrom: body\n",
         "To: me\nFrom: n@x.jp\nSubject: s\n\nFrom: body\n"},
        {"folded From",
         "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=\r\n\t<o@x.jp>\r\n  more\r\nTo: me\r\n\r\nb\r\n",
         "From: n@x.jp\r\nTo: me\r\n\r\nb\r\n"},
        {"lower-case name", "from: o@x.jp\r\n\r\nb", "From: n@x.jp\r\n\r\nb"},
        {"no From in the header", "To: me\r\n\r\nFrom: body\r\n", "To: me\r\n\r\nFrom: body\r\n"},
        {"only the first From", "From: a\r\nFrom: b\r\n\r\n", "From: n@x.jp\r\nFrom: b\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty name gives a bare From address in every case.
        EXPECT_EQ(addressbook::ReplaceMemberFrom(c.mail, "", "n@x.jp"), c.expected);
    }
}

TEST(BroadcastMemberMailTest, RewritesTheFileInPlaceLeavingNoWorkFile) {
    testsupport::TempDir dir;
    const fs::path mail = dir.path() / "1_10000000.eml";
    ASSERT_TRUE(common::WriteFileAtomically(mail, "From: o@x.jp\r\nSubject: s\r\n\r\nbody\r\n"));
    // A null secret box is enough for a plain mail file.
    ASSERT_TRUE(addressbook::RewriteMemberMailFrom(mail, "鈴木", "s@x.jp", nullptr));
    const std::string text = *common::ReadFileBytes(mail);
    EXPECT_TRUE(text.ends_with("?= <s@x.jp>\r\nSubject: s\r\n\r\nbody\r\n")) << text;
    EXPECT_EQ(EncodedName(text), "鈴木");
    // Only the mail file remains in the folder after the rewrite.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // A missing file is not rewritten and not created.
    EXPECT_FALSE(addressbook::RewriteMemberMailFrom(dir.path() / "gone.eml", "", "s@x.jp", nullptr));
    EXPECT_FALSE(fs::exists(dir.path() / "gone.eml"));
}

TEST(BroadcastMemberMailTest, SealedMailStaysSealed) {
    testsupport::TempDir dir;
    common::SecretBox box(dir.path());
    const fs::path mail = dir.path() / "2_10100000.eml";
    const std::string sealed = box.ScrambleText("From: o@x.jp\r\n\r\nsecret\r\n");
    ASSERT_FALSE(sealed.empty());
    ASSERT_TRUE(common::WriteFileAtomically(mail, sealed));
    // Without the key nothing can be read, so nothing is written.
    EXPECT_FALSE(addressbook::RewriteMemberMailFrom(mail, "", "n@x.jp", nullptr));
    ASSERT_TRUE(addressbook::RewriteMemberMailFrom(mail, "", "n@x.jp", &box));
    const std::string stored = *common::ReadFileBytes(mail);
    // With the box the rewritten mail is sealed again, and unsealing it shows only the From
    // changed.
    ASSERT_TRUE(common::SecretBox::IsScrambledText(stored));
    EXPECT_EQ(box.UnscrambleText(stored), "From: n@x.jp\r\n\r\nsecret\r\n");
}

TEST(BroadcastMemberMailTest, NewMemberFilesNeverReplaceOneAnother) {
    testsupport::TempDir dir;
    // The name is empty and the last field is 4242, the number the first file name starts with.
    addressbook::NewMemberMail member{"", "a@x.jp", "件名", "一行目\n二行目", 1700000000, 4242};
    const auto first = addressbook::WriteNewMemberMail(dir.path(), member);
    const auto second = addressbook::WriteNewMemberMail(dir.path(), member);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->filename(), "4242_10000000.eml");
    // The second write finds 4242 taken and moves to 4243 instead of replacing the first file.
    EXPECT_EQ(second->filename(), "4243_10000000.eml");

    const std::string text = platform::Cp932ToUtf8(*common::ReadFileBytes(*first));
    EXPECT_NE(text.find("\r\nTo: Velmarquist\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nFrom: a@x.jp\r\nSubject: =?ISO-2022-JP?B?"), std::string::npos);
    // The body follows a blank line, and its LF ends have become CR LF.
    EXPECT_TRUE(text.ends_with("\r\n\r\n一行目\r\n二行目")) << text;
    EXPECT_EQ(EncodedName(text.substr(text.find("Subject:"))), "件名");

    // No file is written into a folder that does not exist.
    EXPECT_FALSE(addressbook::WriteNewMemberMail(dir.path() / "missing", member));
}

} // namespace
