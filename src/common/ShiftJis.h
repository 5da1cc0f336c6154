#pragma once
// Shift-JIS (CP932) byte rules: lead-byte tests on raw CP932 bytes, and the byte counts that the
// program's byte-based limits use on UTF-8 text (one byte for ASCII and half-width katakana,
// two for every other character), so that a cut never splits a character.

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// True when the two bytes at `pos` of a CP932 text form a double-byte character: their value lies
// in 0x8140-0x9FFC or 0xE040-0xFCFC and the second byte is not NUL.
bool IsSjisLeadByte(std::string_view cp932, size_t pos);

// The longest prefix of a CP932 text that holds at most `maxBytes` bytes without splitting a
// double-byte character.
std::string_view CutSjisBytes(std::string_view cp932, size_t maxBytes);

// Bytes that one UTF-8 character starting at `pos` takes (1 for a byte that begins no valid
// character), and the Shift-JIS bytes it counts for.
size_t Utf8CharLength(std::string_view utf8, size_t pos);
size_t SjisWidthOfChar(std::string_view utf8, size_t pos);

// Shift-JIS byte count of a UTF-8 text.
size_t SjisByteCount(std::string_view utf8);

// The longest prefix of a UTF-8 text whose Shift-JIS byte count is at most size - 1 (the room of a
// buffer of `size` bytes with its terminator); empty when size is 0 or less.
std::string CopyCharsDbcs(std::string_view utf8, long size);

// The Shift-JIS bytes that the first `charCount` characters of a UTF-8 text take; when the caret
// counts bytes already (`dbcsCaret` false), `charCount` itself.
size_t CharCountToByteCount(size_t charCount, std::string_view utf8, bool dbcsCaret);

} // namespace common
