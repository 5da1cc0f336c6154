#pragma once
// Small text routines shared by every part of the program: prefix tests, line and field
// cutting, blank handling and a few fixed formats. Text is UTF-8; no routine splits a character.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace common {

// The prefix's length when `text` begins with it (bytes compared exactly), else 0.
// An empty prefix gives 0, so an empty key never matches a settings line.
std::size_t MatchPrefix(std::string_view text, std::string_view prefix);

// Letters without case, the one set of them: only A-Z and a-z are folded, whatever the locale;
// every other byte (all of non-ASCII) is compared exactly.
constexpr char LowerAsciiChar(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Whether `name` is exactly one of `names`.
inline bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (std::string_view candidate : names) {
        if (name == candidate)
            return true;
    }
    return false;
}
// Space, tab, CR or LF: what separates the words of a header, a date or a tag.
constexpr bool IsBlankOrLineEnd(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAsciiChar(a[i]) != LowerAsciiChar(b[i]))
            return false;
    }
    return true;
}
// An empty prefix or suffix is found in every text.
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}
// Whether the text from `pos` on begins with `prefix`; false when `pos` lies past the end.
inline bool StartsWithNoCase(std::string_view text, std::size_t pos, std::string_view prefix) {
    return pos <= text.size() && StartsWithNoCase(text.substr(pos), prefix);
}
inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}
// The position of the first `word` in `text` from `pos` on, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t pos = 0);
inline bool ContainsNoCase(std::string_view text, std::string_view word) {
    return FindNoCase(text, word) != std::string_view::npos;
}
// The prefix's length when `text` begins with it, else 0; an empty prefix gives 0 (MatchPrefix).
// Inline: the mail parser runs it for nearly every token of every header.
inline std::size_t MatchPrefixNoCase(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && StartsWithNoCase(text, prefix) ? prefix.size() : 0;
}
// A copy with A-Z lowered; every other character (all of non-ASCII) unchanged.
std::string LowerCaseDbcs(std::string_view text);
// The same in place, for a buffer kept from text to text.
void LowerAsciiInPlace(std::string& text);

// Position of the first byte from `pos` on that is not a blank (space); the text's size when none.
std::size_t SkipSpaces(std::string_view text, std::size_t pos = 0);
// From `pos`: skips a run of digits and then the non-digits after it, giving the start of the
// next number or the text's size. Used to walk lists of numbers such as "1, 2, 3".
std::size_t SkipDigitsAndSeparators(std::string_view text, std::size_t pos = 0);

// The text up to its first CR or LF, with every tab turned into a blank.
std::string CutAtLineEnd(std::string_view text);
// The text up to its first CR or LF (tabs kept). Applied to every line read from the
// program's own text files.
std::string CutAtLineEndDbcs(std::string_view text);

// The byte length of the valid UTF-8 character that starts at `pos`; 0 when none starts there
// (a stray continuation byte, an overlong or cut sequence, or `pos` at the end).
std::size_t Utf8CharLengthAt(std::string_view text, std::size_t pos);

// Cuts `text` to at most `maxBytes` bytes, never inside a UTF-8 character (the continuation
// bytes of a character cut at the end go with it); true when anything was cut.
bool CutToUtf8Bytes(std::string& text, std::size_t maxBytes);

// True when the text holds a byte of 0x80 or above.
bool HasNonAscii(std::string_view text);

// The text without leading blanks.
std::string TrimLeadingSpaces(std::string_view text);
// The text without leading and trailing blanks.
std::string TrimSpaces(std::string_view text);
// Each tab becomes `tabWidth` blanks (a fixed count, not a tab stop).
std::string ExpandTabs(std::string_view text, int tabWidth = 8);

struct BlankLineRemoval {
    std::string text;
    int crlfPairs = 0; // the CR-LF pairs met in the input
};
// A CR-LF that is followed by another CR-LF is kept, every other CR-LF is removed: a run of k
// pairs becomes k - 1 pairs, so a paragraph break becomes a line break and single line breaks
// join their lines. Lone CR or LF bytes stay.
BlankLineRemoval RemoveBlankLines(std::string_view text);

// Field n (from 0) of a text split at "|"; empty when the text has fewer fields.
std::string GetBarField(std::string_view text, int n);
// Field n (from 0) of a text split at the ASCII byte `separator`; empty when there are fewer.
std::string GetSeparatedField(std::string_view text, int n, char separator);

// The list with "," appended unless it is empty or already ends with ",".
std::string AppendCommaIfMissing(std::string_view list);

// True when the text begins with the HTML 4.0 document type line (letters compared without case).
bool IsHtmlDocument(std::string_view text);

// Compares two addresses without case after giving each a trailing "/" when it has none:
// 0 when equal, else the sign of the comparison; 1 when either is empty.
int CompareUrls(std::string_view a, std::string_view b);

// "name <address>" when the name is not empty, else the address alone. A name holding ",", ";",
// "<", ">" or a double quote is quoted (QuoteName with kListNameSpecials), so the text splits back
// into the same name.
std::string FormatDisplayAddress(std::string_view name, std::string_view address);
// Appends FormatDisplayAddress(name, address) to a recipient list, after a "," when the list is
// not empty; nothing when the name and the address are both empty.
void AppendDisplayAddress(std::string& list, std::string_view name, std::string_view address);
// True when `address` equals no item of a comma-separated list (compared exactly; the list is read
// up to its first empty item); also true when either is empty.
bool IsNotInCommaList(std::string_view list, std::string_view address);
// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

} // namespace common
