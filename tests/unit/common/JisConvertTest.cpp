/*
 * Tests the conversion between CP932 and seven-bit ISO-2022-JP. SjisToJisCode and JisToSjisCode
 * map one double-byte code. SjisToJis and JisToSjis convert whole texts, opening runs with escape
 * sequences and closing them before ASCII or at the end. AppendSjisAsJis writes the same output
 * after text already in the buffer. Expectations are built from the In, Out and Kana escapes and
 * from CP932 bytes made by platform::Utf8ToCp932.
 */
#include "common/JisConvert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Codepage.h"

using namespace common;

namespace {

// Escape sequences that open a kanji run, return to ASCII, and open a half-width katakana run.
const std::string In = "\x1b$B";
const std::string Out = "\x1b(B";
const std::string Kana = "\x1b(I";

std::string sjis(const std::string& utf8) {
    return platform::Utf8ToCp932(utf8);
}

// The rows sit at the edges of the mapping, such as a second CP932 byte on either side of 0x7F,
// the end of an odd JIS row and the start of an even one, and the gap in lead bytes. Each row must
// convert both ways.
TEST(JisConvertTest, CodeArithmetic) {
    struct Row {
        const char* name;
        uint16_t sjis;
        uint16_t jis;
    };
    const std::vector<Row> rows = {
        {"ideographic_space", 0x8140, 0x2121},
        {"second_byte_0x7E", 0x817E, 0x215F},
        {"second_byte_0x80", 0x8180, 0x2160},
        {"last_of_odd_row", 0x819E, 0x217E},
        {"first_of_even_row", 0x819F, 0x2221},
        {"hiragana_small_a", 0x829F, 0x2421},
        {"first_kanji", 0x889F, 0x3021},
        {"last_before_gap", 0x9FFC, 0x5E7E},
        {"first_after_gap", 0xE040, 0x5F21},
        {"last_jis_x0208", 0xEAA4, 0x7426},
        {"nec_row_13", 0x8740, 0x2D21},
        {"nec_selected_ibm_first", 0xED40, 0x7921},
        {"nec_selected_ibm_last", 0xEEFC, 0x7C7E},
        {"last_seven_bit", 0xEFFC, 0x7E7E},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SjisToJisCode(row.sjis), row.jis);
        EXPECT_EQ(JisToSjisCode(row.jis), row.sjis);
    }
}

TEST(JisConvertTest, JisToSjisCodeIsTheInverseOverAllSevenBitPairs) {
    // All 94 by 94 seven-bit pairs, 8836 codes with bytes 0x21-0x7E, must map to a nonzero CP932
    // code and back to themselves.
    for (unsigned high = 0x21; high <= 0x7E; ++high) {
        for (unsigned low = 0x21; low <= 0x7E; ++low) {
            auto jis = static_cast<uint16_t>(high << 8 | low);
            uint16_t code = JisToSjisCode(jis);
            ASSERT_NE(code, 0);
            ASSERT_EQ(SjisToJisCode(code), jis) << std::hex << jis;
        }
    }
    // A zero result marks a code with no CP932 partner: any byte outside 0x21-0x7E makes the pair
    // invalid.
    for (uint16_t outside : {0x0000, 0x2020, 0x217F, 0x7F21, 0x21A1, 0xA1A1})
        EXPECT_EQ(JisToSjisCode(outside), 0) << std::hex << outside;
}

TEST(JisConvertTest, SjisToJis) {
    struct Row {
        const char* name;
        std::string cp932;
        std::string jis;
    };
    const std::string kan = sjis("漢"); // JIS 0x3441
    // Characters that cannot travel in seven-bit JIS become '?'. A lead byte with nothing after
    // it, and bytes that start no character, are copied unchanged. The user-defined row's literal
    // is split because \x40b would be read as one hex escape.
    const std::vector<Row> rows = {
        {"ascii_unchanged", "Hello, world\r\n", "Hello, world\r\n"},
        {"run_closed_before_ascii", kan + "a", In + "4A" + Out + "a"},
        {"run_closed_at_the_end", "a" + kan + kan, "a" + In + "4A4A" + Out},
        {"half_width_kana_run", sjis("ｱｲ") + "x", Kana + "12" + Out + "x"},
        {"kana_to_kanji_directly", sjis("ｱ") + kan, Kana + "1" + In + "4A" + Out},
        {"nec_row_13", sjis("①"), In + "-!" + Out},
        {"user_defined_area_cannot_travel",
         "a\xF0\x40"
         "b",
         "a?b"},
        {"ibm_extension_cannot_travel", kan + "\xFA\x40", In + "4A" + Out + "?"},
        {"second_byte_0x7F_cannot_travel", "\x81\x7F", "?"},
        {"lead_byte_at_end_copied", "a\x82", "a\x82"},
        {"undefined_single_bytes_copied", kan + "\x80\xA0\xFD", In + "4A" + Out + "\x80\xA0\xFD"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SjisToJis(row.cp932), row.jis);
    }
    // A second argument of true appends CRLF after the closing escape, even for empty input.
    EXPECT_EQ(SjisToJis(kan, true), In + "4A" + Out + "\r\n");
    EXPECT_EQ(SjisToJis("", true), "\r\n");
}

