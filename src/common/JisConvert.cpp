#include "common/JisConvert.h"

#include <cstring>

#include "common/KanaWidth.h"
#include "common/ShiftJis.h"

namespace common {
namespace {

constexpr unsigned char kEsc = 0x1B;

enum class Mode { Ascii, Kanji, Kana };

bool isJisByte(unsigned value) {
    return value >= 0x21 && value <= 0x7E;
}

// True when the arithmetic maps the pair onto two JIS bytes 0x21-0x7E and back to itself: lead
// 0x81-0x9F or 0xE0-0xEF, second 0x40-0x7E or 0x80-0xFC. Lead bytes 0xF0-0xFC (user-defined
// area, IBM extensions) land above 0x7E; a second byte 0x7F or outside the trail range lands on
// another character or outside the JIS bytes.
bool travelsAsJis(unsigned first, unsigned second) {
    bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEF);
    bool trail = (second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFC);
    return lead && trail;
}

// The arithmetic of SjisToJisCode, kept where the inner loop sees it.
inline uint16_t jisCodeOf(unsigned first, unsigned second) {
    unsigned row = first < 0xA0 ? first - 0x81 : first - 0xC1;
    unsigned high;
    unsigned low;
    if (second < 0x9F) {
        high = 2 * row + 0x21;
        low = second - 0x1F - (second > 0x7E ? 1 : 0);
    } else {
        high = 2 * row + 0x22;
        low = second - 0x7E;
    }
    return static_cast<uint16_t>(((high & 0xFF) << 8) | (low & 0xFF));
}

} // namespace

uint16_t SjisToJisCode(uint16_t sjis) {
    return jisCodeOf(sjis >> 8, sjis & 0xFF);
}

uint16_t JisToSjisCode(uint16_t jis) {
    unsigned high = jis >> 8;
    unsigned low = jis & 0xFF;
    if (!isJisByte(high) || !isJisByte(low))
        return 0;
    unsigned first = ((high - 0x21) >> 1) + 0x81;
    if (first > 0x9F)
        first += 0x40;
    unsigned second;
    if (high & 1) {
        second = low + 0x1F;
        if (second >= 0x7F)
            ++second;
    } else {
        second = low + 0x7E;
    }
    return static_cast<uint16_t>((first << 8) | second);
}

namespace {

constexpr size_t kBlockSize = 16384;

// True when the bytes at `at` form a double-byte character. The usual case (a lead byte and a
// second byte 0x40-0xFC) is decided here; the rest goes to the lead-byte rule itself.
inline bool isPair(std::string_view cp932, const unsigned char* at, const unsigned char* end) {
    unsigned first = at[0];
    bool lead = (first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xFC);
    if (!lead || at + 1 >= end)
        return false;
    unsigned second = at[1];
    if (second >= 0x40 && second <= 0xFC)
        return true;
    return IsSjisLeadByte(cp932,
                          static_cast<size_t>(at - reinterpret_cast<const unsigned char*>(cp932.data())));
}

// One pass over the text. The output goes through a block on the stack, appended to the string
// when it fills: no capacity check per byte, and no zero-filled room. With `lineEnds`, CR, LF and
// CR-LF end a line: the run is closed, CR-LF is written, and a lead byte just before a line end is
// no pair, as if each line stood alone.
void appendAsJis(std::string& out, std::string_view cp932, bool widenKana, bool lineEnds) {
    char block[kBlockSize];
    char* p = block;
    // Past this point the block may not hold one more character with its escapes (3 + 2 + 3).
    char* const limit = block + kBlockSize - 16;
    Mode mode = Mode::Ascii;
    auto switchTo = [&](Mode wanted) {
        if (mode == wanted)
            return;
        std::string_view escape = wanted == Mode::Kanji  ? kJisKanjiIn
                                  : wanted == Mode::Kana ? kJisKanaIn
                                                         : kJisAsciiIn;
        std::memcpy(p, escape.data(), 3);
        p += 3;
        mode = wanted;
    };
    auto putCode = [&](unsigned code) {
        p[0] = static_cast<char>(code >> 8);
        p[1] = static_cast<char>(code & 0xFF);
        p += 2;
    };

    const auto* s = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = s + cp932.size();
    while (s < end) {
        if (p > limit) {
            out.append(block, static_cast<size_t>(p - block));
            p = block;
        }
        unsigned byte = *s;
        if (byte < 0x80) {
            switchTo(Mode::Ascii);
            if (lineEnds && (byte == '\r' || byte == '\n')) {
                *p++ = '\r';
                *p++ = '\n';
                s += (byte == '\r' && s + 1 < end && s[1] == '\n') ? 2 : 1;
                continue;
            }
            // The rest of the ASCII run, as far as the block allows.
            *p++ = static_cast<char>(byte);
            ++s;
            while (s < end && *s < 0x80 && p <= limit && !(lineEnds && (*s == '\r' || *s == '\n')))
                *p++ = static_cast<char>(*s++);
        } else if (isPair(cp932, s, end) && !(lineEnds && (s[1] == '\r' || s[1] == '\n'))) {
            unsigned second = s[1];
            if (travelsAsJis(byte, second)) {
                switchTo(Mode::Kanji);
                putCode(jisCodeOf(byte, second));
            } else {
                switchTo(Mode::Ascii);
                *p++ = '?';
            }
            s += 2;
        } else if (IsHalfWidthKana(static_cast<unsigned char>(byte))) {
            if (widenKana && !IsVoicingMark(static_cast<unsigned char>(byte))) {
                uint16_t code = s + 1 < end ? VoicedKanaCode(static_cast<unsigned char>(byte), s[1]) : 0;
                s += code ? 2 : 1;
                if (!code)
                    code = FullWidthKanaCode(static_cast<unsigned char>(byte));
                switchTo(Mode::Kanji);
                putCode(jisCodeOf(code >> 8, code & 0xFF));
            } else {
                switchTo(Mode::Kana);
                *p++ = static_cast<char>(byte - 0x80);
                ++s;
            }
        } else {
            // A byte that is no character here (0x80, 0xA0, 0xFD-0xFF, a cut lead byte) is copied.
            switchTo(Mode::Ascii);
            *p++ = static_cast<char>(byte);
            ++s;
        }
    }
    switchTo(Mode::Ascii);
    out.append(block, static_cast<size_t>(p - block));
}

} // namespace

