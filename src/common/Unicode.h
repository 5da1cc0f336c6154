#pragma once
// UTF-8 checks and conversions: the reference UTF-8 to UTF-16 conversion with its legality test,
// UTF-8 to the ANSI code page (CP932), the cleaning of UTF-8 mail bodies and UTF-16 lengths.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace common {

// Results of Utf8ToUtf16; the numbers are the routine's documented results.
enum class Utf8Result : int {
    Done = 0,            // the whole source converted
    SourceExhausted = 1, // the source ends inside a sequence
    TargetFull = 2,      // no room in the target for the next character
    Illegal = 3,         // an illegal sequence, or a code point the strict mode refuses
};

enum class Utf8Mode {
    Strict,  // stops at a code point in 0xD800-0xDFFF or above 0x10FFFF
    Lenient, // writes such a surrogate value unchanged and 0xFFFD for a value above 0x10FFFF
};

// The legality test of one UTF-8 sequence whose length is the view's size (1 to 4; any other
// length is illegal): continuation bytes 0x80-0xBF; after 0xE0 the second byte at least 0xA0,
// after 0xF0 at least 0x90, after 0xF4 at most 0x8F; a first byte 0x80-0xC1 or above 0xF4 is
// illegal. Surrogates (ED A0 80 - ED BF BF) pass: the conversion's mode decides about them.
bool IsLegalUtf8Sequence(std::string_view sequence);

// Converts UTF-8 to UTF-16 sequence by sequence, using the lead byte's count of trailing bytes.
// `source` and `target` are cursors: on return `source` holds what was not converted and `target`
// the room that was not used, both left after the last converted sequence, so a call can resume
// where the last one stopped (after TargetFull, with a fresh target). Code points above 0xFFFF
// take a surrogate pair.
Utf8Result Utf8ToUtf16(std::string_view& source, std::span<char16_t>& target, Utf8Mode mode);

struct Utf16Conversion {
    Utf8Result result = Utf8Result::Done; // never TargetFull
    std::u16string text;                  // the units of the converted part
    size_t consumed = 0;                  // the bytes of the source that converted
};
// The same over a whole text into a string that always has room.
Utf16Conversion Utf8ToUtf16(std::string_view utf8, Utf8Mode mode);

// UTF-8 to CP932 through the strict conversion: the text up to where the strict conversion stops
// (an illegal sequence, a surrogate, a cut sequence at the end); characters CP932 cannot hold
// become "?". `result` (when given) tells how the strict conversion ended.
std::string Utf8ToAnsi(std::string_view utf8, Utf8Result* result = nullptr);

// A UTF-8 mail body as the program keeps it: valid UTF-8 with a leading byte-order mark (U+FEFF,
// or the swapped U+FFFE) dropped and each byte that begins no valid character replaced by a blank.
std::string Utf8ToMultiByte(std::string_view utf8);

// Length in bytes of a UTF-16 text up to its two-byte terminator; 0 for a null pointer.
size_t Utf16ByteLength(const char16_t* text);
// The same on raw bytes: up to the first two NUL bytes at an even offset, or the whole even part.
size_t Utf16ByteLength(std::string_view bytes);

} // namespace common
