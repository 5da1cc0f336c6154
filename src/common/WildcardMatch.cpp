/*
 * Turns a search word with "*" into flags and up to two literal parts, then tests a text against
 * them. The first part is anchored at the text's start or, after a leading star, taken at its last
 * occurrence, and the second part must follow it. ParseWildcardPattern answers 1 for a usable
 * word, while MatchSearchText answers 0 for a match.
 */
#include "common/WildcardMatch.h"

#include "common/TextUtil.h"

namespace common {

namespace {

// With no star, find gives npos and substr keeps the whole part.
std::string_view UpToStar(std::string_view part) {
    return part.substr(0, part.find('*'));
}

} // namespace

// Example: "*ab*cd" sets kWildcardLeading, strips that star, finds the inner one at 2 and gives
// first "ab", second "cd". A lone "*" yields kWildcardLeading with an empty first part. "**" is
// rejected before stripping, so a leftover star never becomes an empty first part.
int ParseWildcardPattern(std::string_view word, int& flags, std::string& firstPart, std::string& secondPart) {
    flags = 0;
    firstPart.clear();
    secondPart.clear();
    if (word.find("**") != std::string_view::npos)
        return 0;
    if (word.starts_with('*')) {
        flags |= kWildcardLeading;
        word.remove_prefix(1);
    }
    if (word.ends_with('*')) {
        flags |= kWildcardTrailing;
        word.remove_suffix(1);
    }
    std::size_t inner = word.find('*');
    if (inner != std::string_view::npos) {
        if (word.find('*', inner + 1) != std::string_view::npos)
            return 0;
        flags |= kWildcardInner;
        secondPart = word.substr(inner + 1);
        word = word.substr(0, inner);
    }
    firstPart = word;
    return 1;
}

int MatchSearchText(std::string_view text, std::string_view word, int flags, std::string_view firstPart,
                    std::string_view secondPart, bool caseSensitive, std::size_t* foundPos) {
    if (foundPos)
        *foundPos = std::string_view::npos;
    // The extra 2 allows for a leading and a trailing star. This test comes before
    // kWildcardMatchAll, so an over-long word fails even then.
    if (word.size() > text.size() + 2)
        return 1;
    if (flags & kWildcardMatchAll)
        return 0;
    if (text.empty())
        return 1;

    // Lowering touches A-Z only, so byte positions stay those of the caller's text.
    std::string loweredText, loweredWord, loweredFirst, loweredSecond;
    if (!caseSensitive) {
        loweredText = LowerCaseDbcs(text);
        loweredWord = LowerCaseDbcs(word);
        loweredFirst = LowerCaseDbcs(firstPart);
        loweredSecond = LowerCaseDbcs(secondPart);
        text = loweredText;
        word = loweredWord;
        firstPart = loweredFirst;
        secondPart = loweredSecond;
    }

    // Without wildcards the whole word must equal the whole text.
    if (!(flags & (kWildcardLeading | kWildcardTrailing | kWildcardInner)))
        return text == word ? 0 : 1;

    const std::string_view first = UpToStar(firstPart);
    const std::string_view second = UpToStar(secondPart);
    // An empty first part, as from a lone "*", matches any non-empty text.
    if (first.empty())
        return 0;

    // The first part: at the start of the text, or with a leading "*" its last occurrence.
    const std::size_t firstPos = (flags & kWildcardLeading) ? text.rfind(first) : text.find(first);
    if (firstPos == std::string_view::npos)
        return 1;
    if (!(flags & kWildcardLeading) && firstPos != 0)
        return 1;
    // The position is given as soon as the first part is placed, even when a later test rejects
    // the text.
    if (foundPos)
        *foundPos = firstPos;

    const std::string_view rest = text.substr(firstPos + first.size());
    // Text that ends right after the first part matches, whatever the second part or trailing
    // flag.
    if (rest.empty())
        return 0;
    // Example: "*ab" against "xaby" leaves "y" after the last "ab"; without a trailing star that
    // is no match.
    if (second.empty())
        return (flags & kWildcardTrailing) ? 0 : 1;

    // The second part: right after the first, or with an inner "*" its last occurrence.
    const std::size_t secondPos = (flags & kWildcardInner) ? rest.rfind(second) : rest.find(second);
    if (secondPos == std::string_view::npos)
        return 1;
    if (!(flags & kWildcardInner) && secondPos != 0)
        return 1;

    // Example: "a*c" against "abcx": the last "c" of "bcx" ends at 2 of its 3 bytes, so only a
    // trailing star would allow the extra "x".
    if (secondPos + second.size() == rest.size())
        return 0;
    return (flags & kWildcardTrailing) ? 0 : 1;
}

} // namespace common
