#pragma once
// The help pages beside the program: where they are, the page of each view and settings page,
// the frame page that shows a view's page beside the help menu, and the style sheet whose font
// face the user chooses. The program folder may be read-only, so the frame page is written to
// the work folder and names the help pages by their full addresses.

#include <filesystem>
#include <string>
#include <string_view>

namespace mainwnd {

inline constexpr std::string_view kHelpStyleSheetName = "fnc_style.css";
inline constexpr std::string_view kHelpFramePageName = "helpf.htm";
inline constexpr std::string_view kDefaultHelpFontFace = "メイリオ";

// The help folder's page of a settings page; the help folder with a trailing "/" for a number
// without one.
std::string GetSettingsHelpPage(const std::filesystem::path& programFolder, int page);

// The page of a view kind (for the mail-folder view, of an account's receive folder or another
// folder); empty for a kind without one.
std::string FolderHelpPage(int viewKind, bool accountReceiveFolder);

// The frame page (HTML 4.01, Shift_JIS once written): the help menu on the left, `page` of the
// help folder on the right (the folder itself when `page` is empty).
std::string HelpFramePage(const std::filesystem::path& helpFolder, std::string_view page);

// The style sheet of the help pages with its font face (CR LF line ends).
std::string HelpStyleSheet(std::string_view face);
// The face a style sheet names: the text after the first `font-family : "` up to the next
// quotation mark, its escapes undone (at most 32 characters); empty when it names none.
std::string HelpFontFace(std::string_view styleSheet);
// A face as the style sheet's quoted text holds it: a quotation mark, backslash, semicolon,
// brace or angle bracket escaped, so no face ends the text, the rule or the STYLE element;
// control characters left out.
std::string EscapeCssFontFace(std::string_view face);

// The address of the online help, fixed when the program is built; empty: none.
std::string OnlineHelpAddress();

} // namespace mainwnd
