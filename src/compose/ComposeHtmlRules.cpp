// The colour tables, font-size steps, body-tag replacement and work pages of HTML editing.

#include "compose/ComposeHtmlRules.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "common/TextUtil.h"

namespace compose {

namespace {

// Text colour row n answers command kCmdTextColorFirst + n; the labels keep their leading space.
constexpr HtmlColorRow kTextColors[] = {
    {" 黒", 0x000000}, {" 茶", 0xA52A2A},   {" 緑", 0x008000},   {" ｵﾘｰﾌﾞ", 0x808000},
    {" 紺", 0x000080}, {" 紫", 0x800080},   {" 青緑", 0x008080}, {" 灰", 0x808080},
    {" 銀", 0xC0C0C0}, {" 赤", 0xFF0000},   {" 黄緑", 0xADFF2F}, {" 黄", 0xFFFF00},
    {" 青", 0x0000FF}, {" 赤紫", 0x8B008B}, {" 水色", 0xCDCEFA}, {" 白", 0xFFFFFF},
};

// The background rows carry a blank label; their order gives the command offset from
// kCmdBackColorFirst.
constexpr HtmlColorRow kBackColors[] = {
    {" ", 0xF5E7FC}, {" ", 0xCCF1DF}, {" ", 0xD7EBFE}, {" ", 0xFEDB7F}, {" ", 0xF9E1C6},
    {" ", 0xC7E588}, {" ", 0xCBCBFF}, {" ", 0xEBEBEB}, {" ", 0xFFFFF0}, {" ", 0xFFFFFF},
};

} // namespace

std::span<const HtmlColorRow> TextColorTable() {
    return kTextColors;
}

std::span<const HtmlColorRow> BackColorTable() {
    return kBackColors;
}

HtmlColorChoice HtmlColorForCommand(int command) {
    const auto pick = [](std::span<const HtmlColorRow> table, int row, HtmlColorTarget target) {
        // An offset inside the command span but past the table's rows gives the default
        // HtmlColorChoice rather than reading out of range.
        if (row < 0 || row >= static_cast<int>(table.size()))
            return HtmlColorChoice{};
        return HtmlColorChoice{target, table[static_cast<size_t>(row)].rgb};
    };
    if (command >= kCmdTextColorFirst && command < kCmdTextColorFirst + kColorCommandSpan)
        return pick(kTextColors, command - kCmdTextColorFirst, HtmlColorTarget::kText);
    if (command >= kCmdBackColorFirst && command < kCmdBackColorFirst + kColorCommandSpan)
        return pick(kBackColors, command - kCmdBackColorFirst, HtmlColorTarget::kBackground);
    return {};
}

std::string HtmlColorText(std::uint32_t rgb) {
    char text[8];
    // 0xA52A2A gives "a52a2a": lower case, no "#", bits above the low 24 ignored; six digits and
    // the terminator fit the buffer.
    std::snprintf(text, sizeof text, "%02x%02x%02x", (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return text;
}

int NextHtmlFontSize(std::optional<int> current, int step) {
    // No known size counts as 3, so +1 gives 4; a step up from 7 stays 7 and a step down from 1
    // stays 1.
    return std::clamp(current.value_or(3) + step, 1, 7);
}

// Scans byte by byte and toggles on every double quote, even outside tags, so "<" or ">" inside a
// quoted value starts or ends no tag. Each tag starting "<body " is dropped through its closing
// ">" and bodyTag is written in its place. A bare "<body>" has no space and is kept.
std::string ReplaceBodyTags(std::string_view html, std::string_view bodyTag) {
    std::string out;
    out.reserve(html.size() + bodyTag.size());
    bool quoted = false;
    bool inTag = false;
    bool replacing = false;
    for (size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && !inTag && c == '<') {
            inTag = true;
            if (common::MatchPrefixNoCase(html.substr(i), "<body ")) {
                replacing = true;
                out += bodyTag;
            }
        } else if (!quoted && inTag && c == '>') {
            inTag = false;
            if (replacing) {
                replacing = false;
                // The closing ">" of the replaced tag is skipped; the next byte is copied again.
                continue;
            }
        }
        if (!replacing)
            out += c;
    }
    return out;
}

bool WriteHtmlWorkPage(const std::filesystem::path& file, std::string_view html) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Writes the UTF-8 byte order mark first. The file is truncated on opening, so a longer
    // earlier page leaves nothing behind.
    out << "\xEF\xBB\xBF" << html;
    // The flush result makes a failed write give false, not only a failed open.
    return static_cast<bool>(out.flush());
}

} // namespace compose
