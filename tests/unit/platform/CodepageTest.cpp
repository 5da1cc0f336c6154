#include "platform/Codepage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// CP932 bytes whose meaning differs between the Shift-JIS variants, and the character that the
// program's files mean by them.
struct VariantRow {
    const char* name;
    std::string cp932;
    std::string utf8;
    std::string backToCp932; // what the character is written as again
};

const std::vector<VariantRow>& variantRows() {
    static const std::vector<VariantRow> rows = {
        {"backslash_not_yen", "\x5C", "\\", "\x5C"},
        {"tilde_not_overline", "\x7E", "~", "\x7E"},
        {"wave_dash_is_fullwidth_tilde", "\x81\x60", "\xEF\xBD\x9E" /* U+FF5E */, "\x81\x60"},
        {"minus_is_fullwidth_hyphen_minus", "\x81\x7C", "\xEF\xBC\x8D" /* U+FF0D */, "\x81\x7C"},
        {"nec_row13_circled_one", "\x87\x40", "\xE2\x91\xA0" /* U+2460 */, "\x87\x40"},
        // The NEC-selected copy of an IBM extension kanji decodes to the same character as the
        // IBM row, and that character is written in the IBM row.
        {"nec_selected_ibm_kanji", "\xED\x40", "\xE7\xBA\x8A" /* U+7E8A */, "\xFA\x5C"},
        {"ibm_small_roman_one", "\xFA\x40", "\xE2\x85\xB0" /* U+2170 */, "\xFA\x40"},
        {"halfwidth_kana_a", "\xB1", "\xEF\xBD\xB1" /* U+FF71 */, "\xB1"},
        {"po_with_bar_second_byte", "\x83\x7C", "\xE3\x83\x9D" /* ポ */, "\x83\x7C"},
        {"hyo_with_backslash_second_byte", "\x95\x5C", "\xE8\xA1\xA8" /* 表 */, "\x95\x5C"},
    };
    return rows;
}

TEST(CodepageTest, Cp932VariantCharacters) {
    for (const auto& row : variantRows()) {
        SCOPED_TRACE(row.name);
        bool lossless = false;
        EXPECT_EQ(ToUtf8(row.cp932, "CP932", &lossless), row.utf8);
        EXPECT_TRUE(lossless);
        EXPECT_EQ(FromUtf8(row.utf8, "CP932", &lossless), row.backToCp932);
        EXPECT_TRUE(lossless);
        // Text goes UTF-8 -> file -> UTF-8 without change.
        EXPECT_EQ(Cp932ToUtf8(Utf8ToCp932(row.utf8)), row.utf8);
    }
}

TEST(CodepageTest, OtherVariantsFormsFindTheirCp932Byte) {
    // Text decoded from JIS X 0208 mail gives U+301C and U+2212 for these two; a CP932 file
    // must still hold them instead of a "?".
    EXPECT_EQ(Utf8ToCp932("\xE3\x80\x9C" /* U+301C */), "\x81\x60");
    EXPECT_EQ(Utf8ToCp932("\xE2\x88\x92" /* U+2212 */), "\x81\x7C");
}

