#pragma once
// The main window's fonts, made from the font settings: the list font, the window font, the mail
// font, the button bar's font, the compose window's font and the font every menu draws with.

#include <QFont>

#include <string>

#include "common/AppSettings.h"

namespace frame {

// A font as the program asks for it. Pixel height 0 leaves the desktop's default size.
struct FontChoice {
    int pixelHeight = 0;
    int weight = 400;
    bool italic = false;
    std::string face;
    bool operator==(const FontChoice&) const = default;
};

// What the six fonts are made from, computed from the settings alone.
struct MainFontChoices {
    FontChoice list;    // "Fontl": the list panes
    FontChoice window;  // "Fontw": statics, edits, tabs, small buttons, the address lists
    FontChoice mail;    // "Fontm": the text content view and the broadcast body
    FontChoice button;  // the large buttons: the window face at 13 pixels, normal weight
    FontChoice compose; // the mail face at the compose height ("SMDFont")
    // The menus' font as a stored font: the window font with its height negated.
    common::FontSetting menu;
};

// The pixel height of a stored height: negative stored heights are character heights, positive
// ones cell heights; both are taken as that many pixels.
int PixelHeight(int storedHeight);
FontChoice ChoiceOf(const common::FontSetting& font);
MainFontChoices MainFontChoicesFrom(const common::AppSettings& settings);
// The Qt font of a choice: a sans-serif face stands in where the face is not installed.
QFont ToQFont(const FontChoice& choice);

class MainFonts {
public:
    // Makes the fonts from the settings; then the compose height "SMDFont" takes the window
    // font's height, as the next compose window expects.
    void Create(common::AppSettings& settings);

    const QFont& list() const { return m_list; }
    const QFont& window() const { return m_window; }
    const QFont& mail() const { return m_mail; }
    const QFont& button() const { return m_button; }
    const QFont& compose() const { return m_compose; }
    const QFont& menu() const { return m_menu; }
    const common::FontSetting& menuDescription() const { return m_menuDescription; }

private:
    QFont m_list;
    QFont m_window;
    QFont m_mail;
    QFont m_button;
    QFont m_compose;
    QFont m_menu;
    common::FontSetting m_menuDescription;
};

} // namespace frame