void AppendSjisAsJis(std::string& out, std::string_view cp932, bool widenKana) {
    appendAsJis(out, cp932, widenKana, false);
}

void AppendSjisLinesAsJis(std::string& out, std::string_view cp932, bool widenKana) {
    appendAsJis(out, cp932, widenKana, true);
}

std::string SjisToJis(std::string_view cp932, bool addLineEnd) {
    std::string out;
    out.reserve(cp932.size() + cp932.size() / 4 + 8);
    AppendSjisAsJis(out, cp932, false);
    if (addLineEnd)
        out += "\r\n";
    return out;
}

std::string JisToSjis(std::string_view jis) {
    // The result is never longer than the source: escapes vanish and each pair gives at most two bytes.
    std::string out(jis.size(), '\0');
    char* to = out.data();
    const auto* bytes = reinterpret_cast<const unsigned char*>(jis.data());
    const size_t size = jis.size();
    Mode mode = Mode::Ascii;
    size_t i = 0;
    while (i < size) {
        unsigned char byte = bytes[i];
        if (byte == kEsc) {
            if (i + 2 < size) {
                unsigned char c1 = bytes[i + 1];
                unsigned char c2 = bytes[i + 2];
                bool known = true;
                if (c1 == '$' && (c2 == 'B' || c2 == '@'))
                    mode = Mode::Kanji;
                else if (c1 == '(' && (c2 == 'B' || c2 == 'J'))
                    mode = Mode::Ascii;
                else if (c1 == '(' && c2 == 'I')
                    mode = Mode::Kana;
                else
                    known = false;
                if (known) {
                    i += 3;
                    continue;
                }
            }
            // Any other sequence loses its ESC; the bytes after it are read as text.
            ++i;
            continue;
        }
        if (mode == Mode::Ascii || byte == '\r' || byte == '\n') {
            *to++ = static_cast<char>(byte);
            ++i;
        } else if (mode == Mode::Kana) {
            *to++ = static_cast<char>(byte >= 0x21 && byte <= 0x5F ? byte | 0x80 : byte);
            ++i;
        } else {
            // A lone byte at the end of the run (before the end, an escape or a line end) is dropped.
            if (i + 1 >= size || bytes[i + 1] == kEsc || bytes[i + 1] == '\r' || bytes[i + 1] == '\n') {
                ++i;
                continue;
            }
            uint16_t code = JisToSjisCode(static_cast<uint16_t>(byte << 8 | bytes[i + 1]));
            if (code) {
                *to++ = static_cast<char>(code >> 8);
                *to++ = static_cast<char>(code & 0xFF);
            } else {
                *to++ = '?';
            }
            i += 2;
        }
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}

} // namespace common
