/*
 * Checks the help helpers: view kinds and settings indexes map to help file names, a frameset page
 * points at them through file URLs, and a style sheet's font face survives being written and read
 * back. Pages and sheets come back as text, so most checks search them for fragments rather than
 * compare whole pages.
 */
#include "mainwnd/HelpPages.h"

#include <gtest/gtest.h>

#include <string>

#include "store/ListIds.h"

using namespace mainwnd;

// The bool picks between two pages only in the mail-folder view; view kind 11 has no page and
// yields an empty name.
TEST(HelpPages, EachViewAndSettingsPageHasItsPage) {
    EXPECT_EQ(FolderHelpPage(store::kViewMailFolder, true), "fol_recv.htm");
    EXPECT_EQ(FolderHelpPage(store::kViewMailFolder, false), "fol_mailfol.htm");
    EXPECT_EQ(FolderHelpPage(store::kViewSent, false), "fol_sended.htm");
    EXPECT_EQ(FolderHelpPage(store::kViewWebMail, false), "fol_webmail.htm");
    EXPECT_EQ(FolderHelpPage(store::kViewOtherPrograms, false), "fol_extern.htm");
    EXPECT_EQ(FolderHelpPage(11, false), "");
    EXPECT_EQ(GetSettingsHelpPage("/opt/velm", 0), "/opt/velm/help/set_server.htm");
    EXPECT_EQ(GetSettingsHelpPage("/opt/velm", 13), "/opt/velm/help/set_webmail.htm");
    // An index past the known range, or -1, falls back to the bare help folder with its trailing
    // slash.
    EXPECT_EQ(GetSettingsHelpPage("/opt/velm", 14), "/opt/velm/help/");
    EXPECT_EQ(GetSettingsHelpPage("/opt/velm", -1), "/opt/velm/help/");
}

TEST(HelpPages, TheFramePageNamesTheHelpPagesByTheirAddresses) {
    const std::string page = HelpFramePage("/opt/ヘルプ dir/help", "fol_webmail.htm");
    EXPECT_NE(page.find("<TITLE>Velmarquistヘルプ</TITLE>"), std::string::npos);
    EXPECT_NE(page.find("charset=Shift_JIS"), std::string::npos);
    EXPECT_NE(page.find("cols=\"198,*\""), std::string::npos);
    // The folder's non-ASCII characters and its space appear as percent-encoded UTF-8 bytes in the
    // file URL.
    const std::string folder = "file:///opt/%E3%83%98%E3%83%AB%E3%83%97%20dir/help/";
    EXPECT_NE(page.find("<FRAME src=\"" + folder + "menu.htm\" name=\"menu\" noresize>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<FRAME src=\"" + folder + "fol_webmail.htm\" name=\"view\">"), std::string::npos)
        << page;
    EXPECT_NE(HelpFramePage("/h", "").find("src=\"file:///h/\" name=\"view\""), std::string::npos);
    // The first line feed comes right after a carriage return, so the first line ends in CRLF.
    EXPECT_EQ(page.find('\n'), page.find("\r\n") + 1);
}

TEST(HelpPages, AFaceComesBackFromTheStyleSheetWhateverItHolds) {
    const char* faces[] = {"メイリオ",
                           "Noto Sans CJK JP",
                           "a\";}BODY{color:red",
                           "x;y",
                           "back\\slash",
                           "</STYLE><script>",
                           "12345678901234567890123456789012"};
    // Faces holding quotes, semicolons, braces, backslashes or tag text must each come back
    // unchanged.
    for (const char* face : faces) {
        const std::string sheet = HelpStyleSheet(face);
        EXPECT_EQ(HelpFontFace(sheet), face) << sheet;
        // The quoted face never ends early: the rule after it is still whole.
        const size_t start = sheet.find("font-family : \"") + 15;
        const size_t end = sheet.find('"', start);
        EXPECT_EQ(sheet.substr(end, 4), "\";\r\n") << face;
        // However the face is written into the sheet, its quoted form holds none of ; < > { }.
        EXPECT_EQ(sheet.substr(start, end - start).find_first_of(";<>{}"), std::string::npos) << face;
    }
    // Tab and line feed are dropped rather than kept.
    EXPECT_EQ(HelpFontFace(HelpStyleSheet("tab\tand\nline")), "tabandline");
    EXPECT_EQ(HelpFontFace("BODY{ font-family: serif; }"), "");
    // A longer face is cut to 32 characters when read; the 32-character face above comes back
    // whole.
    EXPECT_EQ(HelpFontFace("font-family : \"" + std::string(40, 'f') + "\""), std::string(32, 'f'));
}

TEST(HelpPages, TheStyleSheetHasItsRulesAndLineEnds) {
    const std::string sheet = HelpStyleSheet(kDefaultHelpFontFace);
    EXPECT_TRUE(sheet.starts_with("<STYLE type=\"text/css\">\r\n<!--\r\n")) << sheet;
    EXPECT_TRUE(sheet.ends_with("-->\r\n</STYLE>\r\n"));
    for (const char* part :
         {"font-family : \"メイリオ\";", "H2{\r\n  width : 100%;\r\n  font-size : 1.2em;",
          "H3{\r\n  width : 85%;", "color : #191970;", "padding : 5px 3px 3px 0.5em;", "margin-left : 20px;"})
        EXPECT_NE(sheet.find(part), std::string::npos) << part;
    // Counts line feeds that have no carriage return before them, so the sheet must use CRLF on
    // every line.
    size_t bareLineFeeds = 0;
    for (size_t i = 0; i < sheet.size(); ++i)
        bareLineFeeds += sheet[i] == '\n' && (i == 0 || sheet[i - 1] != '\r');
    EXPECT_EQ(bareLineFeeds, 0u);
}
