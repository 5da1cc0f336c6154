#include "addressbook/VCardLines.h"

#include "addressbook/VCardFile.h"
#include "common/ShiftJis.h"
#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "platform/Codepage.h"

namespace addressbook {

namespace {

bool IsUtf8Text(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t length = common::Utf8CharLengthAt(text, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

// The first kVCardMaxLineBytes bytes of a longer line without a cut character: a UTF-8 line is cut
// at a character start, any other by the CP932 rules. CP932 lead bytes 0x81-0x9F look like UTF-8
// continuation bytes, so the UTF-8 cut holds only where a valid character straddles the limit.
std::string_view CutLongLine(std::string_view line) {
    size_t keep = kVCardMaxLineBytes;
    while (keep > 0 && kVCardMaxLineBytes - keep < 4 &&
           (static_cast<unsigned char>(line[keep]) & 0xC0) == 0x80)
        --keep;
    const bool straddles =
        keep == kVCardMaxLineBytes || common::Utf8CharLengthAt(line, keep) > kVCardMaxLineBytes - keep;
    if (straddles && IsUtf8Text(line.substr(0, keep)))
        return line.substr(0, keep);
    return common::CutSjisBytes(line, kVCardMaxLineBytes);
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            if (next == 'n' || next == 'N')
                out += "\r\n";
            else
                out += next;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

// The physical lines of the file, each cut at its first CR or LF and after kVCardMaxLineBytes
// bytes (never inside a character); the rest of a longer line is dropped, so it can never be
// read as a line of its own.
std::vector<std::string_view> SplitVCardLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (const size_t cr = line.find('\r'); cr != std::string_view::npos)
            line = line.substr(0, cr);
        if (line.size() > kVCardMaxLineBytes)
            line = CutLongLine(line);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

VCardProperty SplitVCardProperty(std::string_view line) {
    VCardProperty property;
    const size_t colon = line.find(':');
    const std::string_view head = colon == std::string_view::npos ? line : line.substr(0, colon);
    const size_t semicolon = head.find(';');
    property.name = head.substr(0, semicolon);
    property.params = semicolon == std::string_view::npos ? std::string_view() : head.substr(semicolon);
    if (colon != std::string_view::npos) {
        property.value = line.substr(colon + 1);
        property.hasColon = true;
    }
    return property;
}

bool PropertyNameIs(const VCardProperty& property, std::string_view name) {
    return common::EqualsNoCase(property.name, name);
}

std::string DecodeVCardValue(std::string_view raw, const VCardValueForm& form) {
    std::string bytes = form.quotedPrintable ? parser::DecodeQuotedPrintable(raw) : std::string(raw);
    if (form.escaped)
        bytes = Unescape(bytes);
    if (form.utf8 || (form.guessUtf8 && IsUtf8Text(bytes)))
        return parser::ValidateUtf8(bytes);
    return platform::Cp932ToUtf8(bytes);
}

bool EndsWithEquals(std::string_view line) {
    return !line.empty() && line.back() == '=';
}

VCardValueForm ValueFormOf(const VCardProperty& property, VCardVersion version) {
    VCardValueForm form;
    form.utf8 = version == VCardVersion::Utf8 || common::ContainsNoCase(property.params, "CHARSET=UTF-8");
    form.guessUtf8 = version == VCardVersion::None;
    form.quotedPrintable = common::ContainsNoCase(property.params, "QUOTED-PRINTABLE");
    form.escaped = version == VCardVersion::Utf8;
    return form;
}

VCardVersion VersionOf(std::string_view value) {
    const size_t digit = value.find_first_not_of(' ');
    if (digit == std::string_view::npos)
        return VCardVersion::None;
    return value[digit] >= '3' && value[digit] <= '9' ? VCardVersion::Utf8 : VCardVersion::Old;
}

std::string UnfoldedLine(const std::vector<std::string_view>& lines, size_t& index, bool cardUtf8) {
    std::string line(lines[index++]);
    while (cardUtf8 && index < lines.size() && !lines[index].empty() &&
           (lines[index][0] == ' ' || lines[index][0] == '\t'))
        line += lines[index++].substr(1);
    return line;
}

void JoinSoftBreaks(std::string& value, const std::vector<std::string_view>& lines, size_t& index) {
    if (EndsWithEquals(value))
        value.pop_back();
    while (index < lines.size()) {
        const std::string_view next = lines[index++];
        if (next.empty())
            break;
        if (!EndsWithEquals(next)) {
            value += next;
            break;
        }
        value += next.substr(0, next.size() - 1);
    }
}

} // namespace addressbook
