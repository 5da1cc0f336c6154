/*
 * Tests the helpers that read settings files. Raw code page 932 bytes are split into UTF-8 lines,
 * each line is matched against a key as "Key=value", and the value is read as one number, several
 * blank-separated numbers or text. The tables pin down the edge cases: overflowing numbers keep
 * their low 32 bits, missing values leave the caller's defaults, and over-long lines are cut.
 */
#include "common/SettingLine.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace common;

namespace {

using Lines = std::vector<std::string>;

// Leading blanks and one sign are allowed, and reading stops at the first non-digit; no digits
// gives 0, so "0x1C" reads only the 0. Larger values keep their low 32 bits: 2214855168 − 2^32 =
// −2080112128, and 4294967298 gives 2.
TEST(SettingLineTest, ParseSettingNumber) {
    struct Row {
        const char* name;
        std::string text;
        int value;
    };
    const std::vector<Row> rows = {
        {"plain", "5", 5},
        {"negative", "-13", -13},
        {"plus_sign", "+7", 7},
        {"blanks_then_trailing_letters", "  42abc", 42},
        {"tab_before", "\t8", 8},
        {"hex_is_not_read", "0x1C", 0},
        {"empty", "", 0},
        {"letters", "abc", 0},
        {"sign_alone", "-", 0},
        {"blank_after_sign", "- 5", 0},
        {"two_signs", "--5", 0},
        {"stops_at_blank", "5 6", 5},
        {"option_word_above_int_max", "2214855168", -2080112128},
        {"int_min", "-2147483648", INT_MIN},
        {"int_max", "2147483647", INT_MAX},
        {"all_32_bits", "4294967295", -1},
        {"low_32_bits_kept", "4294967298", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseSettingNumber(row.text), row.value);
    }
}

TEST(SettingLineTest, HugeNumbersAreConsumedWhole) {
    // Far beyond 64 bits: no overflow (UBSan watches), and every digit belongs to this number.
    const std::string huge = "1234567890123456789012345678901234567890";
    ParseSettingNumber(huge);
    ParseSettingNumber("-" + huge);
    int values[2] = {0, 0};
    // The 40-digit number counts as one value, so 7 lands in the second slot.
    EXPECT_EQ(ParseSettingNumbers(huge + " 7", values, 2), 2);
    EXPECT_EQ(values[1], 7);
}

// Reads at most the given count, stops at the first token that is not a number, and returns how
// many it read; slots it did not reach keep their 9.
TEST(SettingLineTest, ParseSettingNumbersKeepsMissingPositions) {
    struct Row {
        const char* name;
        std::string text;
        int read;
        std::vector<int> values;
    };
    const std::vector<Row> rows = {
        {"all_four", "1 -2 3 4", 4, {1, -2, 3, 4}},
        {"two_of_four", "10 20", 2, {10, 20, 9, 9}},
        {"double_blanks", "10  20", 2, {10, 20, 9, 9}},
        {"empty", "", 0, {9, 9, 9, 9}},
        {"stops_at_a_non_number", "1 x 3", 1, {1, 9, 9, 9}},
        {"more_than_asked", "1 2 3 4 5 6", 4, {1, 2, 3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Exactly four slots, so ASan sees a write past them.
        std::vector<int> values(4, 9);
        EXPECT_EQ(ParseSettingNumbers(row.text, values.data(), 4), row.read);
        EXPECT_EQ(values, row.values);
    }
}

// The key must be followed directly by '=' and match in case. An empty key never matches, and on a
// mismatch the value stays -1. On a match the number is read from the text after '=', so "1 2 3"
// gives 1 and an empty value gives 0.
TEST(SettingLineTest, MatchSettingLineNumbers) {
    struct Row {
        const char* name;
        std::string line;
        std::string key;
        bool match;
        int value;
    };
    const std::vector<Row> rows = {
        {"number", "Fontl=12", "Fontl", true, 12},
        {"empty_number_is_zero", "Fontl=", "Fontl", true, 0},
        {"longer_key_not_taken", "Fontlf=3", "Fontl", false, -1},
        {"shorter_line_key", "Font=3", "Fontl", false, -1},
        {"case_sensitive", "fontl=3", "Fontl", false, -1},
        {"key_without_equals", "Fontl", "Fontl", false, -1},
        {"blank_before_equals", "Fontl =3", "Fontl", false, -1},
        {"empty_key", "=5", "", false, -1},
        {"empty_key_any_line", "Fontl=5", "", false, -1},
        {"composite_value_first_number", "Pos=1 2 3", "Pos", true, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int value = -1;
        EXPECT_EQ(MatchSettingLine(row.line, row.key, &value, nullptr), row.match);
        EXPECT_EQ(value, row.value);
    }
}

// Everything after the first '=' is kept verbatim, blanks and later '=' included. Unlike the
// number form, an empty value is not a match, and neither is one starting with "(null)"; in both
// cases text keeps "old".
TEST(SettingLineTest, MatchSettingLineTexts) {
    struct Row {
        const char* name;
        std::string line;
        std::string key;
        bool match;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"text", "SrvName00=\xE5\xB1\xB1\xE7\x94\xB0", "SrvName00", true, "\xE5\xB1\xB1\xE7\x94\xB0"},
        {"equals_in_value", "Key=a=b", "Key", true, "a=b"},
        {"blanks_kept", "Key= a ", "Key", true, " a "},
        {"empty_not_taken", "Key=", "Key", false, "old"},
        {"null_not_taken", "Key=(null)", "Key", false, "old"},
        {"null_prefix_not_taken", "Key=(null)abc", "Key", false, "old"},
        {"longer_key_not_taken", "Keys=x", "Key", false, "old"},
        {"empty_key", "=x", "", false, "old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = "old";
        EXPECT_EQ(MatchSettingLine(row.line, row.key, nullptr, &text), row.match);
        EXPECT_EQ(text, row.text);
    }
}

// CR, LF and CRLF each end a line, and empty lines are dropped. A NUL ends the line's content, and
// the rest up to the line end is discarded. A second byte equal to '|' or '\\' stays part of its
// double-byte character.
TEST(SettingLineTest, ReadCp932LinesSplitsAndConverts) {
    struct Row {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const std::vector<Row> rows = {
        {"every_line_end", "a=1\rb=2\nc=3\r\nd=4", {"a=1", "b=2", "c=3", "d=4"}},
        {"empty_lines_dropped", "\r\n\r\na\n\n\nb\r\r\n", {"a", "b"}},
        {"nothing", "", {}},
        {"only_line_ends", "\r\n\n\r", {}},
        {"cut_at_nul", std::string("a=1\0junk\nb=2", 12), {"a=1", "b=2"}},
        {"nul_first_drops_line", std::string("\0x\ny", 4), {"y"}},
        {"converted", "Name=\x8E\x52\x93\x63\r\n", {"Name=\xE5\xB1\xB1\xE7\x94\xB0"}},
        {"bar_and_backslash_second_bytes", "\x83\x7C|\x95\x5C\n", {"\xE3\x83\x9D|\xE8\xA1\xA8"}},
        // A lead byte at the end of a line does not take the line end with it.
        {"lead_byte_before_line_end", "ab\x82\nnext", {"ab\xEF\xBF\xBD", "next"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadCp932Lines(row.bytes), row.lines);
    }
}

// The default cut is 519 bytes, and the rest of the line up to its end is dropped. A double-byte
// character that crosses the cut is dropped whole: 518 + 2 = 520 is over the limit, while 517 + 2
// = 519 fits.
TEST(SettingLineTest, ReadCp932LinesCutsLongLines) {
    const std::string a = "\x82\xA0"; // あ
    const std::string aUtf8 = "\xE3\x81\x82";
    struct Row {
        const char* name;
        std::string bytes;
        Lines lines;
    };
    const std::vector<Row> rows = {
        {"exactly_519", std::string(519, 'x') + "\nnext", {std::string(519, 'x'), "next"}},
        {"rest_of_line_dropped", std::string(519, 'x') + "tail\r\nnext", {std::string(519, 'x'), "next"}},
        {"double_byte_across_the_cut",
         std::string(518, 'x') + a + "tail\nnext",
         {std::string(518, 'x'), "next"}},
        {"double_byte_ending_at_the_cut",
         std::string(517, 'x') + a + "tail\nnext",
         {std::string(517, 'x') + aUtf8, "next"}},
        {"last_line_without_end", "first\n" + std::string(600, 'y'), {"first", std::string(519, 'y')}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadCp932Lines(row.bytes), row.lines);
    }
    // The second argument sets the cut: with 2 bytes, "a" plus the 2-byte character would take 3,
    // so only "a" remains.
    EXPECT_EQ(ReadCp932Lines("a" + a + "bc\nd", 2), (Lines{"a", "d"}));
}

// OneLine removes CR and LF without putting a blank in their place, so separate lines run
// together.
TEST(SettingLineTest, OneLine) {
    EXPECT_EQ(OneLine("Re: a\r\nBpFlag=0\rx\ny"), "Re: aBpFlag=0xy");
    EXPECT_EQ(OneLine("plain"), "plain");
    EXPECT_EQ(OneLine("\r\n"), "");
}

} // namespace
