/*
 * Shapes the text of each mail for its recipient. Name placeholders are replaced, with or without
 * the honorific, which is left out where the text already puts one after the placeholder.
 * Recipient text loses its control characters and outer spaces. Runs of half-width katakana are
 * widened, and CP932 becomes JIS with shift sequences, with '=' optionally quoted.
 */
#include "addressbook/BroadcastPersonalText.h"

#include "common/JisConvert.h"
#include "common/KanaWidth.h"
#include "common/ShiftJis.h"
#include "platform/Codepage.h"

namespace addressbook {
namespace {

// Half-width katakana U+FF61-U+FF9F are "EF BD A1"-"EF BD BF" and "EF BE 80"-"EF BE 9F" in UTF-8;
// their CP932 bytes are 0xA1-0xDF in the same order.
int HalfWidthKanaByte(std::string_view utf8, std::size_t pos) {
    // Maps the three bytes to one CP932 byte, or -1: "EF BD A1" gives 0xA1, "EF BE 80" gives 0xC0
    // and "EF BE 9F" gives 0xDF, so both ranges run on contiguously.
    if (pos + 3 > utf8.size() || static_cast<unsigned char>(utf8[pos]) != 0xEF)
        return -1;
    const auto second = static_cast<unsigned char>(utf8[pos + 1]);
    const auto third = static_cast<unsigned char>(utf8[pos + 2]);
    if (second == 0xBD && third >= 0xA1 && third <= 0xBF)
        return 0xA1 + (third - 0xA1);
    if (second == 0xBE && third >= 0x80 && third <= 0x9F)
        return 0xDF - (0x9F - third);
    return -1;
}

// True when the text at `pos` holds the honorific after nothing but blanks.
bool HonorificFollows(std::string_view text, std::size_t pos) {
    // A blank, a TAB, an ideographic space (U+3000) and the space of an HTML source.
    constexpr std::string_view kBlanks[] = {" ", "\t", "\xE3\x80\x80", "&nbsp;"};
    // Skips one blank at a time. At the end of the text, or at anything that is neither a blank
    // nor the honorific, the answer is false.
    for (;;) {
        const std::string_view rest = text.substr(pos);
        if (rest.starts_with(kHonorific))
            return true;
        const std::size_t before = pos;
        for (std::string_view blank : kBlanks)
            if (rest.starts_with(blank)) {
                pos += blank.size();
                break;
            }
        if (pos == before)
            return false;
    }
}

} // namespace

std::string ReplacePlaceholderWithHonorific(std::string_view text, std::string_view placeholder,
                                            std::string_view name, bool honorific) {
    const std::string withHonorific = std::string(name) + std::string(honorific ? kHonorific : "");
    std::string out;
    std::size_t start = 0;
    // The search runs over the input text, never over `out`, so an inserted name is never searched
    // again.
    for (std::size_t found = text.find(placeholder); found != std::string_view::npos;
         found = text.find(placeholder, start)) {
        out.append(text, start, found - start);
        start = found + placeholder.size();
        // Where the honorific already follows the placeholder, only the name goes in, so it is not
        // written twice.
        out += honorific && HonorificFollows(text, start) ? std::string(name) : withHonorific;
    }
    out.append(text, start);
    return out;
}

std::string ReplacePlaceholder(std::string_view text, std::string_view placeholder, std::string_view name) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t found = text.find(placeholder); found != std::string_view::npos;
         found = text.find(placeholder, start)) {
        out.append(text, start, found - start);
        out += name;
        start = found + placeholder.size();
    }
    out.append(text, start);
    return out;
}

std::string ReplaceNamePlaceholder(std::string_view text, bool html, std::string_view name) {
    // HTML text takes its own placeholder.
    return ReplacePlaceholder(text, html ? kHtmlNamePlaceholder : kNamePlaceholder, name);
}

std::string CleanRecipientText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // C0 controls and DEL are dropped, then C1 controls as their two-byte UTF-8 form; other bytes
    // are copied.
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F)
            continue;
        // C1 controls U+0080-U+009F: "C2 80"-"C2 9F".
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F &&
            static_cast<unsigned char>(utf8[i + 1]) >= 0x80) {
            ++i;
            continue;
        }
        out += utf8[i];
    }
    // Only ASCII spaces are trimmed: "\r\n Taro \t" loses CR, LF and TAB, then its outer spaces,
    // and gives "Taro". A text of spaces alone gives an empty string.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string WidenHalfWidthKana(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (HalfWidthKanaByte(utf8, pos) < 0) {
            out += utf8[pos++];
            continue;
        }
        // A whole run of consecutive half-width kana is converted in one call, and the result is
        // appended as UTF-8.
        std::string run;
        for (int byte; (byte = HalfWidthKanaByte(utf8, pos)) >= 0; pos += 3)
            run += static_cast<char>(byte);
        platform::AppendCp932AsUtf8(common::HalfWidthKanaToFullWidth(run), out);
    }
    return out;
}

std::string ToJisQuoted(std::string_view cp932, int mode) {
    std::string out;
    bool inRun = false;
    for (std::size_t i = 0; i < cp932.size();) {
        // A run of double-byte characters opens with kJisKanjiIn. The next single byte, or the end
        // of the text, closes it with kJisAsciiIn.
        if (common::IsSjisLeadByte(cp932, i)) {
            if (!inRun)
                out += common::kJisKanjiIn;
            inRun = true;
            const auto sjis = static_cast<uint16_t>(static_cast<unsigned char>(cp932[i]) << 8 |
                                                    static_cast<unsigned char>(cp932[i + 1]));
            const uint16_t jis = common::SjisToJisCode(sjis);
            out += static_cast<char>(jis >> 8);
            out += static_cast<char>(jis & 0xFF);
            i += 2;
            continue;
        }
        if (inRun)
            out += common::kJisAsciiIn;
        inRun = false;
        out += cp932[i++];
    }
    if (inRun)
        out += common::kJisAsciiIn;
    // Mode 2 then writes every '=' as "=3D", any '=' inside the escapes and JIS bytes included;
    // other modes return the JIS text as it is.
    if (mode != 2)
        return out;
    std::string quoted;
    for (const char c : out)
        quoted += c == '=' ? std::string("=3D") : std::string(1, c);
    return quoted;
}

} // namespace addressbook
