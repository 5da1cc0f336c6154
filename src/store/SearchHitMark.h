#pragma once
// Marking a hit's word in what shows it: the word as the hit's text holds it, and which of its
// places in a shown page is the hit's, so the page can be told to mark that one.

#include <optional>
#include <string>
#include <string_view>

#include "store/MailSearch.h"
#include "store/SearchMatcher.h"

namespace store {

// The word the search window and the quick find take from the user's selection: its first line
// (up to the first CR, LF or paragraph break) cut to at most 258 Shift-JIS bytes.
std::string SearchWordOfSelection(std::string_view selected);

// Where the word of a hit stands in its text.
struct HitMark {
    std::string text;      // what the word matched, as the hit's text holds it (its own case)
    std::string lineStart; // a body line's text before it, from its first non-blank character
};

// The mark of a hit of a mail's or item's field or body line; nothing for a list cell (the mail
// does not show it) or when the word is not in the hit's text.
std::optional<HitMark> MarkOfHit(const SearchHit& hit, const SearchMatcher& matcher);

// Which place of the mark's text in a page's plain text (from 0) is the hit's: the first one at
// or after where `lineStart` + text stands; 0 when that does not stand there. Letters A-Z are
// compared as a-z unless `caseSensitive`.
int MarkPlaceInPage(std::string_view pageText, const HitMark& mark, bool caseSensitive);

} // namespace store
