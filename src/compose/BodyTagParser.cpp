/*
 * Finds the first body tag of an HTML page and reads its text and background colours, CSS font
 * size, family and weight, and background image into a BodyDefaults. Each reader leaves its value
 * untouched when the text does not fit its form. Colours go through HexToColor, which with
 * ColorToHex converts between "rrggbb" text and the program's 0x00BBGGRR value.
 */
#include "compose/BodyTagParser.h"

#include <cctype>
#include <cstdio>

#include "common/PercentEscapes.h"
#include "common/TextUtil.h"

namespace compose {

namespace {

size_t SkipBlanks(std::string_view tag, size_t at) {
    while (at < tag.size() && common::IsBlankOrLineEnd(tag[at]))
        ++at;
    return at;
}

// Blanks, one optional `quote`, blanks.
size_t SkipOpening(std::string_view tag, size_t at, char quote) {
    at = SkipBlanks(tag, at);
    if (at < tag.size() && tag[at] == quote)
        ++at;
    return SkipBlanks(tag, at);
}

void ReadColor(std::string_view tag, size_t at, uint32_t& color) {
    at = SkipOpening(tag, at, '"');
    // The digits after "#" are handed on as they are; anything but exactly six hex digits leaves
    // the colour as it was. Example: text="#ff0000" gives 0x0000FF.
    if (at < tag.size() && tag[at] == '#')
        HexToColor(tag.substr(at + 1, 6), color);
}

void ReadPoints(std::string_view tag, size_t at, int& points) {
    at = SkipOpening(tag, at, '"');
    size_t end = at;
    while (end < tag.size() && std::isdigit(static_cast<unsigned char>(tag[end])))
        ++end;
    // The number needs one to six digits directly followed by "pt" in any case. So "12pt" gives
    // 12, while "12px" and "12 pt" change nothing. Six digits keep std::stoi within int.
    if (end == at || end - at > 6 || !common::StartsWithNoCase(tag, end, "pt"))
        return;
    points = std::stoi(std::string(tag.substr(at, end - at)));
}

// A CSS value: blanks, an optional single quote, then up to the end of the value. A double quote
// also ends it, so an unquoted last value does not run into the next attribute. A value in
// escaped double quotes ("&quot;MS Gothic&quot;", as the browser writes a page back) is taken
// between them.
void ReadCssText(std::string_view tag, size_t at, std::string& value) {
    constexpr std::string_view kEscapedQuote = "&quot;";
    at = SkipBlanks(tag, at);
    if (tag.substr(at).starts_with(kEscapedQuote)) {
        at += kEscapedQuote.size();
        // Without a closing "&quot;" the value runs to the end of the tag.
        const size_t end = tag.find(kEscapedQuote, at);
        value = std::string(tag.substr(at, end == std::string_view::npos ? end : end - at));
        return;
    }
    if (at < tag.size() && tag[at] == '\'')
        ++at;
    // Example: font-family: 'MS Gothic'; stops at the closing single quote and gives "MS Gothic";
    // trailing blanks are then trimmed.
    size_t end = tag.find_first_of("';>\"", at);
    if (end == std::string_view::npos)
        end = tag.size();
    while (end > at && common::IsBlankOrLineEnd(tag[end - 1]))
        --end;
    value = std::string(tag.substr(at, end - at));
}

void ReadImage(std::string_view tag, size_t at, std::string& image) {
    at = SkipBlanks(tag, at);
    std::string value;
    if (at < tag.size() && tag[at] == '"') {
        size_t end = tag.find('"', at + 1);
        // A quoted value runs to the next double quote or to the end of the tag; an unquoted one
        // runs to a blank, line end or ">".
        value = std::string(tag.substr(at + 1, end == std::string_view::npos ? end : end - at - 1));
    } else {
        size_t end = at;
        while (end < tag.size() && !common::IsBlankOrLineEnd(tag[end]) && tag[end] != '>')
            ++end;
        value = std::string(tag.substr(at, end - at));
    }
    // "file:///C:/x.gif" and "file:///home/x.gif" both name local paths: keep the path's own
    // leading slash on this system.
    if (common::StartsWithNoCase(value, 0, "file://")) {
        value = common::DecodePercentEscapes(std::string_view(value).substr(7));
        while (value.size() > 1 && value[0] == '/' && value[1] == '/')
            value.erase(0, 1);
        // A drive path keeps no leading slash: "/C:/x.gif" becomes "C:/x.gif".
        if (value.size() > 2 && value[0] == '/' && std::isalpha(static_cast<unsigned char>(value[1])) &&
            value[2] == ':')
            value.erase(0, 1);
    }
    image = std::move(value);
}

// A CSS property name followed by blanks and ":"; answers the position after the colon.
bool MatchCssName(std::string_view tag, size_t at, std::string_view name, size_t& after) {
    // Blanks may stand between the name and its colon, as in "font-size : 12pt".
    if (!common::StartsWithNoCase(tag, at, name))
        return false;
    size_t next = SkipBlanks(tag, at + name.size());
    if (next >= tag.size() || tag[next] != ':')
        return false;
    after = next + 1;
    return true;
}

void ParseTag(std::string_view tag, BodyDefaults& values) {
    // Every byte position is tried, so a name is found inside any attribute or style value, and a
    // name stated twice leaves the later value.
    for (size_t at = 0; at < tag.size(); ++at) {
        size_t after = 0;
        if (common::StartsWithNoCase(tag, at, "text="))
            ReadColor(tag, at + 5, values.textColor);
        else if (common::StartsWithNoCase(tag, at, "bgColor="))
            ReadColor(tag, at + 8, values.backgroundColor);
        else if (MatchCssName(tag, at, "font-size", after))
            ReadPoints(tag, after, values.points);
        else if (MatchCssName(tag, at, "font-family", after))
            ReadCssText(tag, after, values.fontName);
        else if (MatchCssName(tag, at, "font-weight", after))
            ReadCssText(tag, after, values.weight);
        else if (common::StartsWithNoCase(tag, at, "background="))
            ReadImage(tag, at + 11, values.backgroundImage);
    }
}

} // namespace

void ParseBodyTag(std::string_view html, BodyDefaults& values) {
    bool quoted = false;
    for (size_t at = 0; at < html.size(); ++at) {
        const char c = html[at];
        // Every double quote in the page toggles the flag, so a "<" inside quoted text never
        // starts a tag.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || c != '<')
            continue;
        // The name must be followed by a blank or line end, so "<bodyx" is skipped, and so is a
        // bare "<body>", which has nothing to read.
        if (common::StartsWithNoCase(html, at, "<body") && at + 5 < html.size() &&
            common::IsBlankOrLineEnd(html[at + 5])) {
            // The tag ends at its first ">", even one inside an attribute value; without one it
            // runs to the page's end.
            size_t end = html.find('>', at);
            if (end == std::string_view::npos)
                end = html.size();
            ParseTag(html.substr(at + 5, end - at - 5), values);
            // Only the first body tag is read.
            return;
        }
    }
}

std::string ColorToHex(uint32_t color) {
    char text[8];
    // The low byte is red, so it prints first: 0x0000FF gives "ff0000". Each masked byte is two
    // digits, so the eight bytes hold all six and the terminator.
    std::snprintf(text, sizeof text, "%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

bool HexToColor(std::string_view hex, uint32_t& color) {
    if (hex.size() != 6)
        return false;
    // The digits go into a local array first, so a bad digit returns false with `color` unchanged.
    uint32_t parts[3];
    for (int i = 0; i < 3; ++i) {
        const int high = common::HexDigitValue(hex[2 * i]);
        const int low = common::HexDigitValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        parts[i] = static_cast<uint32_t>(high * 16 + low);
    }
    // Red, the first pair, takes the low byte: "0080ff" gives 0xFF8000.
    color = parts[0] | (parts[1] << 8) | (parts[2] << 16);
    return true;
}

} // namespace compose
