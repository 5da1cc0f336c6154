/*
 * Converts and measures Unicode text. The cursor form of Utf8ToUtf16 reads the lead byte's count
 * of trailing bytes, checks the whole sequence with IsLegalUtf8Sequence, then decodes it by
 * shifting and subtracting kOffsets. The whole-text overload and Utf8ToAnsi are built on the
 * cursor form. Utf8ToAnsi uses it only to find how far strict conversion reaches before passing
 * that prefix to the platform converter.
 */
#include "common/Unicode.h"

#include <array>
#include <cstdint>

#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace common {
namespace {

// Trailing bytes announced by a lead byte. 0xF8-0xFF announce 4 and 5, which no legal sequence has.
unsigned trailingBytes(unsigned char lead) {
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    return lead < 0xFC ? 4 : 5;
}

// What the bytes of a sequence of n + 1 bytes add beyond its code point, once summed with shifts.
constexpr std::array<uint32_t, 4> kOffsets = {0x00000000u, 0x00003080u, 0x000E2080u, 0x03C82080u};

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kMaxBmp = 0xFFFF;
constexpr uint32_t kMaxUtf16 = 0x10FFFF;

bool isSurrogate(uint32_t ch) {
    return ch >= 0xD800 && ch <= 0xDFFF;
}

} // namespace

bool IsLegalUtf8Sequence(std::string_view sequence) {
    const size_t length = sequence.size();
    if (length < 1 || length > 4)
        return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(sequence[i]); };
    const unsigned char lead = byte(0);
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return false;
    }
    if (length >= 2) {
        const unsigned char second = byte(1);
        if (second > 0xBF)
            return false;
        switch (lead) {
        case 0xE0:
            if (second < 0xA0)
                return false;
            break;
        case 0xF0:
            if (second < 0x90)
                return false;
            break;
        case 0xF4:
            if (second > 0x8F)
                return false;
            break;
        default:
            if (second < 0x80)
                return false;
        }
    }
    // Runs for every length, so a lone continuation byte or C0/C1 is refused even as a one-byte
    // sequence.
    if (lead >= 0x80 && lead < 0xC2)
        return false;
    return lead <= 0xF4;
}

Utf8Result Utf8ToUtf16(std::string_view& source, std::span<char16_t>& target, Utf8Mode mode) {
    size_t read = 0;
    size_t written = 0;
    Utf8Result result = Utf8Result::Done;
    while (read < source.size()) {
        const unsigned extra = trailingBytes(static_cast<unsigned char>(source[read]));
        // The sequence needs extra + 1 bytes from read; fewer left means the source ends inside
        // it, and none of its bytes are consumed.
        if (extra >= source.size() - read) {
            result = Utf8Result::SourceExhausted;
            break;
        }
        if (!IsLegalUtf8Sequence(source.substr(read, extra + 1))) {
            result = Utf8Result::Illegal;
            break;
        }
        // Legal sequences have at most three trailing bytes.
        uint32_t ch = 0;
        // Example: C3 A9 gives (0xC3 << 6) + 0xA9 = 0x3169, less kOffsets[1] 0x3080 = 0xE9.
        for (unsigned k = 0; k <= extra; ++k)
            ch = (ch << 6) + static_cast<unsigned char>(source[read + k]);
        ch -= kOffsets[extra];

        // Checked after decoding, so on TargetFull the source cursor still points at this sequence
        // and the next call decodes it again.
        if (written >= target.size()) {
            result = Utf8Result::TargetFull;
            break;
        }
        if (ch <= kMaxBmp) {
            if (isSurrogate(ch) && mode == Utf8Mode::Strict) {
                result = Utf8Result::Illegal;
                break;
            }
            target[written++] = static_cast<char16_t>(ch);
        } else if (ch > kMaxUtf16) {
            if (mode == Utf8Mode::Strict) {
                result = Utf8Result::Illegal;
                break;
            }
            target[written++] = static_cast<char16_t>(kReplacement);
        } else {
            // A pair needs two free units or nothing of the character is written. Example: U+1F600
            // less 0x10000 is 0xF600, giving D83D and DE00.
            if (written + 1 >= target.size()) {
                result = Utf8Result::TargetFull;
                break;
            }
            ch -= 0x10000;
            target[written++] = static_cast<char16_t>(0xD800 + (ch >> 10));
            target[written++] = static_cast<char16_t>(0xDC00 + (ch & 0x3FF));
        }
        read += extra + 1;
    }
    // Both cursors advance only by whole converted sequences, so they stay in step whatever the
    // result.
    source.remove_prefix(read);
    target = target.subspan(written);
    return result;
}

Utf16Conversion Utf8ToUtf16(std::string_view utf8, Utf8Mode mode) {
    // A sequence of n bytes gives at most n units, so the target never runs out.
    Utf16Conversion conversion;
    conversion.text.resize(utf8.size());
    std::string_view source = utf8;
    std::span<char16_t> target(conversion.text.data(), conversion.text.size());
    conversion.result = Utf8ToUtf16(source, target, mode);
    // The string was sized to the byte count; what target still spans is unused room and is cut
    // off.
    conversion.text.resize(conversion.text.size() - target.size());
    conversion.consumed = utf8.size() - source.size();
    return conversion;
}

std::string Utf8ToAnsi(std::string_view utf8, Utf8Result* result) {
    // Find how far the strict conversion goes, through a small target used again and again. That
    // part is legal UTF-8 without surrogates, the exact form of the UTF-16 it gave, so iconv takes
    // it from UTF-8 to CP932 straight.
    std::array<char16_t, 1024> units;
    std::string_view source = utf8;
    Utf8Result last;
    // Each round reuses the same 1024 units and resumes where source was left; only the stopping
    // point is kept, not the units written.
    do {
        std::span<char16_t> target(units);
        last = Utf8ToUtf16(source, target, Utf8Mode::Strict);
    } while (last == Utf8Result::TargetFull);
    if (result)
        *result = last;
    std::string_view converted = utf8.substr(0, utf8.size() - source.size());
    if (converted.empty())
        return {};
    return platform::FromUtf8(converted, "CP932");
}

std::string Utf8ToMultiByte(std::string_view utf8) {
    if (utf8.starts_with("\xEF\xBB\xBF") || utf8.starts_with("\xEF\xBF\xBE"))
        utf8.remove_prefix(3);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        size_t length = Utf8CharLengthAt(utf8, i);
        // One blank per bad byte, and the next byte is judged on its own, so a cut sequence F0 9F
        // 98 becomes three blanks.
        if (length == 0) {
            out.push_back(' ');
            ++i;
        } else {
            out.append(utf8, i, length);
            i += length;
        }
    }
    return out;
}

size_t Utf16ByteLength(const char16_t* text) {
    if (!text)
        return 0;
    size_t units = 0;
    while (text[units] != 0)
        ++units;
    return units * 2;
}

size_t Utf16ByteLength(std::string_view bytes) {
    // An odd last byte is ignored. Example: bytes 'a', 0, 0, 0 give 2, the NUL pair at offset 2;
    // NULs straddling an odd offset are no terminator.
    size_t even = bytes.size() & ~size_t{1};
    for (size_t i = 0; i < even; i += 2) {
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            return i;
    }
    return even;
}

} // namespace common
