#include "common/KanaWidth.h"

#include <array>

#include "common/ShiftJis.h"

namespace common {
namespace {

// Full-width CP932 codes of 0xA1-0xDF in JIS X 0201 order.
constexpr std::array<uint16_t, 0xDF - 0xA1 + 1> kFullWidth = {
    0x8142, 0x8175, 0x8176, 0x8141, 0x8145, // ｡ ｢ ｣ ､ ･
    0x8392,                                 // ｦ
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, // ｧ ｨ ｩ ｪ ｫ
    0x8383, 0x8385, 0x8387, 0x8362,         // ｬ ｭ ｮ ｯ
    0x815B,                                 // ｰ
    0x8341, 0x8343, 0x8345, 0x8347, 0x8349, // ｱ - ｵ
    0x834A, 0x834C, 0x834E, 0x8350, 0x8352, // ｶ - ｺ
    0x8354, 0x8356, 0x8358, 0x835A, 0x835C, // ｻ - ｿ
    0x835E, 0x8360, 0x8363, 0x8365, 0x8367, // ﾀ - ﾄ
    0x8369, 0x836A, 0x836B, 0x836C, 0x836D, // ﾅ - ﾉ
    0x836E, 0x8371, 0x8374, 0x8377, 0x837A, // ﾊ - ﾎ
    0x837D, 0x837E, 0x8380, 0x8381, 0x8382, // ﾏ - ﾓ
    0x8384, 0x8386, 0x8388,                 // ﾔ ﾕ ﾖ
    0x8389, 0x838A, 0x838B, 0x838C, 0x838D, // ﾗ - ﾛ
    0x838F, 0x8393,                         // ﾜ ﾝ
    0x814A, 0x814B,                         // ﾞ ﾟ
};

constexpr uint16_t kVu = 0x8394; // ヴ

void appendCode(std::string& out, uint16_t code) {
    out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
}

} // namespace

uint16_t FullWidthKanaCode(unsigned char halfWidth) {
    return IsHalfWidthKana(halfWidth) ? kFullWidth[halfWidth - 0xA1] : 0;
}

uint16_t VoicedKanaCode(unsigned char halfWidth, unsigned char mark) {
    // In the full-width table the voiced form follows its katakana and the semi-voiced one
    // follows that.
    bool kaToTo = (halfWidth >= 0xB6 && halfWidth <= 0xC4); // ｶ-ｺ, ｻ-ｿ, ﾀ-ﾄ
    bool haToHo = (halfWidth >= 0xCA && halfWidth <= 0xCE); // ﾊ-ﾎ
    if (mark == kVoicedMark) {
        if (kaToTo || haToHo)
            return static_cast<uint16_t>(FullWidthKanaCode(halfWidth) + 1);
        if (halfWidth == 0xB3) // ｳ
            return kVu;
    } else if (mark == kSemiVoicedMark && haToHo) {
        return static_cast<uint16_t>(FullWidthKanaCode(halfWidth) + 2);
    }
    return 0;
}

std::string HalfWidthKanaToFullWidth(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 2 + 1);
    const size_t size = cp932.size();
    for (size_t i = 0; i < size;) {
        auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
        } else if (IsSjisLeadByte(cp932, i)) {
            out.append(cp932.data() + i, 2);
            i += 2;
        } else if (IsHalfWidthKana(byte) && !IsVoicingMark(byte)) {
            uint16_t voiced =
                i + 1 < size ? VoicedKanaCode(byte, static_cast<unsigned char>(cp932[i + 1])) : 0;
            appendCode(out, voiced ? voiced : FullWidthKanaCode(byte));
            i += voiced ? 2 : 1;
        } else {
            // A mark that merged with nothing, and bytes that are no character of their own.
            out.push_back(static_cast<char>(byte));
            ++i;
        }
    }
    return out;
}

std::string WidenKanaForJis(std::string_view cp932) {
    std::string out;
    out.reserve(cp932.size() * 2 + 1);
    const size_t size = cp932.size();
    for (size_t i = 0; i < size;) {
        auto byte = static_cast<unsigned char>(cp932[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
            ++i;
        } else if (byte < 0xA0 || byte >= 0xE0) {
            size_t take = i + 1 < size ? 2 : 1;
            out.append(cp932.data() + i, take);
            i += take;
        } else if (byte == 0xA0) {
            // No katakana: nothing to widen it to.
            out.push_back(static_cast<char>(byte));
            ++i;
        } else {
            uint16_t voiced = 0;
            if (!IsVoicingMark(byte) && i + 1 < size)
                voiced = VoicedKanaCode(byte, static_cast<unsigned char>(cp932[i + 1]));
            appendCode(out, voiced ? voiced : FullWidthKanaCode(byte));
            i += voiced ? 2 : 1;
        }
    }
    return out;
}

} // namespace common
