/*
 * Turns stored font settings into Qt fonts for the main window: settings become plain specs
 * (absolute pixel height, weight 0 read as 400), then specs become QFonts. Create builds all six
 * fonts, keeps the menu's description and writes back the compose choice.
 */
#include "mainwnd/MainFonts.h"

#include <algorithm>
#include <cstdlib>

namespace mainwnd {
namespace {

constexpr int kButtonPixelHeight = 13;
constexpr int kNormalWeight = 400;

} // namespace

int PixelHeight(int storedHeight) {
    // Stored heights may be negative; only the magnitude is kept, so -12 and 12 both give 12.
    return std::abs(storedHeight);
}

FontSpec SpecOf(const common::FontSetting& font) {
    // Weight 0 asks for the default weight.
    return {PixelHeight(font.height), font.weight == 0 ? kNormalWeight : font.weight, font.italic != 0,
            font.face};
}

MainFontSpecs MainFontSpecsFrom(const common::AppSettings& settings) {
    MainFontSpecs specs;
    specs.list = SpecOf(settings.listFont);
    specs.window = SpecOf(settings.windowFont);
    specs.mail = SpecOf(settings.mailFont);
    specs.button = {kButtonPixelHeight, kNormalWeight, false, settings.windowFont.face};
    specs.compose = SpecOf(settings.mailFont);
    // The compose font takes the mail font's face and weight but its size from composeFontChoice.
    specs.compose.pixelHeight = PixelHeight(settings.composeFontChoice);
    specs.menu = settings.windowFont;
    // The menu description keeps the window font with the sign of its height flipped.
    specs.menu.height = -settings.windowFont.height;
    return specs;
}

QFont ToQFont(const FontSpec& spec) {
    QFont font;
    if (!spec.face.empty())
        font.setFamily(QString::fromStdString(spec.face));
    font.setStyleHint(QFont::SansSerif);
    if (spec.pixelHeight > 0)
        font.setPixelSize(spec.pixelHeight);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(spec.weight, 1, 1000)));
    font.setItalic(spec.italic);
    return font;
}

void MainFonts::Create(common::AppSettings& settings) {
    const MainFontSpecs specs = MainFontSpecsFrom(settings);
    m_list = ToQFont(specs.list);
    m_window = ToQFont(specs.window);
    m_mail = ToQFont(specs.mail);
    m_button = ToQFont(specs.button);
    m_compose = ToQFont(specs.compose);
    m_menuDescription = specs.menu;
    m_menu = ToQFont(SpecOf(specs.menu));
    // The compose choice is overwritten with the window font's height only after the specs have
    // read it.
    settings.composeFontChoice = settings.windowFont.height;
}

} // namespace mainwnd
