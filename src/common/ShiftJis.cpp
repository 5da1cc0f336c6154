/*
 * Two sets of helpers. IsSjisLeadByte and CutSjisBytes work on raw CP932 bytes. The rest walk
 * UTF-8 text one character at a time with Utf8CharLength and weigh each character with
 * SjisWidthOfChar, so CopyCharsDbcs, CharCountToByteCount and SjisByteCount all count width the
 * same way.
 */
#include "common/ShiftJis.h"

#include "common/TextUtil.h"

namespace common {

bool IsSjisLeadByte(std::string_view cp932, size_t pos) {
    // The last byte has no second byte to pair with, so it is never a lead byte, and the check
    // keeps the read of pos + 1 inside the text.
    if (pos + 1 >= cp932.size())
        return false;
    auto first = static_cast<unsigned char>(cp932[pos]);
    auto second = static_cast<unsigned char>(cp932[pos + 1]);
    if (second == 0)
        return false;
    unsigned code = first * 256u + second;
    return (code >= 0x8140 && code <= 0x9FFC) || (code >= 0xE040 && code <= 0xFCFC);
}

std::string_view CutSjisBytes(std::string_view cp932, size_t maxBytes) {
    if (cp932.size() <= maxBytes)
        return cp932;
    size_t pos = 0;
    while (pos < maxBytes) {
        // Example with maxBytes 2 and the text "A" followed by a double-byte pair: pos 0 steps 1;
        // at pos 1 the pair needs 2 and 1 + 2 > 2, so the cut is just "A".
        size_t step = IsSjisLeadByte(cp932, pos) ? 2 : 1;
        if (pos + step > maxBytes)
            break;
        pos += step;
    }
    return cp932.substr(0, pos);
}

size_t Utf8CharLength(std::string_view utf8, size_t pos) {
    // A byte that begins no valid character is stepped over on its own.
    size_t length = Utf8CharLengthAt(utf8, pos);
    return length ? length : 1;
}

size_t SjisWidthOfChar(std::string_view utf8, size_t pos) {
    // Requires pos < utf8.size(), because this byte is read without a check.
    auto lead = static_cast<unsigned char>(utf8[pos]);
    if (lead < 0x80)
        return 1;
    // Half-width katakana U+FF61-U+FF9F are EF BD A1-BF and EF BE 80-9F: one Shift-JIS byte each.
    if (lead == 0xEF && pos + 2 < utf8.size()) {
        auto b1 = static_cast<unsigned char>(utf8[pos + 1]);
        auto b2 = static_cast<unsigned char>(utf8[pos + 2]);
        if ((b1 == 0xBD && b2 >= 0xA1 && b2 <= 0xBF) || (b1 == 0xBE && b2 >= 0x80 && b2 <= 0x9F))
            return 1;
    }
    // Every other non-ASCII byte counts 2, including a stray byte that Utf8CharLength steps over
    // on its own.
    return 2;
}

size_t SjisByteCount(std::string_view utf8) {
    size_t count = 0;
    for (size_t pos = 0; pos < utf8.size(); pos += Utf8CharLength(utf8, pos))
        count += SjisWidthOfChar(utf8, pos);
    return count;
}

std::string CopyCharsDbcs(std::string_view utf8, long size) {
    if (size <= 0)
        return {};
    // One byte is kept back for the terminator. With size 4 the room is 3, so "aあい" gives a (1)
    // plus あ (2) = 3; い would make 5, so "aあ" is copied.
    size_t room = static_cast<size_t>(size - 1);
    size_t used = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t width = SjisWidthOfChar(utf8, pos);
        // The first character that does not fit ends the copy, even if a narrower character comes
        // after it.
        if (used + width > room)
            break;
        used += width;
        pos += Utf8CharLength(utf8, pos);
    }
    return std::string(utf8.substr(0, pos));
}

size_t CharCountToByteCount(size_t charCount, std::string_view utf8, bool dbcsCaret) {
    if (!dbcsCaret)
        return charCount;
    size_t bytes = 0;
    size_t pos = 0;
    // The loop stops at the end of the text, so a charCount past the end gives the width of the
    // whole text.
    for (size_t n = 0; n < charCount && pos < utf8.size(); ++n) {
        bytes += SjisWidthOfChar(utf8, pos);
        pos += Utf8CharLength(utf8, pos);
    }
    return bytes;
}

} // namespace common
