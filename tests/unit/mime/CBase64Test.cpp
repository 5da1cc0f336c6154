/*
 * Checks the base64 codec in both directions. Encoding is tested in its string and NUL-ended
 * buffer forms, together with the length it predicts. Decoding skips padding and bit 7 but refuses
 * every other character outside the alphabet. A round trip covers every byte value. Each table row
 * runs under its own trace, so a failure names its case.
 */
#include "mime/CBase64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mime::CBase64;

TEST(CBase64Test, EncodesWithPaddingAndNoLineBreaks) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::vector<Row> rows = {
        {"empty", "", ""},
        {"one_byte", "f", "Zg=="},
        {"two_bytes", "fo", "Zm8="},
        {"three_bytes", "foo", "Zm9v"},
        {"six_bytes", "foobar", "Zm9vYmFy"},
        {"high_and_nul_bytes", std::string("\xFF\x00\xFE", 3), "/wD+"},
    };
    const CBase64 codec;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // EncodedLength has to match the string form exactly, for example 4 for the one byte "f"
        // and 0 for empty input.
        const std::string text = codec.Encode(row.bytes.data(), row.bytes.size());
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(codec.EncodedLength(row.bytes.size()), text.size());
        // The buffer form writes the same text and ends it with a NUL.
        std::vector<char> buffer(codec.EncodedLength(row.bytes.size()) + 2, 'x');
        // The buffer is two chars longer than the text and filled with 'x', so
        // std::string(buffer.data()) would run into them if the NUL were not written right after
        // the text.
        codec.Encode(row.bytes.data(), buffer.data(), row.bytes.size());
        EXPECT_EQ(std::string(buffer.data()), text);
    }
    // A long input stays one line: the caller cuts lines.
    const std::string longInput(60, 'a');
    const std::string text = codec.Encode(longInput.data(), longInput.size());
    // 60 bytes are 20 groups of three, so they give 80 characters with no padding.
    EXPECT_EQ(text.size(), 80u);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
}

TEST(CBase64Test, DecodesAlphabetAndRefusesAnythingElse) {
    struct Row {
        const char* name;
        std::string text;
        std::string bytes; // empty: the decoding answers 0
    };
    const std::vector<Row> rows = {
        {"padded", "Zm9vYg==", "foob"},
        {"unpadded", "Zm9vYg", "foob"},
        {"padding_inside_is_skipped", "Zm=9v", "foo"},
        {"bit7_is_ignored", "\xDAm9v", "foo"}, // 0xDA is "Z" with bit 7 set
        {"line_break_fails", "Zm9v\r\nYmFy", ""},
        {"blank_fails", "Zm9v YmFy", ""},
        {"bad_character_fails", "Zm9v!", ""},
        {"empty", "", ""},
    };
    const CBase64 codec;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The target starts filled, so the check shows that Decode replaces it rather than
        // appending, and that a refused input leaves it empty.
        std::string target = "old content";
        EXPECT_EQ(codec.Decode(row.text, target), row.bytes.size());
        EXPECT_EQ(target, row.bytes);
    }
}

TEST(CBase64Test, EveryByteValueSurvivesTheRoundTrip) {
    std::string bytes;
    // 769 bytes: 7 is odd, so i * 7 runs through all 256 byte values in each 256 steps, and 769 =
    // 3 * 256 + 1 leaves one byte over, which needs the two-character padding.
    for (int i = 0; i < 256 * 3 + 1; ++i)
        bytes += static_cast<char>(i * 7);
    const CBase64 codec;
    std::string back;
    EXPECT_EQ(codec.Decode(codec.Encode(bytes.data(), bytes.size()), back), bytes.size());
    EXPECT_EQ(back, bytes);
}

} // namespace
