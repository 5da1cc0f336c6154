// Header values of outgoing mail: the 25-byte Shift-JIS pieces of a subject, UTF-8 words for what
// ISO-2022-JP cannot carry, address lists and the From header, and no line break from outside.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/AddressSplit.h"
#include "common/Base64.h"
#include "common/HeaderWords.h"
#include "common/ShiftJis.h"
#include "compose/HeaderEncoding.h"
#include "platform/Codepage.h"

namespace {

using compose::EncodeAddressHeader;
using compose::EncodeDisplayName;
using compose::EncodeFromHeader;
using compose::EncodeHeaderText;

// One encoded word as Words() reads it: its charset, its text decoded to UTF-8, and its encoded
// length in bytes, which is checked against the 75-byte word limit.
struct Word {
    std::string charset;
    std::string text; // decoded, UTF-8
    std::size_t length = 0;
};

// The encoded words of a value folded with "\r\n ", each decoded on its own.
std::vector<Word> Words(const std::string& value) {
    std::vector<Word> words;
    std::size_t start = 0;
    // The `<=` means an empty value still yields one empty word, which then fails the format
    // check; after the last word `start` jumps past the end and the loop stops.
    while (start <= value.size()) {
        std::size_t end = value.find("\r\n ", start);
        if (end == std::string::npos)
            end = value.size();
        const std::string word = value.substr(start, end - start);
        Word out;
        out.length = word.size();
        const std::size_t q = word.find("?B?");
        EXPECT_TRUE(word.starts_with("=?") && word.ends_with("?=") && q != std::string::npos) << word;
        if (q != std::string::npos) {
            out.charset = word.substr(2, q - 2);
            // The Base64 part runs from after "?B?" up to before the final "?=", so its length is
            // the word size minus q+3 minus 2.
            const std::string code = word.substr(q + 3, word.size() - q - 5);
            // ISO-2022-JP words are decoded through the code-page conversion, and UTF-8 words are
            // taken as they are.
            out.text = out.charset == "UTF-8" ? common::Base64DecodeText(code)
                                              : platform::Cp932ToUtf8(common::Base64DecodeText(code, true));
        }
        words.push_back(out);
        start = end + 3;
    }
    return words;
}

// The entries of an address header value as "name|address", names decoded.
std::vector<std::string> Entries(const std::string& value) {
    std::string unfolded;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Each CRLF is removed but the blank after it is kept, which turns a folded value back
        // into one line before the list is split.
        if (value.compare(i, 2, "\r\n") == 0)
            ++i;
        else
            unfolded += value[i];
    }
    std::vector<std::string> entries;
    for (const common::AddressListItem& item : common::SplitAddressList(unfolded))
        entries.push_back(common::DecodeHeaderText(item.name) + "|" + item.address);
    return entries;
}

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// ASCII passes through unchanged, even text that looks like an encoded word; CR and LF are
// removed, so no new header line can start.
TEST(EncodeHeaderText, AsciiStaysAndLosesLineBreaks) {
    EXPECT_EQ(EncodeHeaderText(""), "");
    EXPECT_EQ(EncodeHeaderText("Meeting at 10:00 (room =?x?=)"), "Meeting at 10:00 (room =?x?=)");
    EXPECT_EQ(EncodeHeaderText("Hello\r\nBcc: victim@example.com"), "HelloBcc: victim@example.com");
    EXPECT_EQ(EncodeHeaderText("a\nb\rc"), "abc");
}

TEST(EncodeHeaderText, KnownIso2022JpWord) {
    // A fixed encoding checks the escape sequences and the Base64 of a short katakana word against
    // a known result.
    EXPECT_EQ(EncodeHeaderText("テスト"), "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=");
}

