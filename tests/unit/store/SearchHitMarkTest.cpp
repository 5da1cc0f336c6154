// What the search takes from a selection, and where a hit's word is marked in what shows it.

#include "store/SearchHitMark.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Only the first line is taken, ending at CR LF, LF or U+2029. The cut behaves as a 258-byte limit
// where each of these characters counts two. 129 of them make 258, while 257 ASCII letters plus
// one such character make 259, so that character is left out.
TEST(SearchHitMarkTest, ASelectionGivesItsFirstLineCutToTheWordsLength) {
    std::string japanese;
    for (int i = 0; i < 200; ++i)
        japanese += "語"; // two Shift-JIS bytes each
    const struct {
        const char* name;
        std::string selected, word;
    } cases[] = {
        {"one line", "kiwi", "kiwi"},
        {"CR LF", "first line\r\nsecond", "first line"},
        {"LF", "first\nsecond", "first"},
        {"a text edit's paragraph break", "first\xE2\x80\xA9second", "first"},
        {"nothing selected", "", ""},
        {"ASCII past the limit", std::string(300, 'a'), std::string(258, 'a')},
        {"double-byte characters are never split", japanese, japanese.substr(0, 129 * 3)},
        {"a character that would pass the limit is left out", std::string(257, 'a') + "語",
         std::string(257, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::SearchWordOfSelection(c.selected), c.word) << c.name;
}

// The mark is the matched text as it is written in the hit, and lineStart is the text before it on
// its line with the leading spaces removed. In the first case offset 7 is two spaces, one
// three-byte space and "a ", which puts it at "kiwi 3". A field hit gets an empty lineStart. A
// list-cell hit, or a word not in the text, gets no mark.
TEST(SearchHitMarkTest, TheMarkIsWhatTheWordMatchedInTheHitsText) {
    const struct {
        const char* name;
        const char* word;
        store::SearchMode mode;
        bool caseSensitive;
        int kind;
        std::string text;
        long long offset;
        std::optional<std::string> marked, lineStart;
    } cases[] = {
        {"body line, other case", "KIWI 3", store::SearchMode::kContains, false, store::kHitBodyLine,
         "  \xE3\x80\x80"
         "a kiwi 3 and kiwi",
         7, "kiwi 3", "a "},
        {"one star inside", "ki*3", store::SearchMode::kContains, false, store::kHitBodyLine, "a Kiwi 3", 2,
         "Kiwi 3", "a "},
        {"a field has no line start", "taro", store::SearchMode::kContains, false, store::kHitTo,
         "Taro <taro@example.jp>", -1, "Taro", ""},
        {"exact mode: the whole text", "kiwi", store::SearchMode::kExact, false, store::kHitBodyLine, "Kiwi",
         0, "Kiwi", ""},
        {"case counts: the other case is not the word", "Kiwi", store::SearchMode::kContains, true,
         store::kHitBodyLine, "kiwi Kiwi", 5, "Kiwi", "kiwi "},
        {"a list cell is not in the mail", "kiwi", store::SearchMode::kContains, false, 3, "kiwi", -1,
         std::nullopt, std::nullopt},
        {"the word not in the text", "kiwi", store::SearchMode::kContains, false, store::kHitBodyLine,
         "mango", 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto matcher = store::SearchMatcher::Make(c.word, c.mode, c.caseSensitive);
        // Make may return nothing, so the dereference below runs only after a matcher exists.
        ASSERT_TRUE(matcher) << c.name;
        store::SearchHit hit;
        hit.kind = c.kind;
        hit.text = c.text;
        hit.offset = c.offset;
        const std::optional<store::HitMark> mark = store::MarkOfHit(hit, *matcher);
        ASSERT_EQ(mark.has_value(), c.marked.has_value()) << c.name;
        if (mark) {
            EXPECT_EQ(mark->text, *c.marked) << c.name;
            EXPECT_EQ(mark->lineStart, *c.lineStart) << c.name;
        }
    }
}

// The place counts the matches of the mark's text in the page that come before the one on the line
// starting with lineStart. Without case, the kiwi in the To line and the Kiwi in the Subject line
// give 2; with case, only the first counts, giving 1. An empty lineStart, or a line not in the
// page, gives 0.
TEST(SearchHitMarkTest, TheHitsPlaceInAPageCountsThePlacesBeforeIt) {
    const std::string page = "To\t: kiwi@example.jp\nSubject\t: Kiwi news\nfirst line\na kiwi 3 kiwi\n";
    const struct {
        const char* name;
        store::HitMark mark;
        bool caseSensitive;
        int place;
    } cases[] = {
        {"two before it in the header", {"kiwi", "a "}, false, 2},
        {"with case, the subject's is another word", {"kiwi", "a "}, true, 1},
        {"a field's word: its first place", {"kiwi", ""}, false, 0},
        {"the line not in the page", {"kiwi", "gone "}, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::MarkPlaceInPage(page, c.mark, c.caseSensitive), c.place) << c.name;
}

} // namespace
