/*
 * Turns the stored font settings into Qt fonts. MainFontChoicesFrom derives plain choices from the
 * settings without Qt, ToQFont builds each QFont, and MainFonts::Create keeps the built fonts
 * together with the menu's stored description.
 */
#include "frame/widgets/MainFonts.h"

#include <algorithm>
#include <cstdlib>

namespace frame {
namespace {

constexpr int kButtonPixelHeight = 13;
constexpr int kNormalWeight = 400;

} // namespace

int PixelHeight(int storedHeight) {
    return std::abs(storedHeight);
}

FontChoice ChoiceOf(const common::FontSetting& font) {
    // Weight 0 asks for the default weight.
    return {PixelHeight(font.height), font.weight == 0 ? kNormalWeight : font.weight, font.italic != 0,
            font.face};
}

MainFontChoices MainFontChoicesFrom(const common::AppSettings& settings) {
    MainFontChoices choices;
    choices.list = ChoiceOf(settings.listFont);
    choices.window = ChoiceOf(settings.windowFont);
    choices.mail = ChoiceOf(settings.mailFont);
    choices.button = {kButtonPixelHeight, kNormalWeight, false, settings.windowFont.face};
    choices.compose = ChoiceOf(settings.mailFont);
    // The compose height comes from the value the previous Create stored; this Create then
    // overwrites that value with the window height.
    choices.compose.pixelHeight = PixelHeight(settings.composeFontChoice);
    choices.menu = settings.windowFont;
    // Only the sign changes: with a window height of -12 the menu stores 12, and ChoiceOf makes
    // both fonts 12 pixels.
    choices.menu.height = -settings.windowFont.height;
    return choices;
}

QFont ToQFont(const FontChoice& choice) {
    QFont font;
    if (!choice.face.empty())
        font.setFamily(QString::fromStdString(choice.face));
    font.setStyleHint(QFont::SansSerif);
    if (choice.pixelHeight > 0)
        font.setPixelSize(choice.pixelHeight);
    // A stray weight is clamped into the range of the cast into QFont::Weight; for example, 2000
    // becomes 1000.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(choice.weight, 1, 1000)));
    font.setItalic(choice.italic);
    return font;
}

void MainFonts::Create(common::AppSettings& settings) {
    const MainFontChoices choices = MainFontChoicesFrom(settings);
    m_list = ToQFont(choices.list);
    m_window = ToQFont(choices.window);
    m_mail = ToQFont(choices.mail);
    m_button = ToQFont(choices.button);
    m_compose = ToQFont(choices.compose);
    m_menuDescription = choices.menu;
    m_menu = ToQFont(ChoiceOf(choices.menu));
    settings.composeFontChoice = settings.windowFont.height;
}

} // namespace frame