TEST(JisConvertTest, JisToSjis) {
    struct Row {
        const char* name;
        std::string jis;
        std::string cp932;
    };
    const std::string kan = sjis("漢");
    // Reading accepts the older kanji escape and the JIS-Roman escape. An unknown escape loses
    // only its ESC byte, and the rest is read in the current run. A pair outside JIS X 0208 or
    // with eight-bit bytes becomes '?', and a run byte without a partner is dropped.
    const std::vector<Row> rows = {
        {"kanji_run", "a" + In + "4A4A" + Out + "b", "a" + kan + kan + "b"},
        {"old_kanji_in", "\x1b$@4A" + Out, kan},
        {"roman_switches_back", In + "4A\x1b(Jb", kan + "b"},
        {"kana_run", Kana + "12" + Out + "3", sjis("ｱｲ") + "3"},
        {"kana_run_keeps_line_end_and_blank", Kana + "1\r\n 2", "\xB1\r\n \xB2"},
        {"unknown_escape_loses_its_esc", "\x1b$Ax", "$Ax"},
        {"unknown_escape_in_kanji_run", In + "\x1b$A" + Out, "\x82\xBF"},
        {"pair_outside_jis_x0208", In + "!\x7F" + "4A" + Out, "?" + kan},
        {"eight_bit_pair", In + "\xB4\xC1" + Out, "?"},
        {"line_end_inside_open_run", In + "4A\r\n4A" + Out, kan + "\r\n" + kan},
        {"lone_byte_before_line_end", In + "4\r\n", "\r\n"},
        {"lone_byte_before_escape", In + "4A4" + Out + "x", kan + "x"},
        {"lone_byte_at_end", In + "4A4", kan},
        {"lone_esc_at_end", "ab\x1b", "ab"},
        {"esc_dollar_at_end", "ab\x1b$", "ab$"},
        {"esc_paren_at_end_of_run", In + "4A\x1b(", kan},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(JisToSjis(row.jis), row.cp932);
    }
}

TEST(JisConvertTest, EveryCodeTheArithmeticCarriesRoundTrips) {
    // Every pair that lies in seven-bit JIS (JIS X 0208, NEC row 13, NEC-selected IBM extensions and
    // the empty rows) and every half-width katakana, each between ASCII, as one text.
    std::string cp932;
    // Adds every trail byte 0x40-0xFC except 0x7F after the lead. An x follows each trail that is
    // a multiple of 7, so kanji runs are closed and reopened often.
    auto addLead = [&](unsigned lead) {
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            cp932 += static_cast<char>(lead);
            cp932 += static_cast<char>(trail);
            if (trail % 7 == 0)
                cp932 += "x";
        }
    };
    // Lead bytes 0x81-0x9F and 0xE0-0xEF; the table shows 0xF0 and above becoming '?'.
    for (unsigned lead = 0x81; lead <= 0x9F; ++lead)
        addLead(lead);
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead)
        addLead(lead);
    // Each half-width katakana byte, with a kanji pair after every fifth one, so the output
    // switches straight between kana and kanji runs.
    for (unsigned kana = 0xA1; kana <= 0xDF; ++kana) {
        cp932 += static_cast<char>(kana);
        if (kana % 5 == 0)
            cp932 += "\x88\x9F";
    }
    std::string jis = SjisToJis(cp932);
    // Every output byte must be seven-bit before the round trip is checked.
    for (char c : jis)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
    EXPECT_EQ(JisToSjis(jis), cp932);
}

TEST(JisConvertTest, AppendKeepsWhatIsThereAndCrossesItsBlocks) {
    // Long enough to fill the writer's block several times, kanji and kana alternating so that
    // escapes fall on block edges.
    std::string cp932;
    // Kana, kanji and ASCII in turn, so every unit changes the run and emits an escape.
    for (int i = 0; i < 20000; ++i)
        cp932 += (i % 3 == 0)   ? std::string("\xB1")
                 : (i % 3 == 1) ? std::string("\x88\x9F")
                                : std::string("a");
    std::string out = "head";
    // false asks for no line end, which is what SjisToJis gives with its default, as the next
    // check compares.
    AppendSjisAsJis(out, cp932, false);
    ASSERT_EQ(out.substr(0, 4), "head");
    EXPECT_EQ(out.substr(4), SjisToJis(cp932));
    EXPECT_EQ(JisToSjis(out.substr(4)), cp932);
}

} // namespace
