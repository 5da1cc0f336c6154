/*
 * Checks both percent-escape decoders against one table: each valid %XX becomes its byte, '+' and
 * every other byte are copied, and where a percent sign starts no full hex pair the lenient form
 * keeps it as text while the strict form returns nullopt.
 */
#include "common/PercentEscapes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct EscapeRow {
    const char* name;
    std::string text;
    std::string decoded;
    std::optional<std::string> strict; // nothing: the strict form refuses the text
};

TEST(PercentEscapesTest, DecodesEscapesAndKeepsEverythingElse) {
    // In "%%41" the first % is followed by "%4", which is not a pair, so it stays as text and
    // decoding resumes at the second %, giving "%A".
    const EscapeRow rows[] = {
        {"plain_text", "abc", "abc", "abc"},
        {"empty", "", "", ""},
        {"upper_and_lower_digits", "%41%2f%2F", "A//", "A//"},
        {"utf8_bytes", "%E4%BB%B6", "件", "件"},
        {"nul_byte", "a%00b", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"plus_stays", "a+b%2B", "a+b+", "a+b+"},
        {"escape_at_the_end", "x%41", "xA", "xA"},
        {"cut_escape_stays", "x%4", "x%4", std::nullopt},
        {"lone_percent_stays", "100%", "100%", std::nullopt},
        {"non_hex_digits_stay", "%G1%1G", "%G1%1G", std::nullopt},
        {"decoded_percent_not_read_again", "%2541", "%41", "%41"},
        {"percent_before_escape", "%%41", "%A", std::nullopt},
    };
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(common::DecodePercentEscapes(row.text), row.decoded);
        EXPECT_EQ(common::DecodePercentEscapesStrict(row.text), row.strict);
    }
}

} // namespace
