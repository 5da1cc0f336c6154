/*
 * Table-driven tests for the cp932 (Shift_JIS) helpers. They cover lead-byte detection at a
 * position, cutting cp932 text without splitting a two-byte character, and sizing or copying UTF-8
 * text by the bytes it would take in cp932. Each row runs under SCOPED_TRACE, so a failure names
 * its row.
 */
#include "common/ShiftJis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace common;

namespace {

// The rows fix both lead ranges, 0x81 to 0x9F and 0xE0 to 0xFC, and bound the second byte to 0x40
// to 0xFC. A byte counts as a lead only when a valid second byte follows it inside the string, so
// a final byte or a position past the end gives false.
TEST(ShiftJisTest, IsSjisLeadByte) {
    struct Row {
        const char* name;
        std::string cp932;
        size_t pos;
        bool lead;
    };
    const std::vector<Row> rows = {
        {"first_of_low_range", "\x81\x40", 0, true},
        {"just_below_low_range", "\x81\x3F", 0, false},
        {"last_of_low_range", "\x9F\xFC", 0, true},
        {"just_above_low_range", "\x9F\xFD", 0, false},
        {"first_of_high_range", "\xE0\x40", 0, true},
        {"just_below_high_range", "\xE0\x3F", 0, false},
        {"last_of_high_range", "\xFC\xFC", 0, true},
        {"just_above_high_range", "\xFC\xFD", 0, false},
        {"byte_0x80", "\x80\x40", 0, false},
        {"byte_0xA0", "\xA0\x40", 0, false},
        {"halfwidth_kana_pair", "\xB1\xB2", 0, false},
        {"last_halfwidth_kana", "\xDF\x40", 0, false},
        {"byte_0xFD", "\xFD\x40", 0, false},
        {"ascii", "AB", 0, false},
        // 0x8200 lies inside the range; only the NUL rule keeps it out.
        {"second_byte_nul", std::string("\x82\x00", 2), 0, false},
        {"last_byte_of_text", "a\x81", 1, false},
        {"past_the_end", "a", 5, false},
        {"second_position", "a\x83\x7C", 1, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsSjisLeadByte(row.cp932, row.pos), row.lead);
    }
}

// CutSjisBytes keeps at most maxBytes bytes and drops a lead byte whose partner would fall beyond
// the limit. For example, with "a" plus the two-byte character and a limit of 2, 'a' takes byte 0,
// the pair would need bytes 1 and 2, so only "a" is kept.
TEST(ShiftJisTest, CutSjisBytesNeverSplitsACharacter) {
    // "ポ" is 0x83 0x7C: its second byte is a bar.
    const std::string po = "\x83\x7C";
    struct Row {
        const char* name;
        std::string cp932;
        size_t maxBytes;
        std::string cut;
    };
    // The lead_like_pair rows show that pairing is read from the start. The first 0x83 is a lead
    // whose second byte is the next 0x83, and 0x7C then stands alone, so a limit of 2 keeps both
    // 0x83 bytes.
    const std::vector<Row> rows = {
        {"fits_whole", "a" + po, 3, "a" + po},
        {"room_for_only_its_first_byte", "a" + po, 2, "a"},
        {"no_room", po, 1, ""},
        {"zero", po, 0, ""},
        {"kana_before", "\xB1" + po + "b", 2, "\xB1"},
        {"after_the_character", po + "b|c", 4, po + "b|"},
        {"lead_like_pair_then_bar", "\x83\x83\x7C", 2, "\x83\x83"},
        {"lead_like_pair_then_bar_whole", "\x83\x83\x7C", 3, "\x83\x83\x7C"},
        {"ascii", "abcdef", 4, "abcd"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CutSjisBytes(row.cp932, row.maxBytes), row.cut);
    }
}

// The cp932 size is counted per UTF-8 character: ASCII takes 1, halfwidth katakana U+FF61 to
// U+FF9F takes 1, and everything else takes 2, four-byte emoji included. The mixed row adds up as
// 1 + 1 + 2 + 2 + 1 = 7.
TEST(ShiftJisTest, SjisByteCount) {
    struct Row {
        const char* name;
        std::string utf8;
        size_t count;
    };
    const std::vector<Row> rows = {
        {"empty", "", 0},
        {"ascii", "abc", 3},
        {"first_halfwidth_kana_U+FF61", "\xEF\xBD\xA1", 1},
        {"halfwidth_kana_a_U+FF71", "\xEF\xBD\xB1", 1},
        {"last_of_first_row_U+FF7F", "\xEF\xBD\xBF", 1},
        {"first_of_second_row_U+FF80", "\xEF\xBE\x80", 1},
        {"last_halfwidth_kana_U+FF9F", "\xEF\xBE\x9F", 1},
        {"just_before_kana_U+FF60", "\xEF\xBD\xA0", 2},
        {"just_after_kana_U+FFA0", "\xEF\xBE\xA0", 2},
        {"fullwidth_tilde_U+FF5E", "\xEF\xBD\x9E", 2},
        {"kanji", "\xE6\xBC\xA2\xE5\xAD\x97", 4},
        {"emoji", "\xF0\x9F\x98\x80", 2},
        {"accented_latin", "\xC3\xA9", 2},
        {"mixed",
         "a\xEF\xBD\xB1\xE6\xBC\xA2\xF0\x9F\x98\x80"
         "b",
         7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SjisByteCount(row.utf8), row.count);
    }
}

// size acts like a C buffer size that includes the terminator, so only size - 1 cp932 bytes are
// filled. Copying stops at the first character that does not fit. In kan + "b" with size 2, the
// two-byte character does not fit in 1 byte, so the copy is empty even though "b" alone would fit.
TEST(ShiftJisTest, CopyCharsDbcs) {
    const std::string kan = "\xE6\xBC\xA2";       // 漢: two bytes
    const std::string kana = "\xEF\xBD\xB1";      // ｱ: one byte
    const std::string emoji = "\xF0\x9F\x98\x80"; // two bytes
    struct Row {
        const char* name;
        std::string utf8;
        long size;
        std::string copy;
    };
    const std::vector<Row> rows = {
        {"size_zero", "abc", 0, ""},
        {"size_negative", "abc", -5, ""},
        {"room_for_terminator_only", "abc", 1, ""},
        {"size_minus_one_bytes", "abcdef", 4, "abc"},
        {"source_shorter", "ab", 10, "ab"},
        {"empty_source", "", 10, ""},
        {"exact_fit", "abc", 4, "abc"},
        {"double_byte_left_out", "a" + kan, 3, "a"},
        {"double_byte_fits", "a" + kan, 4, "a" + kan},
        {"double_byte_left_out_rest_too", kan + "b", 2, ""},
        {"halfwidth_kana_is_one", kana + kana + kan, 3, kana + kana},
        {"emoji_left_out", "a" + emoji, 3, "a"},
        {"emoji_fits", emoji + "x", 3, emoji},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CopyCharsDbcs(row.utf8, row.size), row.copy);
    }
}

// With dbcsCaret true, the character count becomes cp932 bytes, clamped at the end of the text.
// The five characters give 2 + 2 + 1 + 1 + 1 = 7, so 50 also gives 7. With dbcsCaret false, the
// count is returned unchanged and unclamped.
TEST(ShiftJisTest, CharCountToByteCount) {
    const std::string text = "\xE6\xBC\xA2\xE5\xAD\x97"
                             "ab\xEF\xBD\xB1"; // 漢字abｱ
    struct Row {
        const char* name;
        size_t chars;
        bool dbcsCaret;
        size_t bytes;
    };
    const std::vector<Row> rows = {
        {"none", 0, true, 0},
        {"one_kanji", 1, true, 2},
        {"two_kanji", 2, true, 4},
        {"kanji_and_ascii", 4, true, 6},
        {"with_halfwidth_kana", 5, true, 7},
        {"past_the_end", 50, true, 7},
        {"caret_counts_bytes_already", 2, false, 2},
        {"caret_counts_bytes_past_the_end", 50, false, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CharCountToByteCount(row.chars, text, row.dbcsCaret), row.bytes);
    }
}

} // namespace