// A piece keeps taking characters while it holds fewer than 25 bytes: "a" plus 12 kanji makes
// exactly 25 and stops, while 12 kanji make 24, so a 13th is added for 26.
TEST(EncodeHeaderText, PiecesOf25ShiftJisBytesNeverSplitACharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        // 12 kanji hold 24 bytes, so the 13th joins the piece: 26 bytes.
        {"kanji only", Repeat("漢", 30), {Repeat("漢", 13), Repeat("漢", 13), Repeat("漢", 4)}},
        {"ascii first", "a" + Repeat("字", 20), {"a" + Repeat("字", 12), Repeat("字", 8)}},
        // Half-width katakana count one byte each and arrive widened; widened, 25 of them would
        // make a word of 94 characters, so the piece gives up characters until its word fits in 75.
        {"half-width kana", Repeat("ｱ", 30), {Repeat("ア", 18), Repeat("ア", 12)}},
        // The script changes cost escapes: a piece gives up characters until its word fits in 75.
        {"blanks kept inside words",
         "件名 テスト 2024年 春の会議について のお知らせ",
         {"件名 テスト 2024年 ", "春の会議について のお知ら", "せ"}},
        // NEC special characters travel in ISO-2022-JP.
        {"nec specials", "①㈱№", {"①㈱№"}},
    };
    // Every piece of these texts must be an ISO-2022-JP word, and together the pieces must split
    // the text at the expected places.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Word> words = Words(EncodeHeaderText(c.text));
        ASSERT_EQ(words.size(), c.pieces.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].charset, "ISO-2022-JP");
            EXPECT_EQ(words[i].text, c.pieces[i]);
        }
    }
}

// Each text holds a character that ISO-2022-JP cannot carry, so at least one UTF-8 word must
// appear, every word must stay within 75 bytes, and decoding must give back the exact text.
TEST(EncodeHeaderText, WhatIso2022JpCannotCarryGoesAsUtf8WithoutLoss) {
    const std::vector<std::string> texts = {
        "パーティー🎉のお知らせ",
        "Réunion à Genève",
        "회의 안내",
        Repeat("🎉", 30),
        "ｶﾀｶﾅ と 🍣 と Crème brûlée と 한국어 と " + Repeat("長い件名", 10),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string encoded = EncodeHeaderText(text);
        bool anyUtf8 = false;
        for (const Word& word : Words(encoded)) {
            EXPECT_LE(word.length, 75u); // RFC 2047 section 2
            anyUtf8 = anyUtf8 || word.charset == "UTF-8";
        }
        EXPECT_TRUE(anyUtf8);
        // The first piece holds the emoji, so its half-width katakana travel as they are.
        EXPECT_EQ(common::DecodeHeaderText(encoded), text);
    }
}

// A quoted ASCII name stays as it is; a quoted Japanese name becomes one word holding the name
// without its quotes.
TEST(EncodeDisplayName, QuotesOfAnEncodedNameStayOutOfTheWord) {
    EXPECT_EQ(compose::EncodeDisplayName("\"Yamada, Taro\""), "\"Yamada, Taro\"");
    const std::vector<Word> words = Words(compose::EncodeDisplayName("\"山田, 太郎\""));
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "山田, 太郎");
}

// Commas and semicolons both separate entries, and the output joins them with a bare comma; `raw`
// is only a prefix check when the value holds encoded words.
TEST(EncodeAddressHeader, EntriesAsNameAndAddressJoinedByComma) {
    struct Case {
        const char* name;
        std::string list;
        std::string raw; // the value, or what it begins with when it holds encoded words
        std::vector<std::string> entries;
    };
    const std::vector<Case> cases = {
        {"bare addresses",
         "a@example.jp, b@example.jp;c@example.jp",
         "a@example.jp,b@example.jp,c@example.jp",
         {"|a@example.jp", "|b@example.jp", "|c@example.jp"}},
        {"ascii name",
         "Taro Yamada <taro@example.jp>",
         "Taro Yamada <taro@example.jp>",
         {"Taro Yamada|taro@example.jp"}},
        {"quoted ascii name with comma",
         "\"Yamada, Taro\" <taro@example.jp>",
         "\"Yamada, Taro\" <taro@example.jp>",
         {"\"Yamada, Taro\"|taro@example.jp"}},
        {"japanese name",
         "山田 太郎 <taro@example.jp>,hanako@example.jp",
         "=?ISO-2022-JP?B?",
         {"山田 太郎|taro@example.jp", "|hanako@example.jp"}},
        {"hangul name", "김철수 <kim@example.kr>", "=?UTF-8?B?", {"김철수|kim@example.kr"}},
        {"entry without address dropped", "\"Nobody\", x@example.jp", "x@example.jp", {"|x@example.jp"}},
        {"empty", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string value = EncodeAddressHeader(c.list);
        EXPECT_TRUE(value.starts_with(c.raw)) << value;
        EXPECT_EQ(Entries(value), c.entries);
    }
}

// Each input hides CR or LF in an address, a quoted name or a Japanese name; none may remain in
// the encoded value, nor in an encoded From.
TEST(EncodeAddressHeader, LineBreaksFromOutsideCannotAddAHeaderLine) {
    for (const std::string list : {"a@example.jp\r\nBcc: evil@example.com",
                                   "\"Name\r\nX-Evil: 1\" <a@example.jp>", "山田\n太郎 <a@example.jp>\r\n"}) {
        const std::string value = EncodeAddressHeader(list);
        EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos) << value;
    }
    const compose::FromHeader from = EncodeFromHeader("Sender\r\nBcc: x@example.com <s@example.jp>");
    EXPECT_EQ(from.value.find_first_of("\r\n"), std::string::npos);
}

