// Base64 digits, encoding, the forgiving text decoder and the ISO-2022-JP form of header words.

#include <gtest/gtest.h>

#include "common/Base64.h"
#include "platform/Codepage.h"

using namespace common;

// Every alphabet character maps to its index in both the function and the table, and encoding the
// index gives the character back.
TEST(Base64, DigitValuesCoverTheAlphabetOnly) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(Base64DigitValue(alphabet[i]), i);
        EXPECT_EQ(kBase64DigitTable[static_cast<unsigned char>(alphabet[i])], i);
        EXPECT_EQ(Base64EncodeDigit(i), alphabet[i]);
    }
    // Outside the alphabet the function gives -1 for every byte. The table tells a blank
    // (kBase64Skip) apart from the other bad bytes, and padding "=" counts as bad here.
    for (char c : {'=', ' ', '\0', '-', '_', '*', '\x80', '\xff'}) {
        EXPECT_EQ(Base64DigitValue(c), -1) << int(c);
        EXPECT_EQ(kBase64DigitTable[static_cast<unsigned char>(c)], c == ' ' ? kBase64Skip : kBase64Bad)
            << int(c);
    }
}

TEST(Base64, EncodesWithPadding) {
    // The test vectors of RFC 4648 section 10.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64DecodeText(encoded), plain);
    }
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    // All 256 byte values, NUL and high bytes included, survive an encode and decode.
    EXPECT_EQ(Base64DecodeText(Base64Encode(allBytes)), allBytes);
}

TEST(Base64, LinesOfABodyEndInCrLf) {
    std::string bytes;
    for (int i = 0; i < 200; ++i)
        bytes += static_cast<char>(i * 7);
    struct Row {
        std::size_t bytes;
        std::size_t lineChars;
    };
    // 57 bytes make exactly 76 digits, one full line, while 58 make 80 digits, a second line of
    // four. 54 bytes make 72 digits. The expected text cuts the one-line encoding every lineChars
    // digits and ends each piece, the last too, with CR LF.
    for (const Row row : {Row{0, 76}, Row{1, 76}, Row{57, 76}, Row{58, 76}, Row{200, 76}, Row{54, 72},
                          Row{200, 72}, Row{200, 4}}) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes in lines of " + std::to_string(row.lineChars));
        const std::string encoded = Base64Encode(std::string_view(bytes).substr(0, row.bytes));
        std::string expected = "kept";
        for (std::size_t at = 0; at < encoded.size(); at += row.lineChars)
            expected += encoded.substr(at, row.lineChars) + "\r\n";
        // Both strings start as "kept" because AppendBase64Lines appends to out. With 0 bytes
        // nothing at all is added.
        std::string out = "kept";
        AppendBase64Lines(out, std::string_view(bytes).substr(0, row.bytes), row.lineChars);
        EXPECT_EQ(out, expected);
    }
}

TEST(Base64, DecodeForgivesBrokenText) {
    struct Case {
        const char* name;
        const char* text;
        std::string bytes;
    };
    // A bad character still takes its place in its group of four. In "QU*DREVG" the group "QU*D"
    // yields one byte from its first two digits, and "REVG" then decodes on its own.
    const Case cases[] = {
        {"blanks and line ends are skipped", " Zm9v\r\n YmFy\t", "foobar"},
        {"a blank inside a group", "Zm9 vYmFy\r\nYmF6", "foobarbaz"},
        {"missing padding", "Zm9vYg", "foob"},
        {"missing padding, two bytes", "Zm9vYmE", "fooba"},
        {"a lone digit makes no byte", "Zm9vY", "foo"},
        {"padding ends a group, the next group starts fresh", "QQ==QQ==", "AA"},
        {"a bad digit ends its group's bytes", "QUJD*EVG", "ABC"},
        {"a bad second digit leaves the group empty", "Q*JDREVG", "DEF"},
        {"a bad third digit keeps one byte", "QU*DREVG", "ADEF"},
        {"padding only", "====", ""},
        {"empty", "", ""},
        {"blanks only", "  \r\n", ""},
        {"non-ASCII bytes are bad digits", "QUJD\xE3\x81\x82\xE3QUJD", "ABCABC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64DecodeText(c.text), c.bytes) << c.name;
}

// With the second argument true, the decoded ISO-2022-JP bytes come back as CP932, the code page
// of platform::Utf8ToCp932. Plain ASCII such as "Hello" is unchanged.
TEST(Base64, DecodeFromJisGivesShiftJis) {
    // "こんにちは" in ISO-2022-JP.
    EXPECT_EQ(Base64DecodeText("GyRCJDMkcyRLJEEkTxsoQg==", true), platform::Utf8ToCp932("こんにちは"));
    EXPECT_EQ(Base64DecodeText("SGVsbG8=", true), "Hello");
}

TEST(Base64, EncodeJisGivesTheIso2022JpForm) {
    EXPECT_EQ(Base64EncodeJis("こんにちは"), "GyRCJDMkcyRLJEEkTxsoQg==");
    EXPECT_EQ(Base64EncodeJis("Re: 会議"), "UmU6IBskQjJxNUQbKEI=");
    EXPECT_EQ(Base64EncodeJis("abc"), "YWJj");
    EXPECT_EQ(Base64EncodeJis(""), "");
    // Half-width katakana travel widened: "ｱｲ" goes out as "アイ".
    EXPECT_EQ(Base64EncodeJis("ｱｲ"), Base64EncodeJis("アイ"));
    // The text ends at its first NUL byte.
    EXPECT_EQ(Base64EncodeJis(std::string_view("abc\0def", 7)), "YWJj");
    // A character CP932 cannot hold becomes "?".
    EXPECT_EQ(Base64DecodeText(Base64EncodeJis("a😀b")), "a?b");
}
