// The main window's fonts as made from the font settings: heights of either sign, the default
// weight, the fixed button font, the menu font's negated height and the compose height handed on.

#include "frame/widgets/MainFonts.h"

#include <gtest/gtest.h>

using namespace frame;

namespace {

// Builds settings from the given window font, mail font and compose height. The list font is
// always {14, 128, 700, 1, "IPAGothic"}, so every case expects the same list choice.
common::AppSettings SettingsWith(common::FontSetting window, common::FontSetting mail, int composeHeight) {
    common::AppSettings settings;
    settings.windowFont = std::move(window);
    settings.mailFont = std::move(mail);
    settings.listFont = {14, 128, 700, 1, "IPAGothic"};
    settings.composeFontChoice = composeHeight;
    return settings;
}

} // namespace

// Each case traces how the stored fonts become choices. A height of either sign becomes positive:
// -12 gives 12 and 16 stays 16. Weight 0 becomes 400. The button font is always 13, weight 400,
// not italic, in the window font's face. The compose font takes composeHeight with sign removed
// (-15 gives 15) and the mail font's face, weight and italic. The menu height is the window height
// negated: -12 gives 12, 16 gives -16.
TEST(MainFonts, ChoicesFollowTheStoredFonts) {
    struct Case {
        const char* name;
        common::FontSetting window;
        common::FontSetting mail;
        int composeHeight;
        frame::FontChoice window_, mail_, button, compose;
        int menuHeight;
    } cases[] = {
        {"character heights",
         {-12, 128, 100, 0, "メイリオ"},
         {-13, 128, 400, 0, "ＭＳ ゴシック"},
         -15,
         {12, 100, false, "メイリオ"},
         {13, 400, false, "ＭＳ ゴシック"},
         {13, 400, false, "メイリオ"},
         {15, 400, false, "ＭＳ ゴシック"},
         12},
        {"cell heights, weight 0 is normal, italic mail",
         {16, 128, 0, 0, "Noto Sans CJK JP"},
         {18, 128, 700, 1, "Noto Serif"},
         0,
         {16, 400, false, "Noto Sans CJK JP"},
         {18, 700, true, "Noto Serif"},
         {13, 400, false, "Noto Sans CJK JP"},
         {0, 700, true, "Noto Serif"},
         -16},
        {"a bold italic window font leaves the button font plain",
         {-20, 128, 700, 1, "メイリオ"},
         {-9, 128, 400, 0, ""},
         3,
         {20, 700, true, "メイリオ"},
         {9, 400, false, ""},
         {13, 400, false, "メイリオ"},
         {3, 400, false, ""},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const frame::MainFontChoices choices =
            frame::MainFontChoicesFrom(SettingsWith(c.window, c.mail, c.composeHeight));
        EXPECT_EQ(choices.window, c.window_);
        EXPECT_EQ(choices.mail, c.mail_);
        EXPECT_EQ(choices.button, c.button);
        EXPECT_EQ(choices.compose, c.compose);
        // The list font's italic flag 1 is expected as true.
        EXPECT_EQ(choices.list, (frame::FontChoice{14, 700, true, "IPAGothic"}));
        EXPECT_EQ(choices.menu.height, c.menuHeight);
        EXPECT_EQ(choices.menu.face, c.window.face);
        EXPECT_EQ(choices.menu.weight, c.window.weight);
        EXPECT_EQ(choices.menu.italic, c.window.italic);
    }
}

// Create is given a window height of -12 and a compose height of 5. It writes -12 into
// composeFontChoice, yet the compose font keeps 5 because it was built before the height was
// handed on.
TEST(MainFonts, CreateMakesQtFontsAndHandsTheWindowHeightToTheComposeHeight) {
    common::AppSettings settings =
        SettingsWith({-12, 128, 700, 0, "メイリオ"}, {-15, 128, 400, 1, "Mono"}, 5);
    frame::MainFonts fonts;
    fonts.Create(settings);
    EXPECT_EQ(settings.composeFontChoice, -12);
    EXPECT_EQ(fonts.compose().pixelSize(), 5); // made before the height was handed on
    EXPECT_EQ(fonts.window().pixelSize(), 12);
    // Stored weight 700 becomes QFont::Bold, and the window font asks for a sans-serif style hint.
    EXPECT_EQ(fonts.window().weight(), QFont::Bold);
    EXPECT_EQ(fonts.window().family(), QStringLiteral("メイリオ"));
    EXPECT_EQ(fonts.window().styleHint(), QFont::SansSerif);
    EXPECT_EQ(fonts.button().pixelSize(), 13);
    EXPECT_EQ(fonts.button().weight(), QFont::Normal);
    EXPECT_EQ(fonts.mail().pixelSize(), 15);
    EXPECT_TRUE(fonts.mail().italic());
    EXPECT_EQ(fonts.list().pixelSize(), 14);
    EXPECT_EQ(fonts.menu().pixelSize(), 12);
    // The menu description keeps the negated height: -(-12) gives 12.
    EXPECT_EQ(fonts.menuDescription().height, 12);
}
