/*
 * Turns a search hit into what a viewer needs to highlight it. SearchWordOfSelection derives the
 * search word from a selection. MarkOfHit re-finds the matched bytes in the hit's text, and for
 * body lines also the text leading up to them. MarkPlaceInPage turns that mark into an occurrence
 * index within a page's plain text. All case folding goes through Folded, so the mark and the page
 * are compared the same way.
 */
#include "store/SearchHitMark.h"

#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "common/WildcardMatch.h"

namespace store {

namespace {

// The longest word the search takes from a selection, with room for its terminator.
constexpr long kSelectionWordRoom = 259;

std::string Folded(std::string_view text, bool caseSensitive) {
    return caseSensitive ? std::string(text) : common::LowerCaseDbcs(text);
}

// The first non-blank byte of a line: spaces, tabs and ideographic spaces are skipped.
std::size_t FirstNonBlank(std::string_view line) {
    std::size_t pos = 0;
    for (;;) {
        // The three-byte compare matches the ideographic space's UTF-8 form; near the end substr
        // yields a shorter view, which simply fails the compare.
        if (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        else if (line.substr(pos, 3) == "\xE3\x80\x80")
            pos += 3;
        else
            return pos;
    }
}

} // namespace

std::string SearchWordOfSelection(std::string_view selected) {
    std::size_t end = selected.find_first_of("\r\n");
    const std::size_t paragraph = selected.find("\xE2\x80\xA9"); // U+2029, a text edit's line break
    // find returns npos when the break is absent, and npos compares above any real position, so
    // the earlier of the two breaks wins.
    if (paragraph < end)
        end = paragraph;
    return common::CopyCharsDbcs(selected.substr(0, end), kSelectionWordRoom);
}

std::optional<HitMark> MarkOfHit(const SearchHit& hit, const SearchMatcher& matcher) {
    // A list cell or a group member is no text the content view shows.
    if (hit.kind > 0 || hit.kind == kHitGroupMember || hit.text.empty())
        return std::nullopt;
    HitMark mark;
    // In exact mode the whole text is the match, so the mark is the text itself and lineStart
    // stays empty.
    if (matcher.mode() == SearchMode::kExact) {
        mark.text = hit.text;
        return mark;
    }
    int flags = 0;
    std::string first, second;
    // The word is re-parsed as "*word*" to get the parts before and after an inner "*"; with no
    // inner "*" only the first part is set.
    if (!common::ParseWildcardPattern("*" + matcher.word() + "*", flags, first, second) || first.empty())
        return std::nullopt;
    const std::string text = Folded(hit.text, matcher.caseSensitive());
    first = Folded(first, matcher.caseSensitive());
    second = Folded(second, matcher.caseSensitive());
    std::size_t start = std::string::npos;
    // The matcher's offset is preferred when the first part really starts there, so the marked
    // place is the one the search reported; otherwise the first occurrence is used.
    if (hit.offset >= 0 && text.compare(static_cast<std::size_t>(hit.offset), first.size(), first) == 0)
        start = static_cast<std::size_t>(hit.offset);
    else
        start = text.find(first);
    if (start == std::string::npos)
        return std::nullopt;
    std::size_t end = start + first.size();
    // With an inner "*", the mark runs from the first part to the end of the first occurrence of
    // the second part after it.
    if (!second.empty()) {
        const std::size_t found = text.find(second, end);
        if (found == std::string::npos)
            return std::nullopt;
        end = found + second.size();
    }
    mark.text = hit.text.substr(start, end - start);
    if (hit.kind == kHitBodyLine) {
        // min keeps start - lineStart from underflowing when the match starts inside the leading
        // blanks. For example, with "  foo bar" and word "bar", the first non-blank is 2, start is
        // 6 and lineStart is "foo ".
        const std::size_t lineStart = std::min(FirstNonBlank(hit.text), start);
        mark.lineStart = hit.text.substr(lineStart, start - lineStart);
    }
    return mark;
}

int MarkPlaceInPage(std::string_view pageText, const HitMark& mark, bool caseSensitive) {
    if (mark.text.empty())
        return 0;
    const std::string page = Folded(pageText, caseSensitive);
    const std::string word = Folded(mark.text, caseSensitive);
    const std::size_t line = page.find(Folded(mark.lineStart, caseSensitive) + word);
    if (line == std::string::npos)
        return 0;
    int place = 0;
    // Counts non-overlapping occurrences of the word that start before the word's own place in the
    // found line. For page "a x b x", lineStart "b " and word "x", line is 4 and the bound is 6;
    // the x at 2 counts, the one at 6 does not, so place is 1.
    for (std::size_t at = page.find(word); at != std::string::npos && at < line + mark.lineStart.size();
         at = page.find(word, at + word.size()))
        ++place;
    return place;
}

} // namespace store