TEST(CodepageTest, InvalidCp932BytesBecomeReplacement) {
    struct Row {
        const char* name;
        std::string cp932;
        std::string utf8;
    };
    const std::vector<Row> rows = {
        {"lone_lead_byte_at_end", "ab\x82", "ab" + kReplacement},
        {"byte_0x80",
         "a\x80"
         "b",
         "a" + kReplacement + "b"},
        {"byte_0xA0",
         "a\xA0"
         "b",
         "a" + kReplacement + "b"},
        {"two_bad_bytes", "\x80\xA0", kReplacement + kReplacement},
        // A lead byte followed by a byte that cannot end it: the second byte is text of its own.
        {"lead_before_blank", "\x81 x", kReplacement + " x"},
        {"lead_before_line_feed", "\x82\nz", kReplacement + "\nz"},
        {"bad_byte_between_kanji", "\x8A\xBF\x80\x8E\x9A", "\xE6\xBC\xA2" + kReplacement + "\xE5\xAD\x97"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool lossless = true;
        EXPECT_EQ(ToUtf8(row.cp932, "CP932", &lossless), row.utf8);
        EXPECT_FALSE(lossless);
    }
}

TEST(CodepageTest, Utf8ThatCp932CannotHoldBecomesQuestionMark) {
    struct Row {
        const char* name;
        std::string utf8;
        std::string cp932;
    };
    const std::vector<Row> rows = {
        {"emoji",
         "a\xF0\x9F\x98\x80"
         "b",
         "a?b"},
        {"accented_latin", "caf\xC3\xA9", "caf?"},
        {"one_mark_per_character", "\xC3\xA9\xF0\x9F\x98\x80\xC3\xA9", "???"},
        {"emoji_between_kanji", "\xE6\xBC\xA2\xF0\x9F\x98\x80\xE5\xAD\x97", "\x8A\xBF?\x8E\x9A"},
        {"stray_continuation_byte",
         "a\x80"
         "b",
         "a?b"},
        {"invalid_byte_0xFF",
         "a\xFF"
         "b",
         "a?b"},
        {"lone_lead_at_end", "ab\xE3", "ab?"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool lossless = true;
        EXPECT_EQ(FromUtf8(row.utf8, "CP932", &lossless), row.cp932);
        EXPECT_FALSE(lossless);
    }
}

TEST(CodepageTest, BrokenUtf8SequenceKeepsTheTextAfterIt) {
    // E3 81 begins a three-byte character that never ends; "あb" after it must survive.
    bool lossless = true;
    std::string out = FromUtf8("a\xE3\x81\xE3\x81\x82"
                               "b",
                               "CP932", &lossless);
    EXPECT_FALSE(lossless);
    ASSERT_GE(out.size(), 5u);
    EXPECT_EQ(out.front(), 'a');
    EXPECT_EQ(out.substr(out.size() - 3), "\x82\xA0"
                                          "b");
    std::string marks = out.substr(1, out.size() - 4);
    EXPECT_FALSE(marks.empty());
    EXPECT_EQ(marks.find_first_not_of('?'), std::string::npos) << marks;
}

TEST(CodepageTest, UnknownCharset) {
    const char* unknown = "X-NO-SUCH-CHARSET";
    EXPECT_FALSE(IsKnownCharset(unknown));
    for (const char* known : {"CP932", "ISO-2022-JP", "EUC-JP", "UTF-16LE", "ISO-8859-1"})
        EXPECT_TRUE(IsKnownCharset(known)) << known;

    bool lossless = true;
    EXPECT_EQ(ToUtf8("ab\xFF"
                     "c",
                     unknown, &lossless),
              "ab" + kReplacement + "c");
    EXPECT_FALSE(lossless);
    lossless = true;
    FromUtf8("abc", unknown, &lossless);
    EXPECT_FALSE(lossless);
}

TEST(CodepageTest, StatefulCharsetStartsFreshEachCall) {
    // A text that ends inside a double-byte run must not leave the next call in that run.
    ToUtf8("\x1B$B", "ISO-2022-JP");
    EXPECT_EQ(ToUtf8("FB", "ISO-2022-JP"), "FB");
    // The run is closed at the end of every encoded text.
    const std::string jis = FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC" /* 日本 */, "ISO-2022-JP");
    EXPECT_EQ(jis, "\x1B$BF|K\\\x1B(B");
    EXPECT_EQ(FromUtf8("\xE6\x97\xA5\xE6\x9C\xAC", "ISO-2022-JP"), jis);
}

// A text many times the converter's 4096-byte buffer, with every kind of character.
std::string bigMixedUtf8() {
    std::string piece = "Subject: \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1\xEF\xBD\xB2 "
                        "\xEF\xBD\x9E\xE2\x91\xA0\xE2\x85\xB0 \\~ \xE3\x83\x9D\xE8\xA1\xA8 abc 123\r\n";
    std::string text;
    for (int i = 0; text.size() < 20000; ++i)
        text += piece + std::to_string(i);
    return text;
}

TEST(CodepageTest, BigTextRoundTrips) {
    const std::string utf8 = bigMixedUtf8();
    bool lossless = false;
    const std::string cp932 = FromUtf8(utf8, "CP932", &lossless);
    EXPECT_TRUE(lossless);
    EXPECT_GT(cp932.size(), 3 * 4096u);
    EXPECT_EQ(ToUtf8(cp932, "CP932", &lossless), utf8);
    EXPECT_TRUE(lossless);
}

TEST(CodepageTest, BadByteFarIntoBigTextIsReplacedInPlace) {
    // The bad byte sits past the first buffer's worth of output, between two big texts.
    const std::string cp932 = Utf8ToCp932(bigMixedUtf8());
    const std::string joined = cp932 + "\x80" + cp932;
    bool lossless = true;
    EXPECT_EQ(ToUtf8(joined, "CP932", &lossless), bigMixedUtf8() + kReplacement + bigMixedUtf8());
    EXPECT_FALSE(lossless);
}

TEST(CodepageTest, ThreadsConvertAtTheSameTime) {
    struct Job {
        std::string input;
        const char* charset;
        bool toUtf8;
        std::string expected;
    };
    const std::string mixed = bigMixedUtf8().substr(0, 3000);
    std::vector<Job> jobs = {
        {mixed, "CP932", false, {}},
        {Utf8ToCp932(mixed), "CP932", true, {}},
        {mixed, "ISO-2022-JP", false, {}},
        {"\xE6\x97\xA5\xE6\x9C\xAC abc \xF0\x9F\x98\x80", "EUC-JP", false, {}},
        {"ab\x80\x82\xA0\x82", "CP932", true, {}},
    };
    jobs.push_back({FromUtf8(mixed, "ISO-2022-JP"), "ISO-2022-JP", true, {}});
    for (auto& job : jobs)
        job.expected = job.toUtf8 ? ToUtf8(job.input, job.charset) : FromUtf8(job.input, job.charset);

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 100; ++round) {
                const Job& job = jobs[(t + round) % jobs.size()];
                std::string got =
                    job.toUtf8 ? ToUtf8(job.input, job.charset) : FromUtf8(job.input, job.charset);
                if (got != job.expected)
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// The table decoder must give what iconv gives for every byte and every pair of bytes, a lead
// byte cut off by the end or followed by a byte that ends no character included.
TEST(CodepageTest, Cp932TableDecodesAsIconvDoes) {
    int mismatches = 0;
    for (int first = 0; first < 256; ++first) {
        const std::string one(1, static_cast<char>(first));
        if (Cp932ToUtf8(one) != ToUtf8(one, "CP932"))
            ++mismatches;
        for (int second = 0; second < 256; ++second) {
            const std::string two = one + static_cast<char>(second);
            if (Cp932ToUtf8(two) != ToUtf8(two, "CP932")) {
                ++mismatches;
                ADD_FAILURE() << std::hex << first << ' ' << second;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    const std::vector<std::string> texts = {
        "",
        "plain\ttext\r\n",
        "\x82\xA0\x82\xA2\t\xB1\xB2\x81",         // ends in a lone lead byte
        "\x81\x0A\x81\t\x95\x5C\x80\xA0\xFD\xFF", // lead bytes before control bytes, bytes outside CP932
        "abc\x88\x9F\x88\x40\xEA\xA4\xED\x40\xFA\xFC\xFC\x4B",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(Cp932ToUtf8(text), ToUtf8(text, "CP932"));
        std::string appended = "kept";
        AppendCp932AsUtf8(text, appended);
        EXPECT_EQ(appended, "kept" + ToUtf8(text, "CP932"));
    }
}

} // namespace
