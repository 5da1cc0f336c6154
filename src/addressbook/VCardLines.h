#pragma once
// The line-level reading shared by the vCard readers: physical lines cut to the reader's limit,
// a property split into name, parameters and value, and a value decoded to UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace addressbook {

// The lines of a file, each cut at its first CR or LF and after kVCardMaxLineBytes bytes (never
// inside a character); the rest of a longer line is dropped, so it can never be read as a line
// of its own.
std::vector<std::string_view> SplitVCardLines(std::string_view bytes);

// A property line: its name, the parameters up to the first ":" (with their leading ";"), and the
// value after the first ":".
struct VCardProperty {
    std::string_view name;
    std::string_view params;
    std::string_view value;
    bool hasColon = false;
};
VCardProperty SplitVCardProperty(std::string_view line);
// The property's name is `name` (letters compared without case).
bool PropertyNameIs(const VCardProperty& property, std::string_view name);

// How a value's bytes are read.
struct VCardValueForm {
    bool utf8 = false;            // else CP932
    bool guessUtf8 = false;       // no VERSION line: UTF-8 when the bytes are valid UTF-8
    bool quotedPrintable = false; // ENCODING=QUOTED-PRINTABLE
    bool escaped = false;         // vCard 3.0 and later: "\," "\;" "\n" "\\"
};
// What a card's VERSION line says of its text.
enum class VCardVersion { None, Old, Utf8 };
VCardVersion VersionOf(std::string_view value);
// The form of a property's value in a card of that version: VERSION 3.0 and later are UTF-8, 2.1
// is CP932 unless the line says CHARSET=UTF-8, a card without VERSION is UTF-8 where its bytes are.
VCardValueForm ValueFormOf(const VCardProperty& property, VCardVersion version);
// The value as UTF-8.
std::string DecodeVCardValue(std::string_view raw, const VCardValueForm& form);

bool EndsWithEquals(std::string_view line);

// The line at `index` (advanced past it) with the folded lines that follow it in a card of
// VERSION 3.0 or later.
std::string UnfoldedLine(const std::vector<std::string_view>& lines, size_t& index, bool cardUtf8);

// A value whose line ends with "=" and goes on in the lines after `index` (advanced past them):
// the soft breaks are removed and the lines joined; an empty line ends it.
void JoinSoftBreaks(std::string& value, const std::vector<std::string_view>& lines, size_t& index);

} // namespace addressbook
