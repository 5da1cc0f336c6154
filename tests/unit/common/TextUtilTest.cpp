/*
 * Table-driven tests for the byte-string helpers: prefix matching, blank and digit skipping, line
 * cutting, case-insensitive comparison, UTF-8 length checks, trimming, tab expansion, CR LF
 * removal, field splitting, address formatting and URL comparison. Case folding throughout covers
 * only A to Z, so non-ASCII bytes compare exactly. Every position and length is a byte offset into
 * UTF-8 text.
 */
#include "common/TextUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace common;

namespace {

struct PrefixRow {
    const char* name;
    std::string text;
    std::string prefix;
    std::size_t exact;
    std::size_t noCase;
};

// Both functions return the prefix length in bytes on a match and 0 otherwise. An empty prefix
// also gives 0, so 0 always means no match. The Japanese prefix is 6 bytes plus the colon, hence
// 7.
TEST(TextUtilTest, MatchPrefix) {
    // '@' and '`' are 0x20 apart, just like upper and lower letters, but only letters fold.
    const std::vector<PrefixRow> rows = {
        {"empty_prefix_never_matches", "Key=1", "", 0, 0},
        {"exact_prefix", "Key=1", "Key=", 4, 4},
        {"case_differs", "KEY=1", "key=", 0, 4},
        {"prefix_longer_than_text", "Ke", "Key", 0, 0},
        {"whole_text", "Key", "key", 0, 3},
        {"non_ascii_exact_only", "件名: x", "件名:", 7, 7},
        {"non_ascii_not_folded", "Ä", "ä", 0, 0},
        {"symbols_not_folded", "@x", "`x", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MatchPrefix(row.text, row.prefix), row.exact);
        EXPECT_EQ(MatchPrefixNoCase(row.text, row.prefix), row.noCase);
    }
}

TEST(TextUtilTest, SkipSpacesAndNumbers) {
    // Only ' ' counts as a blank. The result is the index of the first other byte, or the string
    // size when the start is already past the end.
    EXPECT_EQ(SkipSpaces("   x"), 3u);
    EXPECT_EQ(SkipSpaces("    "), 4u);
    EXPECT_EQ(SkipSpaces("\tx"), 0u); // a tab is not a blank
    EXPECT_EQ(SkipSpaces("a  b", 1), 3u);
    EXPECT_EQ(SkipSpaces("ab", 9), 2u);

    // Walking a list of numbers.
    const std::string list = "12, 345 ,6";
    // Each call skips a run of digits and then the separators after it. From 0, "12, " is skipped
    // to 4. From 4, "345 ," is skipped to 9.
    std::size_t pos = 0;
    std::vector<std::size_t> starts;
    while (pos < list.size()) {
        starts.push_back(pos);
        pos = SkipDigitsAndSeparators(list, pos);
    }
    EXPECT_EQ(starts, (std::vector<std::size_t>{0, 4, 9}));
    EXPECT_EQ(SkipDigitsAndSeparators("123"), 3u);
    // '-' is skipped as a separator, and the scan stops at the following digit instead of reading
    // it.
    EXPECT_EQ(SkipDigitsAndSeparators("--5"), 2u);
}

// Both cut at the first CR or LF. The plain version turns each tab into one space, while the Dbcs
// version keeps the tab.
TEST(TextUtilTest, LineCutting) {
    struct Row {
        const char* name;
        std::string in;
        std::string cut;
        std::string cutDbcs;
    };
    const std::vector<Row> rows = {
        {"crlf", "abc\r\ndef", "abc", "abc"},  {"lf_only", "abc\ndef", "abc", "abc"},
        {"cr_only", "abc\rdef", "abc", "abc"}, {"no_line_end", "abc", "abc", "abc"},
        {"tabs", "a\tb\r\n", "a b", "a\tb"},   {"japanese", "日本語\t語\n次", "日本語 語", "日本語\t語"},
        {"empty_line", "\r\nx", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CutAtLineEnd(row.in), row.cut);
        EXPECT_EQ(CutAtLineEndDbcs(row.in), row.cutDbcs);
    }
}

struct NoCaseRow {
    const char* name;
    std::string text;
    std::string word;
    bool equal;
    bool starts;
    bool ends;
    std::size_t found;
};

// An empty word matches at both ends and is found at 0. The letters_only_fold row pairs each byte
// with the one 0x20 above it, which would match if folding were applied beyond letters.
TEST(TextUtilTest, LettersWithoutCase) {
    constexpr std::size_t npos = std::string::npos;
    const std::vector<NoCaseRow> rows = {
        {"same", "Content-Type", "content-type", true, true, true, 0},
        {"prefix", "Content-Type: text", "CONTENT-TYPE", false, true, false, 0},
        {"suffix", "mail.EML", ".eml", false, false, true, 4},
        {"inside", "a QUOTED-Printable b", "quoted-printable", false, false, false, 2},
        {"empty_word", "abc", "", false, true, true, 0},
        {"both_empty", "", "", true, true, true, 0},
        {"word_longer", "ab", "abc", false, false, false, npos},
        {"letters_only_fold", "@[\\]^_", "`{|}~\x7f", false, false, false, npos},
        {"non_ascii_exact", "Ä日本", "ä日本", false, false, false, npos},
        {"non_ascii_same", "件名: Re", "件名: RE", true, true, true, 0},
        {"found_late", "xxxxAbAB", "abab", false, false, true, 4},
    };
    for (const NoCaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EqualsNoCase(row.text, row.word), row.equal);
        EXPECT_EQ(StartsWithNoCase(row.text, row.word), row.starts);
        EXPECT_EQ(EndsWithNoCase(row.text, row.word), row.ends);
        EXPECT_EQ(FindNoCase(row.text, row.word), row.found);
        EXPECT_EQ(ContainsNoCase(row.text, row.word), row.found != npos);
        // MatchPrefixNoCase must agree with StartsWithNoCase, except that an empty word gives 0
        // instead of its size.
        EXPECT_EQ(MatchPrefixNoCase(row.text, row.word),
                  row.starts && !row.word.empty() ? row.word.size() : 0);
    }
    // In the position overload, a position equal to the size still matches an empty word, but one
    // past the size does not.
    EXPECT_TRUE(StartsWithNoCase("<BODY bgcolor", 0, "<body"));
    EXPECT_TRUE(StartsWithNoCase("x<IMG", 1, "<img"));
    EXPECT_TRUE(StartsWithNoCase("abc", 3, ""));
    EXPECT_FALSE(StartsWithNoCase("abc", 4, "")) << "a place past the end";
    // Starting at 2 skips the match at 1 and finds "xa" at 4. A start beyond the size gives npos.
    EXPECT_EQ(FindNoCase("aXa xa", "XA", 2), 4u);
    EXPECT_EQ(FindNoCase("abc", "c", 4), npos);
}

