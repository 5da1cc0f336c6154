#include "parser/BodyDecoder.h"

#include <array>
#include <bit>
#include <cstring>

#include "common/Base64.h"
#include "common/MailRecords.h"

namespace parser {

namespace {

// The digit at place `place` (0-3) of a group, already shifted to its bits of the three bytes
// (the first byte lowest); a character that is no digit sets bit 24, which no digit reaches.
static_assert(std::endian::native == std::endian::little, "a group's bytes are stored first byte lowest");
constexpr uint32_t kNoDigit = 0x01000000;
constexpr std::array<uint32_t, 256> MakePlaceTable(int place) {
    std::array<uint32_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        const uint32_t value = common::kBase64DigitTable[c];
        if (value >= 64) {
            table[c] = kNoDigit;
            continue;
        }
        const uint32_t group = value << (18 - 6 * place); // the group's 24 bits, first byte highest
        table[c] = (group >> 16) | (group & 0xFF00) | ((group & 0xFF) << 16);
    }
    return table;
}

constexpr std::array<uint32_t, 256> kPlace0 = MakePlaceTable(0);
constexpr std::array<uint32_t, 256> kPlace1 = MakePlaceTable(1);
constexpr std::array<uint32_t, 256> kPlace2 = MakePlaceTable(2);
constexpr std::array<uint32_t, 256> kPlace3 = MakePlaceTable(3);

constexpr std::array<int8_t, 256> MakeHexTable() {
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        table['a' + i] = static_cast<int8_t>(10 + i);
        table['A' + i] = static_cast<int8_t>(10 + i);
    }
    return table;
}

constexpr std::array<int8_t, 256> kHexTable = MakeHexTable();

int HexValue(char c) {
    return kHexTable[static_cast<unsigned char>(c)];
}

// The bytes of one group of four digits: one per digit past the first up to the first bad one.
char* WriteGroup(const uint8_t (&digits)[4], char* to) {
    int good = 0;
    while (good < 4 && digits[good] < 64)
        ++good;
    if (good < 2)
        return to;
    uint32_t group = 0;
    for (int i = 0; i < good; ++i)
        group |= static_cast<uint32_t>(digits[i]) << (18 - 6 * i);
    const char bytes[3] = {static_cast<char>(group >> 16), static_cast<char>((group >> 8) & 0xFF),
                           static_cast<char>(group & 0xFF)};
    for (int i = 0; i < good - 1; ++i)
        *to++ = bytes[i];
    return to;
}

} // namespace

void Base64Stream::Add(std::string_view text, std::string& out) {
    // At most three bytes for every four digits, with the digits held from before.
    const std::size_t start = out.size();
    out.resize(start + (text.size() + static_cast<std::size_t>(m_count)) / 4 * 3 + 3);
    char* to = out.data() + start;
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = at + text.size();
    while (at != end) {
        if (m_count == 0) {
            // Whole groups of four digits, the common case: the three bytes of a group are the
            // four places' bits together, written as four bytes of which the next group
            // overwrites the last (the room above has the slack).
            for (; end - at >= 4; at += 4) {
                const uint32_t bytes = kPlace0[at[0]] | kPlace1[at[1]] | kPlace2[at[2]] | kPlace3[at[3]];
                if (bytes & kNoDigit)
                    break;
                std::memcpy(to, &bytes, 4);
                to += 3;
            }
            if (at == end)
                break;
        }
        // One character at a time up to the end of the group.
        const uint8_t value = common::kBase64DigitTable[*at++];
        if (value == common::kBase64Skip)
            continue;
        m_digits[m_count++] = value;
        if (m_count == 4) {
            to = WriteGroup(m_digits, to);
            m_count = 0;
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

void Base64Stream::Finish(std::string& out) {
    if (m_count == 0)
        return;
    for (int i = m_count; i < 4; ++i)
        m_digits[i] = common::kBase64Bad;
    m_count = 0;
    char bytes[3];
    out.append(bytes, static_cast<std::size_t>(WriteGroup(m_digits, bytes) - bytes));
}

void AppendQuotedPrintableLine(std::string_view line, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + line.size() + 2);
    char* to = out.data() + start;
    const char* at = line.data();
    const char* const end = at + line.size();
    bool soft = false;
    while (at != end) {
        if (*at != '=') {
            // A run up to the next "=": short between the escapes of a non-ASCII text, long in
            // an ASCII one.
            const void* equals = std::memchr(at, '=', static_cast<std::size_t>(end - at));
            const char* runEnd = equals ? static_cast<const char*>(equals) : end;
            std::memcpy(to, at, static_cast<std::size_t>(runEnd - at));
            to += runEnd - at;
            at = runEnd;
            continue;
        }
        ++at;
        if (at == end) {
            soft = true; // "=" ends the line: the line goes on in the next
            break;
        }
        const int high = end - at >= 2 ? HexValue(at[0]) : -1;
        const int low = high >= 0 ? HexValue(at[1]) : -1;
        if (low >= 0) {
            *to++ = static_cast<char>(high * 16 + low);
            at += 2;
        } else {
            *to++ = '=';
        }
    }
    if (!soft) {
        *to++ = '\r';
        *to++ = '\n';
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

bool BodyDecoder::Decodes(int transferEncoding) {
    return transferEncoding == common::SubHeader::kEncodingBase64 ||
           transferEncoding == common::SubHeader::kEncodingQuotedPrintable;
}

void BodyDecoder::Begin(int transferEncoding) {
    m_encoding = transferEncoding;
    m_base64 = Base64Stream();
    m_rawStart.clear();
}

void BodyDecoder::AddLine(std::string_view line, std::string& out) {
    const bool base64 = m_encoding == common::SubHeader::kEncodingBase64;
    if (m_rawStart.size() < kRawStartBytes) {
        m_rawStart.append(line.substr(0, kRawStartBytes - m_rawStart.size()));
        if (!base64)
            m_rawStart.append("\r\n", std::min<std::size_t>(2, kRawStartBytes - m_rawStart.size()));
    }
    if (base64)
        m_base64.Add(line, out);
    else
        AppendQuotedPrintableLine(line, out);
}

void BodyDecoder::Finish(std::string& out) {
    if (m_encoding == common::SubHeader::kEncodingBase64)
        m_base64.Finish(out);
}

} // namespace parser
