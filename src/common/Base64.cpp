#include "common/Base64.h"

#include <optional>

#include <array>

#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "common/KanaWidth.h"

namespace common {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr uint8_t kBad = 255;
constexpr uint8_t kSkip = 254; // blank, tab, CR, LF: not a digit and not counted in a group

constexpr std::array<uint8_t, 256> MakeDigitTable() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kBad;
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<uint8_t>(i);
    table[' '] = kSkip;
    table['\t'] = kSkip;
    table['\r'] = kSkip;
    table['\n'] = kSkip;
    return table;
}

constexpr std::array<uint8_t, 256> kDigitTable = MakeDigitTable();

} // namespace

int Base64DigitValue(char c) {
    uint8_t value = kDigitTable[static_cast<unsigned char>(c)];
    return value < 64 ? value : -1;
}

uint8_t Base64DigitValue2(char c) {
    uint8_t value = kDigitTable[static_cast<unsigned char>(c)];
    return value < 64 ? value : kBad;
}

char Base64EncodeDigit(int value) {
    return kAlphabet[static_cast<unsigned>(value) & 63];
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                         static_cast<unsigned char>(bytes[i + 1]) << 8 |
                         static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += kAlphabet[(group >> 6) & 63];
        out += kAlphabet[group & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[group >> 18];
        out += kAlphabet[(group >> 12) & 63];
        out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string Base64DecodeText(std::string_view text, bool fromJis) {
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    size_t pos = 0;
    while (pos < text.size()) {
        // Gather the next four digits; the end of the text fills the group with bad ones.
        uint8_t digits[4] = {kBad, kBad, kBad, kBad};
        int count = 0;
        while (count < 4 && pos < text.size()) {
            uint8_t value = kDigitTable[static_cast<unsigned char>(text[pos++])];
            if (value != kSkip)
                digits[count++] = value;
        }
        if (count == 0)
            break; // only blanks were left
        int good = 0;
        while (good < 4 && digits[good] < 64)
            ++good;
        if (good < 2)
            continue;
        uint32_t group = 0;
        for (int i = 0; i < good; ++i)
            group |= static_cast<uint32_t>(digits[i]) << (18 - 6 * i);
        char out[3] = {static_cast<char>(group >> 16), static_cast<char>((group >> 8) & 0xFF),
                       static_cast<char>(group & 0xFF)};
        bytes.append(out, static_cast<size_t>(good - 1));
    }
    if (fromJis)
        return JisToSjis(bytes);
    return bytes; // moved, not copied
}

std::string Base64EncodeJis(std::string_view utf8) {
    utf8 = utf8.substr(0, utf8.find('\0'));
    return Base64Encode(SjisToJis(WidenKanaForJis(Utf8ToCp932ForJis(utf8))));
}

std::optional<std::string> Base64DecodeStrict(std::string_view text) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t pos = 0; pos < text.size(); pos += 4) {
        const bool last = pos + 4 == text.size();
        std::size_t padding = 0;
        if (last && text[pos + 3] == '=')
            padding = text[pos + 2] == '=' ? 2 : 1;
        unsigned group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            int v = i < 4 - padding ? value(text[pos + i]) : 0;
            if (v < 0)
                return std::nullopt;
            group = group << 6 | static_cast<unsigned>(v);
        }
        out.push_back(static_cast<char>(group >> 16 & 0xFF));
        if (padding < 2)
            out.push_back(static_cast<char>(group >> 8 & 0xFF));
        if (padding < 1)
            out.push_back(static_cast<char>(group & 0xFF));
    }
    return out;
}

} // namespace common