TEST(TextUtilTest, CaseAndAsciiTests) {
    // Only ASCII capitals are lowered. Latin-1 letters, kanji and the fullwidth letter stay as
    // they are.
    EXPECT_EQ(LowerCaseDbcs("ABC xyz ÄÖ 日本 Ｗ"), "abc xyz ÄÖ 日本 Ｗ");
    EXPECT_EQ(LowerCaseDbcs("[@Z]"), "[@z]");
    std::string kept = "MiXeD 件名";
    LowerAsciiInPlace(kept);
    EXPECT_EQ(kept, "mixed 件名");
    EXPECT_EQ(LowerAsciiChar('Q'), 'q');
    EXPECT_EQ(LowerAsciiChar('@'), '@');
    // 0x7F counts as ASCII. Only bytes of 0x80 and above make the result true, and an empty string
    // gives false.
    EXPECT_FALSE(HasNonAscii("plain text\x7f"));
    EXPECT_TRUE(HasNonAscii("x日"));
    EXPECT_FALSE(HasNonAscii(""));
}

// Returns 1 to 4 when a well-formed sequence starts at pos, and 0 otherwise. That covers a
// continuation byte, a cut sequence, overlong forms, surrogates, code points above U+10FFFF and a
// position at the end.
TEST(TextUtilTest, Utf8CharLengthAt) {
    struct Row {
        const char* name;
        std::string text;
        std::size_t pos;
        std::size_t length;
    };
    const std::vector<Row> rows = {
        {"ascii", "a", 0, 1},
        {"two_bytes", "é", 0, 2},
        {"three_bytes", "日", 0, 3},
        {"four_bytes", "😀", 0, 4},
        {"continuation_byte", "日", 1, 0},
        {"cut_sequence", std::string("日").substr(0, 2), 0, 0},
        {"overlong", "\xC0\xAF", 0, 0},
        {"overlong_three", "\xE0\x80\xAF", 0, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0},
        {"above_max", "\xF4\x90\x80\x80", 0, 0},
        {"at_end", "a", 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8CharLengthAt(row.text, row.pos), row.length);
    }
}

