/*
 * Tests the widening of CP932 half-width katakana. FullWidthKanaCode and VoicedKanaCode give the
 * double-byte code for one byte. HalfWidthKanaToFullWidth and WidenKanaForJis widen whole texts,
 * joining a kana and a following voiced or semi-voiced mark into one character where one exists.
 * The two text forms differ where a mark cannot be joined, and in how they find double-byte pairs.
 */
#include "common/KanaWidth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Codepage.h"

using namespace common;

namespace {

std::string sjis(const std::string& utf8) {
    return platform::Utf8ToCp932(utf8);
}
// Results are compared as UTF-8 so the expectations stay readable.
std::string utf8(const std::string& cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// Splits a code into its high byte, then its low byte, the order in which CP932 stores a pair.
std::string codeBytes(uint16_t code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST(KanaWidthTest, EveryHalfWidthByteHasItsJisX0201Partner) {
    std::string widened;
    // Bytes 0xA1-0xDF are the whole half-width range. Each must widen, and the codes, read as
    // UTF-8, must list the characters in byte order.
    for (int byte = 0xA1; byte <= 0xDF; ++byte) {
        uint16_t code = FullWidthKanaCode(static_cast<unsigned char>(byte));
        ASSERT_NE(code, 0) << std::hex << byte;
        widened += codeBytes(code);
    }
    EXPECT_EQ(utf8(widened),
              "。「」、・ヲァィゥェォャュョッー"
              "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
              "゛゜");
    EXPECT_EQ(FullWidthKanaCode(0xA0), 0);
    EXPECT_EQ(FullWidthKanaCode(0xE0), 0);
    EXPECT_EQ(FullWidthKanaCode('A'), 0);
}

TEST(KanaWidthTest, VoicedFormsExistExactlyWhereTheKanaHasOne) {
    std::string voiced;
    std::string semiVoiced;
    for (int byte = 0xA1; byte <= 0xDF; ++byte) {
        auto kana = static_cast<unsigned char>(byte);
        // A zero result means the kana has no form with that mark, so only nonzero codes are
        // appended.
        if (uint16_t code = VoicedKanaCode(kana, kVoicedMark))
            voiced += codeBytes(code);
        if (uint16_t code = VoicedKanaCode(kana, kSemiVoicedMark))
            semiVoiced += codeBytes(code);
    }
    EXPECT_EQ(utf8(voiced), "ヴガギグゲゴザジズゼゾダヂヅデドバビブベボ");
    EXPECT_EQ(utf8(semiVoiced), "パピプペポ");
    EXPECT_EQ(VoicedKanaCode(0xB6, 'A'), 0);
}

struct WideningRow {
    const char* name;
    std::string cp932;
    std::string forBody; // HalfWidthKanaToFullWidth, as UTF-8
    std::string forJis;  // WidenKanaForJis, as UTF-8
};

TEST(KanaWidthTest, Widening) {
    // "芝" is 0x8E C5: its second byte is the half-width ﾅ.
    const std::string shiba = sjis("芝");
    ASSERT_EQ(shiba, "\x8E\xC5");
    // Both forms join a mark that has a voiced form. Only WidenKanaForJis widens a mark that stays
    // alone. The shiba row shows that a half-width byte that is the second byte of a pair is no
    // kana, so the mark after it is not joined.
    const std::vector<WideningRow> rows = {
        {"voiced_and_small", sjis("ｶﾞｯｺｳ"), "ガッコウ", "ガッコウ"},
        {"semi_voiced", sjis("ﾊﾟ"), "パ", "パ"},
        {"vu", sjis("ｳﾞ"), "ヴ", "ヴ"},
        {"mark_without_voiced_form", sjis("ｱﾞ"), "アﾞ", "ア゛"},
        {"semi_voiced_mark_after_ka", sjis("ｶﾟ"), "カﾟ", "カ゜"},
        {"mark_at_first_position", sjis("ﾞｱ"), "ﾞア", "゛ア"},
        {"two_marks", sjis("ｶﾞﾞ"), "ガﾞ", "ガ゛"},
        {"mark_after_ascii", sjis("aﾞ"), "aﾞ", "a゛"},
        {"signs_and_long_vowel", sjis("｡｢ｰ｣､･"), "。「ー」、・", "。「ー」、・"},
        {"double_byte_copied", sjis("漢ｶ字"), "漢カ字", "漢カ字"},
        {"mark_after_pair_with_kana_second_byte", shiba + "\xDE", "芝ﾞ", "芝゛"},
        {"empty", "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(utf8(HalfWidthKanaToFullWidth(row.cp932)), row.forBody);
        EXPECT_EQ(utf8(WidenKanaForJis(row.cp932)), row.forJis);
    }
}

TEST(KanaWidthTest, BytesThatAreNoCharacter) {
    // HalfWidthKanaToFullWidth decides pairs by the lead-byte rule; WidenKanaForJis takes any byte
    // 0x80-0x9F or 0xE0-0xFF with the byte after it, so a kana after 0x80 or 0xFD is not widened.
    struct Row {
        const char* name;
        std::string cp932;
        std::string forBody;
        std::string forJis;
    };
    const std::vector<Row> rows = {
        {"byte_0x80_before_kana", "\x80\xB1", "\x80\x83\x41", "\x80\xB1"},
        {"byte_0xFD_before_kana", "\xFD\xB1", "\xFD\x83\x41", "\xFD\xB1"},
        {"byte_0xA0", "\xA0", "\xA0", "\xA0"},
        {"lead_byte_at_end", "a\x82", "a\x82", "a\x82"},
        {"pair_whose_second_byte_is_kana", "\x82\xB1", "\x82\xB1", "\x82\xB1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HalfWidthKanaToFullWidth(row.cp932), row.forBody);
        EXPECT_EQ(WidenKanaForJis(row.cp932), row.forJis);
    }
}

} // namespace
