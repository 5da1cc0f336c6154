/*
 * These tests split a search word containing "*" into flags and at most two literal parts, then
 * match text against the result. ParseWildcardPattern returns 1 and fills the flags and parts, or
 * returns 0 for words it refuses. MatchSearchText returns 0 for a match and 1 otherwise, and folds
 * ASCII case unless asked to be case-sensitive. When given a pointer, it reports the byte offset
 * of the last occurrence of the first part. The Match helper runs both steps in that order on the
 * same word, the way the search does.
 */
#include "common/WildcardMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace common;

namespace {

// Stars at either end set flags, and one inner star splits the word into two parts. Two adjacent
// stars, or a second inner star, give 0. A lone "*" counts as leading with an empty part, and an
// empty word gives 1 with no flags.
TEST(WildcardMatchTest, ParseWildcardPattern) {
    struct Row {
        const char* name;
        std::string word;
        int result;
        int flags;
        std::string first;
        std::string second;
    };
    const std::vector<Row> rows = {
        {"plain_word", "abc", 1, 0, "abc", ""},
        {"leading", "*abc", 1, kWildcardLeading, "abc", ""},
        {"trailing", "abc*", 1, kWildcardTrailing, "abc", ""},
        {"both_ends", "*abc*", 1, kWildcardLeading | kWildcardTrailing, "abc", ""},
        {"inner", "ab*cd", 1, kWildcardInner, "ab", "cd"},
        {"all_three", "*ab*cd*", 1, kWildcardLeading | kWildcardTrailing | kWildcardInner, "ab", "cd"},
        {"lone_star", "*", 1, kWildcardLeading, "", ""},
        {"double_star", "ab**cd", 0, 0, "", ""},
        {"double_star_at_start", "**ab", 0, 0, "", ""},
        {"only_stars", "**", 0, 0, "", ""},
        {"second_inner_star", "a*b*c", 0, 0, "", ""},
        {"second_inner_star_with_ends", "*a*b*c*", 0, 0, "", ""},
        {"japanese_inner", "日本*語", 1, kWildcardInner, "日本", "語"},
        {"empty", "", 1, 0, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Preset values ensure that a successful row sees what the call wrote.
        int flags = -1;
        std::string first = "old", second = "old";
        EXPECT_EQ(ParseWildcardPattern(row.word, flags, first, second), row.result);
        if (row.result == 1) {
            EXPECT_EQ(flags, row.flags);
            EXPECT_EQ(first, row.first);
            EXPECT_EQ(second, row.second);
        }
    }
}

// Parses the word and matches the text against it, as the search does.
int Match(const std::string& text, const std::string& word, bool caseSensitive = false,
          std::size_t* foundPos = nullptr) {
    int flags = 0;
    std::string first, second;
    // Prints the word if it fails to parse.
    EXPECT_EQ(ParseWildcardPattern(word, flags, first, second), 1) << word;
    return MatchSearchText(text, word, flags, first, second, caseSensitive, foundPos);
}

// With no flags the whole text must be equal, with case folded. Trailing means begins-with,
// leading means ends-with, and both mean contains. An inner star requires the text to begin with
// the first part and end with the second. A word longer than the text never matches, and empty
// text fails even against "*".
TEST(WildcardMatchTest, MatchSearchText) {
    struct Row {
        const char* name;
        std::string text;
        std::string word;
        int result; // 0 = match
    };
    const std::vector<Row> rows = {
        {"plain_equal", "hello", "hello", 0},
        {"plain_is_not_contains", "say hello", "hello", 1},
        {"plain_case_folded", "HeLLo", "hello", 0},
        {"both_ends_contains", "xx meeting yy", "*meeting*", 0},
        {"both_ends_at_start", "meeting notes", "*meeting*", 0},
        {"both_ends_missing", "xx meet yy", "*meeting*", 1},
        {"trailing_begins_with", "report 2024", "report*", 0},
        {"trailing_not_at_start", "my report", "report*", 1},
        {"leading_ends_with", "annual report", "*report", 0},
        {"leading_not_at_end", "report draft", "*report", 1},
        {"leading_last_occurrence_counts", "report, report", "*report", 0},
        {"inner_begins_and_ends", "abc-middle-xyz", "abc*xyz", 0},
        {"inner_wrong_end", "abc-middle-xyzq", "abc*xyz", 1},
        {"inner_wrong_start", "qabc-xyz", "abc*xyz", 1},
        {"inner_last_occurrence_of_second", "abxyxy", "ab*xy", 0},
        {"inner_nothing_after_first", "abc", "abc*x", 0},
        {"inner_with_trailing", "abc-xyz-more", "abc*xyz*", 0},
        {"all_three", "zz abc qq xyz zz", "*abc*xyz*", 0},
        {"lone_star_matches_all", "anything", "*", 0},
        {"word_three_longer", "ab", "*abcd", 1},
        {"empty_text", "", "*", 1},
        {"japanese_contains", "本日の会議資料", "*会議*", 0},
        {"japanese_missing", "本日の資料", "*会議*", 1},
        {"case_folding_ascii_in_japanese", "件名 ABC です", "*abc*", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Match(row.text, row.word), row.result);
    }
}

TEST(WildcardMatchTest, CaseSensitiveAndMatchAll) {
    EXPECT_EQ(Match("HELLO", "hello", true), 1);
    EXPECT_EQ(Match("xx HELLO", "*HELLO", true), 0);
    EXPECT_EQ(Match("xx HELLO", "*hello", true), 1);
    // Only ASCII letters fold; other characters compare exactly.
    EXPECT_EQ(Match("ÄBC", "äbc"), 1);

    // The match-all flag matches any text the word is not too long for.
    EXPECT_EQ(MatchSearchText("", "", kWildcardMatchAll, "", "", false), 0);
    // Fails because the 4-byte word is longer than the 1-byte text.
    EXPECT_EQ(MatchSearchText("x", "abcd", kWildcardMatchAll, "", "", false), 1);
    // Parts are counted up to their first "*".
    EXPECT_EQ(MatchSearchText("xx abc yy", "*abc*", kWildcardLeading | kWildcardTrailing, "abc*", "", false),
              0);
}

// "two" matches case-folded at bytes 4 and 8, and the last occurrence gives 8. Each of 日本語 is 3
// UTF-8 bytes, so テ starts at byte 9. A failed match, or a plain word with no parts, leaves npos.
TEST(WildcardMatchTest, FoundPositionOfFirstPart) {
    std::size_t pos = 0;
    EXPECT_EQ(Match("one Two two", "*TWO*", false, &pos), 0);
    EXPECT_EQ(pos, 8u); // the last occurrence, in bytes of the caller's text
    EXPECT_EQ(Match("日本語テキスト", "*テキ*", false, &pos), 0);
    EXPECT_EQ(pos, 9u);
    EXPECT_EQ(Match("abc", "*x*", false, &pos), 1);
    EXPECT_EQ(pos, std::string::npos);
    EXPECT_EQ(Match("abc", "abc", false, &pos), 0);
    EXPECT_EQ(pos, std::string::npos); // a plain comparison looks for no part
}

} // namespace
