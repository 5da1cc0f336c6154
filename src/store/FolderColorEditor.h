#pragma once
// The colour fields of the folder customisation: a background and a text colour, each shown as
// three decimal edits and one hexadecimal edit. Typing in one kind of edit updates the other;
// the editor writes the edits under its update guard, so the change notices its own writes set
// off are ignored and no edit feeds back into another.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "store/FolderSettings.h"

namespace store {

enum ColorEdit {
    kBackRedEdit,
    kBackGreenEdit,
    kBackBlueEdit,
    kTextRedEdit,
    kTextGreenEdit,
    kTextBlueEdit,
    kBackHexEdit,
    kTextHexEdit,
    kColorEditCount,
};

// Which edits a refresh writes.
enum ColorRefresh {
    kRefreshHex = 0,      // both hexadecimal edits
    kRefreshDecimal = 1,  // the six decimal edits
    kRefreshAll = 2,      // all eight
    kRefreshTextOnly = 3, // the text colour's hexadecimal and decimal edits
};

// "%02x%02x%02x" of the colour.
std::string FormatHexColor(const FolderColor& color);
// The colour of three decimal texts, each read as a number (leading digits; none is 0) of which
// the low 8 bits are kept.
FolderColor ColorFromDecimalTexts(std::string_view red, std::string_view green, std::string_view blue);
// `color` with each channel whose hexadecimal pair (characters 1-2, 3-4, 5-6) is readable taken
// from `text`; a channel whose pair is missing or not hexadecimal keeps its value.
FolderColor ColorFromHexText(std::string_view text, FolderColor color);

class FolderColorEditor {
public:
    // Writes an edit's text; the edit's change notice may come straight back (OnEdited).
    using SetTextFn = std::function<void(ColorEdit edit, const std::string& text)>;
    explicit FolderColorEditor(SetTextFn setText);

    const FolderColor& background() const { return m_background; }
    const FolderColor& text() const { return m_text; }
    bool updating() const { return m_updating; }

    // Both colours set (the dialog's start, the defaults) and every edit written.
    void SetColors(const FolderColor& background, const FolderColor& text);
    // A swatch or the colour dialog chose one colour.
    void ChooseBackground(const FolderColor& color);
    void ChooseText(const FolderColor& color);
    // Writes the edits of `mode` from the colours.
    void Refresh(ColorRefresh mode);

    // An edit's text changed, by the user or by the editor itself. Ignored while the guard is
    // set; else a decimal edit sets both colours from all six decimal texts and rewrites the
    // hexadecimal edits, a hexadecimal edit sets its colour and rewrites the decimal edits.
    // True when the colours were read again.
    bool OnEdited(ColorEdit edit, const std::string& text);

private:
    void Write(ColorEdit edit, const std::string& text);

    SetTextFn m_setText;
    std::array<std::string, kColorEditCount> m_texts;
    FolderColor m_background{255, 255, 255};
    FolderColor m_text{0, 0, 0};
    bool m_updating = false;
};

} // namespace store
