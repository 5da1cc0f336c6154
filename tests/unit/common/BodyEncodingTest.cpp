/*
 * Checks the body writer EncodeBodyToJis, the wrapper WrapText and the Utf8ToCp932ForJis mapping.
 * Every CR, LF or CR LF must become one CR LF whether JIS conversion is on or off. Each line must
 * open and close its own ISO-2022-JP runs. A long mixed text is compared with encodeLineByLine,
 * which builds the same result one line at a time from HalfWidthKanaToFullWidth and SjisToJis. The
 * last test walks the IBM extension range through the mapping and back through JIS.
 */
#include "common/BodyEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JisConvert.h"
#include "common/KanaWidth.h"
#include "platform/Codepage.h"

using namespace common;

namespace {

// These are ISO-2022-JP escape sequences. In switches to JIS X 0208, Out switches back to ASCII,
// and Kana switches to the JIS X 0201 katakana set.
const std::string In = "\x1b$B";
const std::string Out = "\x1b(B";
const std::string Kana = "\x1b(I";

std::string sjis(const std::string& utf8) {
    return platform::Utf8ToCp932(utf8);
}

// What EncodeBodyToJis must give, built the slow way: line by line through the two steps.
std::string encodeLineByLine(const std::string& cp932) {
    std::string out;
    size_t start = 0;
    // The loop runs one step past the end so the last line, which has no line end, is converted
    // too. A CR directly followed by LF is one line end.
    for (size_t i = 0;; ++i) {
        if (i == cp932.size() || cp932[i] == '\r' || cp932[i] == '\n') {
            out += SjisToJis(HalfWidthKanaToFullWidth(cp932.substr(start, i - start)));
            if (i == cp932.size())
                break;
            out += "\r\n";
            if (cp932[i] == '\r' && i + 1 < cp932.size() && cp932[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    return out;
}

TEST(BodyEncodingTest, EveryLineEndBecomesOneCrLf) {
    struct Row {
        const char* name;
        std::string text;
        std::string body;
    };
    const std::vector<Row> rows = {
        {"cr", "a\rb", "a\r\nb"},
        {"lf", "a\nb", "a\r\nb"},
        {"crlf_counts_once", "a\r\nb", "a\r\nb"},
        {"lf_cr_is_two_ends", "a\n\rb", "a\r\n\r\nb"},
        {"end_of_text_adds_none", "a", "a"},
        {"final_line_end_kept", "a\n", "a\r\n"},
        {"blank_lines", "\n\r\r\n", "\r\n\r\n\r\n"},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The fourth argument turns JIS conversion on, and the line ends must come out the same
        // either way.
        EXPECT_EQ(EncodeBodyToJis(row.text, false, 0, true), row.body);
        EXPECT_EQ(EncodeBodyToJis(row.text, false, 0, false), row.body);
    }
}

TEST(BodyEncodingTest, EachLineClosesItsOwnRun) {
    std::string text = sjis("漢\n字ｶﾞ\r\nｱﾞ");
    EXPECT_EQ(EncodeBodyToJis(text, false, 0, true),
              In + "4A" + Out + "\r\n" + In + ";z%," + Out + "\r\n" + In + "%\"" + Kana + "^" + Out);
    // Without conversion the bytes stay as they are, half-width katakana too.
    EXPECT_EQ(EncodeBodyToJis(text, false, 0, false), sjis("漢\r\n字ｶﾞ\r\nｱﾞ"));
}

TEST(BodyEncodingTest, LeadByteBeforeALineEndKeepsTheLineEnd) {
    // A lead byte 0x82 just before a line end must not swallow it as a trail byte. This holds in
    // the encoder with conversion on or off, and in WrapText.
    EXPECT_EQ(EncodeBodyToJis("a\x82\nb", false, 0, true), "a\x82\r\nb");
    EXPECT_EQ(EncodeBodyToJis("\x82\r\n", false, 0, false), "\x82\r\n");
    EXPECT_EQ(WrapText("\x82\nabc", 2), "\x82\nab\r\nc");
}

TEST(BodyEncodingTest, SinglePassAgreesWithLineByLineConversion) {
    // Long lines that fill the writer's blocks, every kind of byte and line end.
    std::string text;
    // The pieces include a lone lead byte and stray high bytes. The index (i * 7 + i / 13) % 12
    // varies their order across the 30000 steps.
    const std::vector<std::string> pieces = {sjis("日本語"), sjis("ｶﾞｯｺｳ"), "ascii text ", sjis("ﾊﾟﾟ"),
                                             "\r\n",         "\n",          "\r",          sjis("①Ⅻ㈱"),
                                             "\x82",         "\xF0\x40",    sjis("ｱﾞ"),    "\x80\xA0"};
    for (int i = 0; i < 30000; ++i)
        text += pieces[(i * 7 + i / 13) % pieces.size()];
    EXPECT_EQ(EncodeBodyToJis(text, false, 0, true), encodeLineByLine(text));
}

TEST(BodyEncodingTest, WrapText) {
    const std::string kan = sjis("漢");
    struct Row {
        const char* name;
        std::string text;
        int width;
        std::string wrapped;
    };
    // Width counts bytes. A double-byte character never starts in the last column, so "abc" plus
    // one at width 4 breaks before it, and at width 1 each such character stands alone.
    const std::vector<Row> rows = {
        {"single_bytes_break_at_width", "abcdefghij", 4, "abcd\r\nefgh\r\nij"},
        {"exact_fit_no_break", "abcd", 4, "abcd"},
        {"double_byte_breaks_at_width_minus_one", "abc" + kan, 4, "abc\r\n" + kan},
        {"double_byte_fits_below", "ab" + kan + "c", 4, "ab" + kan + "\r\nc"},
        {"half_width_kana_is_one_byte", sjis("ｱｲｳｴｵ"), 4, sjis("ｱｲｳｴ") + "\r\n" + sjis("ｵ")},
        {"crlf_starts_a_new_line", "abc\r\nabcde", 4, "abc\r\nabcd\r\ne"},
        {"lone_lf_starts_a_new_line", "abc\nabcd", 4, "abc\nabcd"},
        {"tab_expands_to_eight_blanks", "\tx", 20, "        x"},
        {"expanded_tab_is_wrapped", "a\tb", 4, "a   \r\n    \r\n b"},
        {"width_one_double_byte_alone", kan + kan, 1, kan + "\r\n" + kan},
        {"width_below_one_only_expands_tabs", "abc\tdef", 0, "abc        def"},
        {"empty", "", 4, ""},
    };
    // A tab becomes eight blanks wherever it stands. For example, "a\tb" at width 4 is "a", eight
    // blanks and "b", cut into lines of four columns.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WrapText(row.text, row.width), row.wrapped);
    }
}

TEST(BodyEncodingTest, WrapThenEncode) {
    std::string text = sjis("あいうえおかきくけこ\nabc");
    // At width 6 a line holds three two-byte hiragana, so the ten characters make lines of 3, 3, 3
    // and 1, each its own JIS run. "abc" after the LF stays ASCII.
    EXPECT_EQ(EncodeBodyToJis(text, true, 6, true), In + "$\"$$$&" + Out + "\r\n" + In + "$($*$+" + Out +
                                                        "\r\n" + In + "$-$/$1" + Out + "\r\n" + In + "$3" +
                                                        Out + "\r\nabc");
}

TEST(BodyEncodingTest, Utf8ToCp932ForJisUsesCodesTheArithmeticCarries) {
    struct Row {
        const char* name;
        std::string utf8;
        std::string cp932;
        bool lossless;
    };
    const std::vector<Row> rows = {
        {"plain_japanese", "日本語ｶﾅ abc", sjis("日本語ｶﾅ abc"), true},
        {"small_roman_numeral_to_nec_selected", "ⅰ", "\xEE\xEF", true},
        {"ibm_kanji_to_nec_selected", "纊", "\xED\x40", true},
        {"not_sign_stays_jis", "￢", "\x81\xCA", true},
        {"because_stays_jis", "∵", "\x81\xE6", true},
        {"circled_digit_nec_row_13", "①", "\x87\x40", true},
        {"emoji_not_in_cp932", "a😀b", "a?b", false},
        {"private_use_user_defined_area",
         "a\xEE\x80\x80"
         "b",
         "a?b", false},
        {"empty", "", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // lossless starts as the opposite of the expected value, so the check proves the call
        // writes it.
        bool lossless = !row.lossless;
        EXPECT_EQ(Utf8ToCp932ForJis(row.utf8, &lossless), row.cp932);
        EXPECT_EQ(lossless, row.lossless);
    }
}

TEST(BodyEncodingTest, EveryIbmExtensionCharacterGetsASevenBitTwin) {
    int characters = 0;
    // Walks the codes FA40 to FC4B. It skips trail bytes below 0x40, 0x7F and those above 0xFC,
    // and any code that CP932 decodes to the replacement character U+FFFD.
    for (unsigned code = 0xFA40; code <= 0xFC4B; ++code) {
        unsigned trail = code & 0xFF;
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC)
            continue;
        std::string character =
            platform::Cp932ToUtf8(std::string{static_cast<char>(code >> 8), static_cast<char>(trail)});
        if (character == "\xEF\xBF\xBD")
            continue;
        ++characters;
        SCOPED_TRACE(character);
        bool lossless = false;
        std::string cp932 = Utf8ToCp932ForJis(character, &lossless);
        EXPECT_TRUE(lossless);
        ASSERT_EQ(cp932.size(), 2u);
        // A lead byte below 0xF0 shows the mapping chose an equivalent code that SjisToJis can
        // carry in seven bits.
        EXPECT_LT(static_cast<unsigned char>(cp932[0]), 0xF0);
        EXPECT_EQ(platform::Cp932ToUtf8(cp932), character);
        // And it comes back from ISO-2022-JP as the same character.
        EXPECT_EQ(platform::Cp932ToUtf8(JisToSjis(SjisToJis(cp932))), character);
    }
    EXPECT_EQ(characters, 388);
}

} // namespace
