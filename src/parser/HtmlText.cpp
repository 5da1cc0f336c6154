/*
 * Reads HTML character references back into UTF-8 text. DecodeHtmlEntities copies the text between
 * one "&" and the next. At each "&" it tries a numeric reference through ReadNumericReference,
 * which writes the code point with AppendUtf8, then a name looked up in kEntities, and otherwise
 * keeps the "&" as a literal byte. The inAttribute flag only changes whether a legacy name written
 * without ";" is read.
 */
#include "parser/HtmlText.h"

#include <cstdint>

namespace parser {

namespace {

// One row of the lookup table; `text` is the UTF-8 the name stands for, and names are compared
// with case, so "Tab" and "tab" differ.
struct NamedEntity {
    std::string_view name;
    std::string_view text;
    bool legacy; // browsers read it without ";" too
};

// The names browsers read that matter here: the common ones of mail and the punctuation that
// hides a scheme or a host ("javascript&colon;", "example&period;com").
constexpr NamedEntity kEntities[] = {
    {"amp", "&", true},
    {"lt", "<", true},
    {"gt", ">", true},
    {"quot", "\"", true},
    {"nbsp", "\xC2\xA0", true},
    {"apos", "'", false},
    {"colon", ":", false},
    {"semi", ";", false},
    {"sol", "/", false},
    {"bsol", "\\", false},
    {"period", ".", false},
    {"comma", ",", false},
    {"excl", "!", false},
    {"quest", "?", false},
    {"num", "#", false},
    {"percnt", "%", false},
    {"commat", "@", false},
    {"equals", "=", false},
    {"lpar", "(", false},
    {"rpar", ")", false},
    {"lsqb", "[", false},
    {"rsqb", "]", false},
    {"lbrack", "[", false},
    {"rbrack", "]", false},
    {"lcub", "{", false},
    {"rcub", "}", false},
    {"lowbar", "_", false},
    {"hyphen", "\xE2\x80\x90", false},
    {"dash", "\xE2\x80\x90", false},
    {"plus", "+", false},
    {"dollar", "$", false},
    {"grave", "`", false},
    {"verbar", "|", false},
    {"vert", "|", false},
    {"ast", "*", false},
    {"Tab", "\t", false},
    {"NewLine", "\n", false},
    {"copy", "\xC2\xA9", true},
    {"reg", "\xC2\xAE", true},
    {"yen", "\xC2\xA5", true},
    {"times", "\xC3\x97", true},
    {"middot", "\xC2\xB7", true},
    {"laquo", "\xC2\xAB", true},
    {"raquo", "\xC2\xBB", true},
    {"ensp", "\xE2\x80\x82", false},
    {"emsp", "\xE2\x80\x83", false},
    {"thinsp", "\xE2\x80\x89", false},
    {"zwnj", "\xE2\x80\x8C", false},
    {"zwj", "\xE2\x80\x8D", false},
    {"shy", "\xC2\xAD", true},
    {"ndash", "\xE2\x80\x93", false},
    {"mdash", "\xE2\x80\x94", false},
    {"lsquo", "\xE2\x80\x98", false},
    {"rsquo", "\xE2\x80\x99", false},
    {"ldquo", "\xE2\x80\x9C", false},
    {"rdquo", "\xE2\x80\x9D", false},
    {"hellip", "\xE2\x80\xA6", false},
    {"bull", "\xE2\x80\xA2", false},
    {"euro", "\xE2\x82\xAC", false},
    {"trade", "\xE2\x84\xA2", false},
};

// ASCII only, so a UTF-8 byte never extends a reference name.
bool IsAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Writes one code point as UTF-8 in one to four bytes; for example 0xE9 gives 0xC3 (0xC0 | 3) then
// 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, uint32_t code) {
    // Zero, values above the Unicode range and surrogate halves cannot be written as UTF-8 text,
    // so each becomes U+FFFD.
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A numeric reference at text[pos] == '&' followed by '#': its length, 0 when none.
size_t ReadNumericReference(std::string_view text, size_t pos, std::string& out) {
    // Skips the "&#" the caller has already seen.
    size_t i = pos + 2;
    // An "x" or "X" right after "&#" switches to hexadecimal digits; "&#x41;" and "&#65;" both
    // give "A".
    bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    size_t digitsStart = i;
    uint32_t code = 0;
    bool tooLarge = false;
    while (i < text.size()) {
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Cannot overflow: once the value passes 0x10FFFF it is held at 0x110000, and 0x110000 *
        // 16 + 15 still fits in 32 bits however many digits follow.
        code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
        // A long run such as "&#99999999999;" is still consumed whole, but its result is marked
        // too large and written as U+FFFD.
        if (code > 0x10FFFF) {
            tooLarge = true;
            code = 0x110000;
        }
        ++i;
    }
    // "&#" or "&#x" with no digit is no reference; 0 makes the caller keep the "&" and copy the
    // rest as text.
    if (i == digitsStart)
        return 0;
    // The closing ";" is optional and counted in the length only when present, so "&#65x" gives
    // "A" followed by "x".
    if (i < text.size() && text[i] == ';')
        ++i;
    AppendUtf8(out, tooLarge ? 0xFFFD : code);
    return i - pos;
}

} // namespace

// Returns a new string; the reserve suffices because every reference here is at least as long as
// what it stands for.
std::string DecodeHtmlEntities(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // Text between references is copied in runs rather than byte by byte.
        size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, amp - pos));
        pos = amp;
        // "&#" goes to the numeric reader; when it finds no digits, control falls through to the
        // literal "&" below.
        if (amp + 1 < text.size() && text[amp + 1] == '#') {
            size_t used = ReadNumericReference(text, amp, out);
            if (used) {
                pos += used;
                continue;
            }
        } else {
            // The name is the longest run of ASCII letters and digits, so "&ltx" looks up "ltx",
            // not "lt", and stays as written.
            size_t end = amp + 1;
            while (end < text.size() && IsAsciiAlnum(text[end]))
                ++end;
            std::string_view name = text.substr(amp + 1, end - amp - 1);
            // The ";" is not part of the name and is consumed only when the name is taken.
            bool semicolon = end < text.size() && text[end] == ';';
            const NamedEntity* found = nullptr;
            // Linear search of the table; a name that is missing or differs in case leaves `found`
            // null.
            for (const NamedEntity& entity : kEntities) {
                if (entity.name == name) {
                    found = &entity;
                    break;
                }
            }
            // Without ";" a legacy name is read in text; in an attribute only when no letter,
            // digit or "=" follows (the scan above stopped at a non-alphanumeric byte).
            bool take = found && (semicolon ||
                                  (found->legacy && !(inAttribute && end < text.size() && text[end] == '=')));
            // For example "&lt " gives "< ", and in an attribute "&amp=x" stays as written because
            // "=" follows a name without ";".
            if (take) {
                out.append(found->text);
                pos = end + (semicolon ? 1 : 0);
                continue;
            }
        }
        // An unknown or unread reference keeps its "&"; only one byte is consumed, so the rest is
        // copied as plain text on the next pass.
        out += '&';
        ++pos;
    }
    return out;
}

} // namespace parser
