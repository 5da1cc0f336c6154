/*
 * Encodes bytes as padded base64, either as one string or as CR-LF lines appended in place. It
 * decodes base64 two ways: a lenient pass that skips blanks and tolerates bad or missing digits,
 * optionally turning ISO-2022-JP bytes into Shift-JIS, and a strict pass that refuses any
 * malformed text. Both encoders write through EncodeTo into storage that EncodedSize has sized
 * beforehand. Digit lookups go through kBase64DigitTable, whose skip and bad markers steer the
 * lenient decoder.
 */
#include "common/Base64.h"

#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "common/KanaWidth.h"

namespace common {

int Base64DigitValue(char c) {
    uint8_t value = kBase64DigitTable[static_cast<unsigned char>(c)];
    // Both markers, kBase64Skip (254) and kBase64Bad (255), fold to -1 here, so a blank is no
    // digit for callers of this function.
    return value < 64 ? value : -1;
}

char Base64EncodeDigit(int value) {
    // The cast before the mask keeps any int inside the 64-entry alphabet: -1 gives 63 ("/") and
    // 64 gives 0 ("A").
    return kBase64Alphabet[static_cast<unsigned>(value) & 63];
}

namespace {

// Writes the base64 of `bytes` with "=" padding at `to`; answers the end of what it wrote.
char* EncodeTo(std::string_view bytes, char* to) {
    size_t i = 0;
    // Each whole three-byte group gives four six-bit digits, high bits first: "Man" is 0x4D616E,
    // giving "TWFu".
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16 |
                         static_cast<unsigned char>(bytes[i + 1]) << 8 |
                         static_cast<unsigned char>(bytes[i + 2]);
        *to++ = kBase64Alphabet[group >> 18];
        *to++ = kBase64Alphabet[(group >> 12) & 63];
        *to++ = kBase64Alphabet[(group >> 6) & 63];
        *to++ = kBase64Alphabet[group & 63];
    }
    // Here rest is 0, 1 or 2. One byte left gives two digits and "==" ("M" becomes "TQ=="); two
    // bytes give three digits and "=" ("Ma" becomes "TWE=").
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        *to++ = kBase64Alphabet[group >> 18];
        *to++ = kBase64Alphabet[(group >> 12) & 63];
        *to++ = rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
        *to++ = '=';
    }
    return to;
}

constexpr size_t EncodedSize(size_t bytes) {
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and 0 bytes give 0.
    return (bytes + 2) / 3 * 4;
}

} // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out(EncodedSize(bytes.size()), '\0');
    EncodeTo(bytes, out.data());
    return out;
}

void AppendBase64Lines(std::string& out, std::string_view bytes, size_t lineChars) {
    const size_t lineBytes = lineChars / 4 * 3;
    // Ceiling division, for example 100 bytes at 57 per line (lineChars 76) gives 2 lines; no
    // bytes give no lines.
    const size_t lines = (bytes.size() + lineBytes - 1) / lineBytes;
    const size_t start = out.size();
    // The total matches the per-line writes because every line but the last holds a multiple of
    // three bytes and so carries no padding: 100 bytes need 136 digits plus 4 for two CR-LF pairs.
    out.resize(start + EncodedSize(bytes.size()) + lines * 2);
    char* to = out.data() + start;
    for (size_t i = 0; i < bytes.size(); i += lineBytes) {
        to = EncodeTo(bytes.substr(i, lineBytes), to);
        *to++ = '\r';
        *to++ = '\n';
    }
}

std::string Base64DecodeText(std::string_view text, bool fromJis) {
    // Room for every byte the digits can make, written through a pointer: a mail part of many
    // megabytes is decoded in one pass, without a bounds check and a length update per group.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    char* out = bytes.data();
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t pos = 0;
    while (pos < size) {
        // Four digits in a row, as nearly every group inside a line is: nothing to skip or stop at.
        if (pos + 4 <= size) {
            const uint32_t a = kBase64DigitTable[in[pos]], b = kBase64DigitTable[in[pos + 1]],
                           c = kBase64DigitTable[in[pos + 2]], d = kBase64DigitTable[in[pos + 3]];
            // The OR stays below 64 only if all four are alphabet digits; any skip (254) or bad
            // (255) value pushes it to 64 or more.
            if ((a | b | c | d) < 64) {
                // For example, "TWFu" gives digit values 19, 22, 5 and 46, so the group is
                // 0x4D616E and the bytes are "Man".
                const uint32_t group = a << 18 | b << 12 | c << 6 | d;
                out[0] = static_cast<char>(group >> 16);
                out[1] = static_cast<char>((group >> 8) & 0xFF);
                out[2] = static_cast<char>(group & 0xFF);
                out += 3;
                pos += 4;
                continue;
            }
        }
        // Gather the next four digits; the end of the text fills the group with bad ones.
        uint8_t digits[4] = {kBase64Bad, kBase64Bad, kBase64Bad, kBase64Bad};
        int count = 0;
        // Blanks are consumed without filling a slot, but a bad byte still takes a slot.
        while (count < 4 && pos < size) {
            uint8_t value = kBase64DigitTable[in[pos++]];
            if (value != kBase64Skip)
                digits[count++] = value;
        }
        if (count == 0)
            break; // only blanks were left
        // Counts the digits before the first bad one. Fewer than two hold no whole byte, so "T==="
        // or a lone trailing digit yields nothing.
        int good = 0;
        while (good < 4 && digits[good] < 64)
            ++good;
        if (good < 2)
            continue;
        uint32_t group = 0;
        for (int i = 0; i < good; ++i)
            group |= static_cast<uint32_t>(digits[i]) << (18 - 6 * i);
        const char decoded[3] = {static_cast<char>(group >> 16), static_cast<char>((group >> 8) & 0xFF),
                                 static_cast<char>(group & 0xFF)};
        // A group with good digits gives good - 1 bytes: "TWE=" gives 2 ("Ma") and "TQ==" gives 1.
        for (int i = 0; i < good - 1; ++i)
            *out++ = decoded[i];
    }
    // Trims the buffer to the bytes actually written.
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    if (fromJis)
        return JisToSjis(bytes);
    return bytes; // moved, not copied
}

std::string Base64EncodeJis(std::string_view utf8) {
    // When there is no NUL, find answers npos and substr keeps the whole text.
    utf8 = utf8.substr(0, utf8.find('\0'));
    // Order of steps: CP932 with "?" for what it cannot hold and IBM codes swapped, then
    // half-width kana widened, then Shift-JIS to JIS, then base64.
    return Base64Encode(SjisToJis(WidenKanaForJis(Utf8ToCp932ForJis(utf8))));
}

std::optional<std::string> Base64DecodeStrict(std::string_view text) {
    // Empty text passes this check and yields an empty string.
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t pos = 0; pos < text.size(); pos += 4) {
        const bool last = pos + 4 == text.size();
        std::size_t padding = 0;
        // Padding is looked for only in the last group. An "=" anywhere else reaches
        // Base64DigitValue and fails; "A=B=" fails the same way, since its "=" at the second
        // position is read as a digit.
        if (last && text[pos + 3] == '=')
            padding = text[pos + 2] == '=' ? 2 : 1;
        unsigned group = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Padded positions count as 0, so the group still fills all 24 bits.
            int v = i < 4 - padding ? Base64DigitValue(text[pos + i]) : 0;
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
