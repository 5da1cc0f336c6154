#include "common/BodyEncoding.h"

#include <array>
#include <string>
#include <unordered_map>

#include "common/JisConvert.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "platform/Codepage.h"

namespace common {
namespace {

constexpr unsigned kIbmFirst = 0xFA40;
constexpr unsigned kIbmLast = 0xFC4B;

bool isTrailByte(unsigned byte) {
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

std::string codeBytes(unsigned code) {
    return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

// The character of one CP932 code as UTF-8; empty when the code is no character.
std::string decodeCode(unsigned code) {
    std::string utf8 = platform::Cp932ToUtf8(codeBytes(code));
    if (utf8.empty() || utf8.find("\xEF\xBF\xBD") != std::string::npos)
        return {};
    return utf8;
}

// For each IBM extension code, the code of the same character that JIS arithmetic carries: JIS
// X 0208 first, then the NEC row 13, then the NEC-selected IBM extensions; 0 when none holds it.
// Built from the code page itself, so it agrees with whatever the encoder produced.
std::array<uint16_t, kIbmLast - kIbmFirst + 1> buildIbmTwins() {
    std::unordered_map<std::string, uint16_t> byCharacter;
    auto offer = [&](unsigned code) {
        std::string character = decodeCode(code);
        if (!character.empty())
            byCharacter.emplace(std::move(character), static_cast<uint16_t>(code)); // first offer wins
    };
    auto offerRange = [&](unsigned firstLead, unsigned lastLead) {
        for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (isTrailByte(trail))
                    offer(lead << 8 | trail);
            }
        }
    };
    offerRange(0x81, 0x84); // JIS X 0208 rows 1-8: symbols, kana, Greek, Cyrillic, box lines
    offerRange(0x88, 0x9F); // rows 16-62: kanji
    offerRange(0xE0, 0xEA); // rows 63-84: kanji
    for (unsigned code = 0x8740; code <= 0x879C; ++code) // NEC row 13
        if (isTrailByte(code & 0xFF))
            offer(code);
    offerRange(0xED, 0xEE); // NEC-selected IBM extensions

    std::array<uint16_t, kIbmLast - kIbmFirst + 1> twins{};
    for (unsigned code = kIbmFirst; code <= kIbmLast; ++code) {
        if (!isTrailByte(code & 0xFF))
            continue;
        std::string character = decodeCode(code);
        auto it = character.empty() ? byCharacter.end() : byCharacter.find(character);
        if (it != byCharacter.end())
            twins[code - kIbmFirst] = it->second;
    }
    return twins;
}

// The twin of an IBM extension code, 0 when there is none.
uint16_t ibmTwin(unsigned code) {
    static const auto twins = buildIbmTwins();
    return code >= kIbmFirst && code <= kIbmLast ? twins[code - kIbmFirst] : 0;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::string Utf8ToCp932ForJis(std::string_view utf8, bool* lossless) {
    bool clean = true;
    std::string cp932 = platform::FromUtf8(utf8, "CP932", &clean);
    std::string out;
    out.reserve(cp932.size());
    for (size_t i = 0; i < cp932.size();) {
        if (!IsSjisLeadByte(cp932, i)) {
            out.push_back(cp932[i++]);
            continue;
        }
        unsigned code = static_cast<unsigned char>(cp932[i]) << 8 | static_cast<unsigned char>(cp932[i + 1]);
        if (code < 0xF000) {
            out.append(cp932, i, 2);
        } else if (uint16_t twin = ibmTwin(code)) {
            out += codeBytes(twin);
        } else {
            // The user-defined area (and any IBM code without a twin) has no seven-bit form.
            out.push_back('?');
            clean = false;
        }
        i += 2;
    }
    if (lossless)
        *lossless = clean;
    return out;
}

std::string WrapText(std::string_view cp932, int width) {
    std::string expanded;
    std::string_view text = cp932;
    if (cp932.find('\t') != std::string_view::npos) {
        expanded = ExpandTabs(cp932);
        text = expanded;
    }
    if (width < 1)
        return std::string(text);
    const auto limit = static_cast<size_t>(width);
    std::string out;
    out.reserve(text.size() + text.size() / limit * 2 + 2);
    size_t lineBytes = 0;
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        char c = text[i];
        if (isLineEnd(c)) {
            out.push_back(c);
            lineBytes = 0;
            ++i;
            continue;
        }
        // A lead byte before a line end is a byte of its own, as the line cutting sees it.
        bool pair =
            static_cast<unsigned char>(c) >= 0x81 && IsSjisLeadByte(text, i) && !isLineEnd(text[i + 1]);
        size_t step = pair ? 2 : 1;
        // A break goes before a character that would pass the width; an empty line takes any.
        if (lineBytes > 0 && lineBytes + step > limit) {
            out.push_back('\r');
            out.push_back('\n');
            lineBytes = 0;
        }
        out.push_back(c);
        if (pair)
            out.push_back(text[i + 1]);
        lineBytes += step;
        i += step;
    }
    return out;
}

std::string EncodeBodyToJis(std::string_view cp932, bool wrap, int width, bool toJis) {
    std::string wrapped;
    if (wrap) {
        wrapped = WrapText(cp932, width);
        cp932 = wrapped;
    }
    std::string out;
    // Japanese text grows by about a third (escapes around each run, widened katakana); room for
    // half as much again saves copying a long body when it grows.
    out.reserve(cp932.size() + cp932.size() / 2 + 16);
    if (toJis) {
        AppendSjisLinesAsJis(out, cp932, true);
        return out;
    }
    for (size_t i = 0; i < cp932.size();) {
        size_t end = i;
        while (end < cp932.size() && !isLineEnd(cp932[end]))
            ++end;
        out.append(cp932, i, end - i);
        if (end == cp932.size())
            break;
        out += "\r\n";
        i = end + ((cp932[end] == '\r' && end + 1 < cp932.size() && cp932[end + 1] == '\n') ? 2 : 1);
    }
    return out;
}

} // namespace common
