#pragma once
// The HTML side of the compose window without a window: the colour tables of the colour popup,
// the font-size steps, the body-tag replacement of the body defaults and the work pages the
// editor and the preview load.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace compose {

// One row of a colour popup: its caption (UTF-8, begins with a half-width space) and its colour
// as 0xRRGGBB.
struct HtmlColorRow {
    const char* name;
    std::uint32_t rgb;
};

// "文字色": command kCmdTextColorFirst + row.
std::span<const HtmlColorRow> TextColorTable();
// "背景色": command kCmdBackColorFirst + row; every caption is one half-width space.
std::span<const HtmlColorRow> BackColorTable();
constexpr int kCmdTextColorFirst = 6400;
constexpr int kCmdBackColorFirst = 6300;
constexpr int kColorCommandSpan = 99; // 6300-6398 and 6400-6498

// Which table a popup command picks from.
enum class HtmlColorTarget { kNone, kText, kBackground };
struct HtmlColorChoice {
    HtmlColorTarget target = HtmlColorTarget::kNone;
    std::uint32_t rgb = 0;
};
// The colour a popup command stands for; kNone for an id outside both tables.
HtmlColorChoice HtmlColorForCommand(int command);

// A colour as HTML writes it: six lowercase hexadecimal digits, red, green, blue.
std::string HtmlColorText(std::uint32_t rgb);

// The next font size (1-7) one step up or down from the selection's size; a selection without
// a size counts as 3.
int NextHtmlFontSize(std::optional<int> current, int step);

// Every body tag of the page replaced, up to and including its ">", by `bodyTag`. Double quotes
// open and close quoted runs everywhere; a "<" outside a run starts a tag that ends at the next
// ">" outside a run; a tag beginning with "<body " (any case) is a body tag.
std::string ReplaceBodyTags(std::string_view html, std::string_view bodyTag);

// The work pages of the window's folder.
constexpr const char* kHtmlEditPage = "HtmlMail.htm";
constexpr const char* kHtmlPreviewPage = "HtmlMailPrev.htm";

// Writes a work page for the browser: UTF-8 behind a byte-order mark, which the browser takes
// before any charset the page's own head names. False when the file cannot be written.
bool WriteHtmlWorkPage(const std::filesystem::path& file, std::string_view html);

} // namespace compose