// Sixty named entries exceed one line: each line plus the 10 bytes of "Reply-To: " must fit in 998
// bytes, each fold must come right after a comma, and each continuation line must begin with a
// blank.
TEST(EncodeAddressHeader, AListLongerThanAHeaderLineFoldsAfterAComma) {
    std::string list;
    std::vector<std::string> expected;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "会員 " + std::to_string(i) + "番";
        const std::string address = "member" + std::to_string(i) + "@example.jp";
        list += name + " <" + address + ">,";
        expected.push_back(name + "|" + address);
    }
    const std::string value = EncodeAddressHeader(list);
    std::size_t start = 0, lines = 0;
    while (start < value.size()) {
        std::size_t end = value.find("\r\n", start);
        if (end == std::string::npos)
            end = value.size();
        EXPECT_LE(end - start + 10, 998u); // with "Reply-To: " in front
        if (end < value.size()) {
            EXPECT_EQ(value[end - 1], ',');
            EXPECT_EQ(value[end + 2], ' ');
        }
        ++lines;
        start = end + 2;
    }
    EXPECT_GT(lines, 1u);
    EXPECT_EQ(Entries(value), expected);
}

// Names of 3000 units in ASCII, quoted ASCII, kanji or emoji must fold into lines that fit 998
// bytes with a "Reply-To: " prefix and decode back to the name without its quotes.
TEST(EncodeDisplayName, ANameLongerThanAHeaderLineGoesAsFoldedWords) {
    for (const std::string& name : {std::string(3000, 'n'), "\"quoted " + std::string(3000, 'q') + "\"",
                                    Repeat("山", 1500), Repeat("😀", 500)}) {
        const std::string value = EncodeDisplayName(name);
        std::string unfolded;
        for (std::size_t start = 0, end = 0; start < value.size(); start = end + 2) {
            end = std::min(value.find("\r\n", start), value.size());
            EXPECT_LE(end - start + 10, 998u) << value.substr(start, 40); // with "Reply-To: " in front
            unfolded += value.substr(start, end - start);
        }
        EXPECT_EQ(common::DecodeHeaderText(unfolded), common::UnquoteName(name)) << name.substr(0, 20);
    }
    // Text that fits stays as it was; too long a subject goes as words on folded lines.
    EXPECT_EQ(EncodeHeaderText(std::string(988, 's')), std::string(988, 's'));
    const std::string subject = EncodeHeaderText(std::string(989, 's'));
    EXPECT_NE(subject.find("\r\n "), std::string::npos);
    EXPECT_EQ(common::DecodeHeaderText(subject), std::string(989, 's'));
}

// An encoded From gives both the header value and the bare address; a name that no longer needs
// quotes loses them in the value.
TEST(EncodeFromHeader, NameAndAddressOrTheAddressAlone) {
    compose::FromHeader from = EncodeFromHeader("山田 太郎 <taro@example.jp>");
    EXPECT_EQ(from.address, "taro@example.jp");
    EXPECT_TRUE(from.value.starts_with("=?ISO-2022-JP?B?")) << from.value;
    EXPECT_EQ(Entries(from.value), std::vector<std::string>{"山田 太郎|taro@example.jp"});

    from = EncodeFromHeader("taro@example.jp");
    EXPECT_EQ(from.value, "taro@example.jp");
    EXPECT_EQ(from.address, "taro@example.jp");

    from = EncodeFromHeader("\"Taro Yamada\" <taro@example.jp>");
    EXPECT_EQ(from.value, "Taro Yamada <taro@example.jp>");
}

} // namespace
