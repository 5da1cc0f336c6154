#pragma once
// The numbers of the compose window's HTML side: its views, the font combo and the formatting
// commands of the row beside the view tabs.

namespace compose {

enum ComposeHtmlControl : int {
    kCtlHtmlEditor = 1000,
    kCtlHtmlFont = 1001,
    kCtlHtmlPreview = 1003,
};

// The view tabs of control 1002.
enum HtmlTab : int { kHtmlTabEditor = 0, kHtmlTabSource = 1, kHtmlTabPreview = 2 };

enum ComposeHtmlCommand : int {
    kCmdHtmlBold = 1165,
    kCmdHtmlItalic = 1166,
    kCmdHtmlUnderline = 6163,
    kCmdHtmlAlignLeft = 1168,
    kCmdHtmlCenter = 1169,
    kCmdHtmlAlignRight = 1170,
    kCmdHtmlImage = 1171,
    kCmdHtmlLink = 1172,
    kCmdHtmlLine = 1179,
    kCmdHtmlFontLarger = 1175,
    kCmdHtmlFontSmaller = 1176,
    kCmdHtmlColorPopup = 1177,
    kCmdHtmlDefaults = 1178,
};

} // namespace compose
