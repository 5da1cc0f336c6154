// The text steps of putting a recipient into a broadcast mail.

#include <gtest/gtest.h>

#include <string>

#include "addressbook/BroadcastPersonalText.h"

namespace {

// Only the exact placeholder of the text's kind is replaced: plain text matches the literal
// upper-case form and leaves the escaped one, HTML matches the escaped form and leaves the literal
// one; lower case and an unclosed placeholder stay as they are.
TEST(BroadcastPersonalText, PlaceholdersAreReplacedLeftToRightAndOnlyExactly) {
    const struct {
        const char* text;
        bool html;
        const char* name;
        const char* expected;
    } cases[] = {
        {"<NAME> 様へ", false, "山田", "山田 様へ"},
        {"<NAME><NAME>x<NAME>", false, "a", "aaxa"},
        {"<name> &lt;NAME&gt;", false, "a", "<name> &lt;NAME&gt;"},
        {"<p>&lt;NAME&gt;様</p><NAME>", true, "a", "<p>a様</p><NAME>"},
        {"<NAME>", false, "<NAME>", "<NAME>"}, // the inserted name is not searched again
        {"no placeholder", false, "a", "no placeholder"},
        {"", false, "a", ""},
        {"<NAME", false, "a", "<NAME"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressbook::ReplaceNamePlaceholder(c.text, c.html, c.name), c.expected) << c.text;
}

// The honorific is added after the name unless, past spaces, tabs, an ideographic space or &nbsp;,
// the text already follows the placeholder with it; another word in between ("x") or a different
// form of it does not count, and each placeholder is judged alone.
TEST(BroadcastPersonalText, TheHonorificStandsOnceWhereTheTextWritesItAfterThePlaceholder) {
    const struct {
        const char* text;
        const char* placeholder;
        bool honorific;
        const char* expected;
    } cases[] = {
        {"<NAME> 様へ", "<NAME>", true, "田中 一郎 様へ"},
        {"<NAME>様", "<NAME>", true, "田中 一郎様"},
        {"<NAME>\t\xE3\x80\x80 様", "<NAME>", true, "田中 一郎\t\xE3\x80\x80 様"}, // TAB, ideographic space
        {"<NAME>へ", "<NAME>", true, "田中 一郎様へ"},
        {"<NAME>", "<NAME>", true, "田中 一郎様"},
        {"<NAME> さま <NAME> 様", "<NAME>", true, "田中 一郎様 さま 田中 一郎 様"},
        {"<NAME> x 様", "<NAME>", true, "田中 一郎様 x 様"},
        {"<p>&lt;NAME&gt;&nbsp;様</p>", "&lt;NAME&gt;", true, "<p>田中 一郎&nbsp;様</p>"},
        {"<NAME> 様へ", "<NAME>", false, "田中 一郎 様へ"},
        {"<NAME>へ", "<NAME>", false, "田中 一郎へ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            addressbook::ReplacePlaceholderWithHonorific(c.text, c.placeholder, "田中 一郎", c.honorific),
            c.expected)
            << c.text << " " << c.honorific;
}

// Line breaks are removed rather than turned into spaces, so the following text joins the name;
// outer spaces are trimmed while the inner one stays.
TEST(BroadcastPersonalText, CleaningDropsLineBreaksAndControls) {
    EXPECT_EQ(addressbook::CleanRecipientText(" Taro\r\nBcc: x@example.jp\t\x01\x7f "),
              "TaroBcc: x@example.jp");
    EXPECT_EQ(addressbook::CleanRecipientText("a\xc2\x85"
                                              "b 山田\xc2\xa0"),
              "ab 山田\xc2\xa0");
    EXPECT_EQ(addressbook::CleanRecipientText("  \r\n"), "");
}

// A half-width kana followed by its voicing mark becomes one full-width character, as with the ﾀﾞ,
// ﾊﾟ and ｳﾞ pairs; ASCII and kanji pass unchanged.
TEST(BroadcastPersonalText, HalfWidthKanaWidenAndMergeTheirMarks) {
    EXPECT_EQ(addressbook::WidenHalfWidthKana("ﾔﾏﾀﾞ ﾊﾟﾝ ｰ｡ abc 山田"), "ヤマダ パン ー。 abc 山田");
    EXPECT_EQ(addressbook::WidenHalfWidthKana("ｳﾞｧ"), "ヴァ");
}

TEST(BroadcastPersonalText, ToJisQuotedOpensAndClosesRunsAndQuotesEquals) {
    // 山田 = 8E 52 93 63 in CP932, 3B 33 45 44 in JIS X 0208; ｱ (B1) stays a single byte.
    const std::string name = "a\x8e\x52\x93\x63=\xb1\x8e\x52";
    EXPECT_EQ(addressbook::ToJisQuoted(name, 0), "a\x1b$B;3ED\x1b(B=\xb1\x1b$B;3\x1b(B");
    // With 2 as the second argument the = is written as =3D; with 0 it is left as is. Each
    // double-byte run is closed before the single byte that follows it.
    EXPECT_EQ(addressbook::ToJisQuoted(name, 2), "a\x1b$B;3ED\x1b(B=3D\xb1\x1b$B;3\x1b(B");
    EXPECT_EQ(addressbook::ToJisQuoted("plain", 0), "plain");
}

} // namespace