TEST(TextUtilTest, Blanks) {
    EXPECT_EQ(TrimLeadingSpaces("  a b  "), "a b  ");
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("    "), "");
    EXPECT_EQ(TrimSpaces("　全角　"), "　全角　"); // only half-width blanks are trimmed
    // Each tab becomes a fixed run of spaces, 8 by default, whatever its column: "a\tb" gets 8
    // spaces, not the 7 a tab stop would give. Width 0 simply deletes the tab.
    EXPECT_EQ(ExpandTabs("a\tb"), "a        b");
    EXPECT_EQ(ExpandTabs("\t日\t", 2), "  日  ");
    EXPECT_EQ(ExpandTabs("x\ty", 0), "xy");
}

// Each run of n CR LF pairs becomes n - 1 pairs, and crlfPairs counts every pair seen. A lone CR
// or LF stays, so in "a\r\r\nb" only the CR LF after the first CR goes.
TEST(TextUtilTest, RemoveBlankLines) {
    struct Row {
        const char* name;
        std::string in;
        std::string out;
        int pairs;
    };
    const std::vector<Row> rows = {
        {"single_break_joins_lines", "line1\r\nline2", "line1line2", 1},
        {"paragraph_break_becomes_line_break", "a\r\n\r\nb", "a\r\nb", 2},
        {"run_of_three", "a\r\n\r\n\r\nb", "a\r\n\r\nb", 3},
        {"trailing_pair", "a\r\n", "a", 1},
        {"lone_lf_and_cr_stay", "a\nb\rc", "a\nb\rc", 0},
        {"cr_cr_lf", "a\r\r\nb", "a\rb", 1},
        {"empty", "", "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        BlankLineRemoval result = RemoveBlankLines(row.in);
        EXPECT_EQ(result.text, row.out);
        EXPECT_EQ(result.crlfPairs, row.pairs);
    }
}

// Fields are counted from 0. An index past the last field or a negative index gives an empty
// string, and GetBarField behaves like the '|' case.
TEST(TextUtilTest, Fields) {
    struct Row {
        const char* name;
        std::string text;
        int n;
        char separator;
        std::string field;
    };
    const std::vector<Row> rows = {
        {"first", "a|b|c", 0, '|', "a"},
        {"middle", "a|b|c", 1, '|', "b"},
        {"last", "a|b|c", 2, '|', "c"},
        {"one_bar_field_two_is_empty", "a|b", 2, '|', ""},
        {"empty_field", "a||c", 1, '|', ""},
        {"trailing_bar_gives_empty_last", "a|", 1, '|', ""},
        {"no_separator", "abc", 0, '|', "abc"},
        {"negative_index", "a|b", -1, '|', ""},
        {"japanese_fields", "表|ソ|能", 1, '|', "ソ"},
        {"comma", "x,y", 1, ',', "y"},
        {"tab", "m\taddr\tname", 2, '\t', "name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GetSeparatedField(row.text, row.n, row.separator), row.field);
        if (row.separator == '|') {
            EXPECT_EQ(GetBarField(row.text, row.n), row.field);
        }
    }
}

TEST(TextUtilTest, SmallFormats) {
    // An empty string stays empty instead of becoming a lone comma.
    EXPECT_EQ(AppendCommaIfMissing(""), "");
    EXPECT_EQ(AppendCommaIfMissing("a"), "a,");
    EXPECT_EQ(AppendCommaIfMissing("a,"), "a,");

    EXPECT_EQ(FormatDisplayAddress("山田", "y@example.jp"), "山田 <y@example.jp>");
    EXPECT_EQ(FormatDisplayAddress("", "y@example.jp"), "y@example.jp");

    std::string list;
    // Entries are joined with commas. An entry with both parts empty is skipped, a name containing
    // a comma is quoted, and a name without an address is written with empty angle brackets.
    AppendDisplayAddress(list, "山田", "y@example.jp");
    AppendDisplayAddress(list, "", "");
    AppendDisplayAddress(list, "", "b@example.jp");
    AppendDisplayAddress(list, "Sato, I", "s@example.jp");
    AppendDisplayAddress(list, "名前だけ", "");
    EXPECT_EQ(list, "山田 <y@example.jp>,b@example.jp,\"Sato, I\" <s@example.jp>,名前だけ <>");

    // Returns true when the item is absent. The comparison is exact, reading stops at the first
    // empty item, and an empty list or empty item always gives true.
    EXPECT_FALSE(IsNotInCommaList("a@x,b@x", "b@x"));
    EXPECT_TRUE(IsNotInCommaList("a@x,b@x", "B@x")) << "compared exactly";
    EXPECT_TRUE(IsNotInCommaList("a@x,,b@x", "b@x")) << "read up to the first empty item";
    EXPECT_TRUE(IsNotInCommaList("", "a@x"));
    EXPECT_TRUE(IsNotInCommaList("a@x", ""));

    // Only the HTML 4.0 Transitional doctype is recognised, in either case. HTML 4.01 and the
    // short doctype are not.
    EXPECT_TRUE(IsHtmlDocument("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">"));
    EXPECT_TRUE(IsHtmlDocument("<!doctype html public \"-//w3c//dtd html 4.0 transitional//en\">"));
    EXPECT_FALSE(IsHtmlDocument("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"));
    EXPECT_FALSE(IsHtmlDocument("<!DOCTYPE html>"));
    EXPECT_FALSE(IsHtmlDocument(""));
}

// Matching ignores case and one trailing slash. Each row is checked in both orders, so the
// equality is symmetric.
TEST(TextUtilTest, CompareUrls) {
    struct Row {
        const char* name;
        std::string a;
        std::string b;
        bool equal;
    };
    const std::vector<Row> rows = {
        {"same", "http://a.jp/x", "http://a.jp/x", true},
        {"case_differs", "HTTP://A.JP/", "http://a.jp/", true},
        {"one_trailing_slash", "http://a.jp", "http://a.jp/", true},
        {"different", "http://a.jp/x", "http://a.jp/y", false},
        {"longer_path", "http://a.jp/x", "http://a.jp/x/y", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CompareUrls(row.a, row.b) == 0, row.equal);
        EXPECT_EQ(CompareUrls(row.b, row.a) == 0, row.equal);
    }
    // An empty argument always gives 1, even when both are empty, so an empty URL never compares
    // equal.
    EXPECT_EQ(CompareUrls("", ""), 1);
    EXPECT_EQ(CompareUrls("http://a.jp", ""), 1);
    EXPECT_EQ(CompareUrls("", "http://a.jp"), 1);
    // The result is negative when the first URL sorts before the second.
    EXPECT_LT(CompareUrls("http://a.jp/a", "http://a.jp/b"), 0);
}

} // namespace
