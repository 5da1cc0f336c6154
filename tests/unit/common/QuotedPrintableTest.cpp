// The hexadecimal pair reader and Q-encoded header word text.

#include <gtest/gtest.h>

#include "common/QuotedPrintable.h"
#include "platform/Codepage.h"

using namespace common;

// HexPairValue reads one or two hex digits at the offset, counting '*' as a zero digit, and stores
// how many it used: "410" gives 0x41 with length 2, while "4," gives 4 with length 1.
TEST(QuotedPrintable, HexPairValue) {
    struct Case {
        std::string_view text;
        int value;
        size_t length;
    };
    const Case cases[] = {
        {"41", 0x41, 2},  {"4a", 0x4A, 2},  {"4A", 0x4A, 2},    {"ff", 0xFF, 2},  {"*1", 0x01, 2},
        {"**", 0x00, 2},  {"1*", 0x10, 2},  {"4", 0x04, 1},     {"4,0", 0x04, 1}, {"a:", 0x0A, 1},
        {"4\r", 0x04, 1}, {"4\n", 0x04, 1}, {{"4\0", 2}, 4, 1}, {"410", 0x41, 2},
    };
    for (const Case& c : cases) {
        size_t length = 0;
        EXPECT_EQ(HexPairValue(c.text, 0, &length), c.value) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
    // Empty text, a non-hex first byte, or a letter or blank right after the first digit gives -1.
    for (std::string_view bad : {"", "G1", "4G", "-1", " 1", "4 "})
        EXPECT_EQ(HexPairValue(bad), -1) << bad;
    // The offset selects the pair: 3 in "#ff8000" reads "80", and an offset at the end of the text
    // gives -1.
    EXPECT_EQ(HexPairValue("#ff8000", 3), 0x80);
    EXPECT_EQ(HexPairValue("ab", 2), -1);
}

// '_' becomes a space and =XX becomes a byte; an '=' with no hex digit after it stays as written.
TEST(QuotedPrintable, DecodesWordText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"=41", "A"},
        {"a_b", "a b"},
        {"Caf=E9", "Caf\xE9"},
        {"=3D=5F_", "=_ "},
        {"=e3=81=82", "\xE3\x81\x82"},
        {"100=", "100="},
        {"=ZZ", "=ZZ"},
        {"=4", "\x04"},
        {"", ""},
    };
    for (auto [text, bytes] : cases)
        EXPECT_EQ(DecodeQuotedPrintableWord(text), bytes) << text;
}

// With the second argument true, the decoded JIS word is expected as code page 932 bytes, and
// ASCII text changes only where '_' turns into a space.
TEST(QuotedPrintable, DecodesJisWordTextToShiftJis) {
    EXPECT_EQ(DecodeQuotedPrintableWord("=1B$B$3$s$K$A$O=1B(B", true), platform::Utf8ToCp932("こんにちは"));
    EXPECT_EQ(DecodeQuotedPrintableWord("Hello_World", true), "Hello World");
}
