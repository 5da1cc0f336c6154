/*
 * Table-driven checks pin down the UTF-8 routines: validating one sequence, converting to UTF-16
 * with a result code and a count of consumed bytes, a resumable conversion that moves its source
 * and target views, conversion to CP932 and to a multibyte form that drops a leading BOM, and the
 * byte length of UTF-16 text. Each table row has a name that SCOPED_TRACE prints when an
 * expectation fails. Expected CP932 bytes come from platform::Utf8ToCp932, so those rows state
 * where the conversion stops rather than raw bytes. The resumable case depends on call order: the
 * second call continues from the source view the first call left behind.
 */
#include "common/Unicode.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/Codepage.h"

using namespace common;

namespace {

// The lead byte sets the length, and each continuation must fall in its allowed range: E0 needs a
// second byte of at least A0, F0 at least 90, and F4 at most 8F. For example, F4 90 80 80 would
// decode to 0x110000, one past the last code point. A surrogate encoding such as ED A0 80 still
// counts as legal here, and an empty string does not.
TEST(UnicodeTest, IsLegalUtf8Sequence) {
    struct Row {
        const char* name;
        std::string bytes;
        bool legal;
    };
    const std::vector<Row> rows = {
        {"ascii", "A", true},
        {"nul", std::string(1, '\0'), true},
        {"lone_continuation", "\x80", false},
        {"overlong_two_byte_c0", "\xC0\x80", false},
        {"overlong_two_byte_c1", "\xC1\xBF", false},
        {"smallest_two_byte", "\xC2\x80", true},
        {"two_byte_bad_continuation", "\xC2\x7F", false},
        {"two_byte_continuation_too_high", "\xC2\xC0", false},
        {"e0_second_below_a0", "\xE0\x9F\xBF", false},
        {"e0_second_a0", "\xE0\xA0\x80", true},
        {"surrogate_passes", "\xED\xA0\x80", true},
        {"three_byte_third_bad", "\xE3\x81\x41", false},
        {"f0_second_below_90", "\xF0\x8F\xBF\xBF", false},
        {"f0_second_90", "\xF0\x90\x80\x80", true},
        {"f4_last_code_point", "\xF4\x8F\xBF\xBF", true},
        {"f4_above_10ffff", "\xF4\x90\x80\x80", false},
        {"f5_lead", "\xF5\x80\x80\x80", false},
        {"four_byte_fourth_bad", "\xF0\x9F\x98\x28", false},
        {"five_bytes", "\xF8\x88\x80\x80\x80", false},
        {"empty", "", false},
    };
    for (const auto& row : rows) {
        // Labels any failure in this iteration with the row's name.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsLegalUtf8Sequence(row.bytes), row.legal);
    }
}

// The consumed count covers only whole sequences already written. A cut sequence gives
// SourceExhausted, and so does a lone six-byte lead at the end, while a complete five-byte
// sequence gives Illegal. Strict mode stops before a surrogate, and lenient mode writes it as a
// single unit.
TEST(UnicodeTest, Utf8ToUtf16ResultsAndCursors) {
    struct Row {
        const char* name;
        std::string utf8;
        Utf8Mode mode;
        Utf8Result result;
        std::u16string text;
        size_t consumed;
    };
    const auto S = Utf8Mode::Strict;
    const auto L = Utf8Mode::Lenient;
    // The emoji F0 9F 98 80 is U+1F600, written as two units; its 4 bytes plus "!" give 5
    // consumed.
    const std::vector<Row> rows = {
        {"empty", "", S, Utf8Result::Done, u"", 0},
        {"mixed_widths", "a\xC3\xA9\xE6\xBC\xA2", S, Utf8Result::Done, u"aé漢", 6},
        {"supplementary_takes_a_pair", "\xF0\x9F\x98\x80!", S, Utf8Result::Done, u"\U0001F600!", 5},
        {"strict_stops_at_surrogate",
         "a\xED\xA0\x80"
         "b",
         S, Utf8Result::Illegal, u"a", 1},
        {"lenient_writes_surrogate",
         "a\xED\xA0\x80"
         "b",
         L, Utf8Result::Done,
         u"a\xD800"
         "b",
         5},
        {"source_ends_inside_sequence", "ab\xE6\xBC", S, Utf8Result::SourceExhausted, u"ab", 2},
        {"illegal_stops_before_it",
         "ab\xC0\x80"
         "c",
         L, Utf8Result::Illegal, u"ab", 2},
        {"lone_continuation", "\x80", L, Utf8Result::Illegal, u"", 0},
        {"six_byte_lead_at_end_counts_as_cut", "a\xFC", S, Utf8Result::SourceExhausted, u"a", 1},
        {"five_byte_sequence_illegal", "\xF8\x88\x80\x80\x80", L, Utf8Result::Illegal, u"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Utf16Conversion conversion = Utf8ToUtf16(row.utf8, row.mode);
        EXPECT_EQ(conversion.result, row.result);
        EXPECT_EQ(conversion.text, row.text);
        EXPECT_EQ(conversion.consumed, row.consumed);
    }
}

// A sequence whose units do not all fit is not written in part; both views stop just after the
// last sequence that fit.
TEST(UnicodeTest, TargetFullLeavesCursorsAfterTheLastSequence) {
    // Room for three units: "a" and "漢" fit, the pair of the emoji does not.
    std::string utf8 = "a\xE6\xBC\xA2\xF0\x9F\x98\x80";
    std::array<char16_t, 3> units{};
    std::string_view source = utf8;
    std::span<char16_t> target(units);
    EXPECT_EQ(Utf8ToUtf16(source, target, Utf8Mode::Strict), Utf8Result::TargetFull);
    EXPECT_EQ(source, "\xF0\x9F\x98\x80");
    // "a" and "漢" used 2 of the 3 units, so one unit is left, too few for the emoji's pair.
    EXPECT_EQ(target.size(), 1u);
    EXPECT_EQ(std::u16string(units.data(), 2), u"a漢");

    // Resumed with fresh room, it goes on where it stopped.
    std::span<char16_t> more(units);
    EXPECT_EQ(Utf8ToUtf16(source, more, Utf8Mode::Strict), Utf8Result::Done);
    EXPECT_TRUE(source.empty());
    EXPECT_EQ(std::u16string(units.data(), 2), u"\U0001F600");

    // An empty target returns TargetFull at once and consumes nothing.
    std::span<char16_t> none;
    std::string_view again = utf8;
    EXPECT_EQ(Utf8ToUtf16(again, none, Utf8Mode::Strict), Utf8Result::TargetFull);
    EXPECT_EQ(again, utf8);
}

// Each character that CP932 lacks becomes one "?", whatever its UTF-8 length. An illegal byte, a
// surrogate or a cut sequence ends the output after the text converted so far, and the result
// comes back through the pointer.
TEST(UnicodeTest, Utf8ToAnsi) {
    struct Row {
        const char* name;
        std::string utf8;
        std::string cp932;
        Utf8Result result;
    };
    const std::vector<Row> rows = {
        {"japanese", "漢字ｶﾅabc", platform::Utf8ToCp932("漢字ｶﾅabc"), Utf8Result::Done},
        {"not_in_cp932_becomes_question_mark", "a\xC3\xA9😀", "a??", Utf8Result::Done},
        {"stops_at_illegal_byte", "漢\x80字", platform::Utf8ToCp932("漢"), Utf8Result::Illegal},
        {"stops_at_surrogate", "漢\xED\xA0\x80字", platform::Utf8ToCp932("漢"), Utf8Result::Illegal},
        {"stops_at_cut_sequence", "漢\xE5", platform::Utf8ToCp932("漢"), Utf8Result::SourceExhausted},
        {"empty", "", "", Utf8Result::Done},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // No row expects TargetFull, so a passing row shows that the call wrote its result.
        Utf8Result result = Utf8Result::TargetFull;
        EXPECT_EQ(Utf8ToAnsi(row.utf8, &result), row.cp932);
        EXPECT_EQ(result, row.result);
    }
    // Longer than the conversion's scratch room.
    std::string longText;
    // Each "漢😀" gives 2 CP932 bytes plus one "?", so 3000 pairs give 9000 bytes; this uses the
    // overload without a result pointer.
    for (int i = 0; i < 3000; ++i)
        longText += "漢😀";
    EXPECT_EQ(Utf8ToAnsi(longText).size(), 3000u * 3);
}

// A BOM, or its swapped form EF BF BE, is dropped only at the start of the text. Each byte outside
// a legal sequence becomes one blank, so a 3-byte surrogate gives three blanks and the cut E6 BC
// gives two.
TEST(UnicodeTest, Utf8ToMultiByte) {
    struct Row {
        const char* name;
        std::string utf8;
        std::string kept;
    };
    const std::vector<Row> rows = {
        {"plain", "漢字 abc 😀", "漢字 abc 😀"},
        {"bom_dropped", "\xEF\xBB\xBFtext", "text"},
        {"swapped_bom_dropped", "\xEF\xBF\xBEtext", "text"},
        {"bom_inside_kept", "a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},
        {"stray_bytes_become_blanks",
         "a\x80\xFF"
         "b",
         "a  b"},
        {"surrogate_bytes_become_blanks", "\xED\xA0\x80", "   "},
        {"cut_sequence_at_end", "a\xE6\xBC", "a  "},
        {"overlong_nul", "\xC0\x80", "  "},
        {"only_bom", "\xEF\xBB\xBF", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8ToMultiByte(row.utf8), row.kept);
    }
}

// Counts bytes up to the terminator: "abc" is 3 units, or 6 bytes, and "漢" plus the emoji's pair
// is also 3 units; a null pointer gives 0.
TEST(UnicodeTest, Utf16ByteLength) {
    EXPECT_EQ(Utf16ByteLength(u"abc"), 6u);
    EXPECT_EQ(Utf16ByteLength(u"漢\U0001F600"), 6u);
    EXPECT_EQ(Utf16ByteLength(u""), 0u);
    EXPECT_EQ(Utf16ByteLength(static_cast<const char16_t*>(nullptr)), 0u);

    // Bytes are read in pairs: the units 0x0061 and 0x0062 come before the zero unit, so "c" is
    // not counted.
    EXPECT_EQ(Utf16ByteLength(std::string_view("a\0b\0\0\0c\0", 8)), 4u);
    // Two NUL bytes across two units are no terminator: 0x0061, 0x6200, then the terminator.
    EXPECT_EQ(Utf16ByteLength(std::string_view("a\0\0b\0\0", 6)), 4u);
    // One whole unit 0x0001 gives 2; the lone trailing byte adds nothing.
    EXPECT_EQ(Utf16ByteLength(std::string_view("\x01\0\0", 3)), 2u);
}

} // namespace
