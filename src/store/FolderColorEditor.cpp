/*
 * Keeps a background and a text color in step with their edit boxes: a hex box and three decimal
 * boxes for each color. Setting or choosing a color rewrites boxes from the colors. Typing in a
 * box recomputes the colors from it and rewrites the boxes of the other form. A guard flag keeps
 * the notifications caused by those writes from being handled as typing, and the last text of
 * every box is kept so the decimal boxes can be read together.
 */
#include "store/FolderColorEditor.h"

#include <cstdio>
#include <cstdlib>

#include "common/QuotedPrintable.h"

namespace store {

namespace {

// The guard for the time the editor writes, restored after (a write may happen inside another).
class GuardScope {
public:
    // Saving and restoring, rather than clearing, keeps the guard set when Refresh runs inside
    // OnEdited's guarded scope.
    explicit GuardScope(bool& guard) : m_guard(guard), m_saved(guard) { m_guard = true; }
    ~GuardScope() { m_guard = m_saved; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    bool& m_guard;
    bool m_saved;
};

// strtol reads the leading decimal digits and the value is masked to 0-255: "300" gives 44, "-1"
// gives 255 and "abc" gives 0.
int LowByteOfNumber(std::string_view text) {
    const std::string digits(text);
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 10) & 0xFF);
}

} // namespace

std::string FormatHexColor(const FolderColor& color) {
    char text[16];
    // Each channel is masked to one byte and written as two lower-case hex digits: red 255, green
    // 0 and blue 16 give "ff0010".
    std::snprintf(text, sizeof text, "%02x%02x%02x", color.red & 0xFF, color.green & 0xFF, color.blue & 0xFF);
    return text;
}

FolderColor ColorFromDecimalTexts(std::string_view red, std::string_view green, std::string_view blue) {
    return {LowByteOfNumber(red), LowByteOfNumber(green), LowByteOfNumber(blue)};
}

// A channel whose two characters are missing, or for which HexPairValue gives a negative value,
// keeps its value from `color`. For example, "ff" alone changes only red.
FolderColor ColorFromHexText(std::string_view text, FolderColor color) {
    int* channels[] = {&color.red, &color.green, &color.blue};
    for (size_t i = 0; i < 3; ++i) {
        const size_t pos = 2 * i;
        if (pos >= text.size())
            break;
        const int value = common::HexPairValue(text.substr(pos, 2));
        if (value >= 0)
            *channels[i] = value;
    }
    return color;
}

FolderColorEditor::FolderColorEditor(SetTextFn setText) : m_setText(std::move(setText)) {}

void FolderColorEditor::SetColors(const FolderColor& background, const FolderColor& text) {
    m_background = background;
    m_text = text;
    Refresh(kRefreshAll);
}

void FolderColorEditor::ChooseBackground(const FolderColor& color) {
    m_background = color;
    Refresh(kRefreshAll);
}

void FolderColorEditor::ChooseText(const FolderColor& color) {
    m_text = color;
    // Only the text color's boxes are rewritten, so the background boxes keep their contents.
    Refresh(kRefreshTextOnly);
}

void FolderColorEditor::Write(ColorEdit edit, const std::string& text) {
    // The stored text is what OnEdited later reads back for the decimal channels.
    m_texts[edit] = text;
    if (m_setText)
        m_setText(edit, text);
}

void FolderColorEditor::Refresh(ColorRefresh mode) {
    GuardScope guard(m_updating);
    const bool hex = mode == kRefreshHex || mode == kRefreshAll;
    const bool decimal = mode == kRefreshDecimal || mode == kRefreshAll;
    if (hex) {
        Write(kBackHexEdit, FormatHexColor(m_background));
        Write(kTextHexEdit, FormatHexColor(m_text));
    }
    if (decimal) {
        Write(kBackRedEdit, std::to_string(m_background.red));
        Write(kBackGreenEdit, std::to_string(m_background.green));
        Write(kBackBlueEdit, std::to_string(m_background.blue));
    }
    // kRefreshTextOnly writes the text color's decimal boxes and its hex box and leaves every
    // background box as it is.
    if (decimal || mode == kRefreshTextOnly) {
        Write(kTextRedEdit, std::to_string(m_text.red));
        Write(kTextGreenEdit, std::to_string(m_text.green));
        Write(kTextBlueEdit, std::to_string(m_text.blue));
    }
    if (mode == kRefreshTextOnly)
        Write(kTextHexEdit, FormatHexColor(m_text));
}

bool FolderColorEditor::OnEdited(ColorEdit edit, const std::string& text) {
    // Notifications caused by the editor's own writes are ignored and report false, so they never
    // feed back into the colors.
    if (m_updating)
        return false;
    m_texts[edit] = text;
    GuardScope guard(m_updating);
    // A hex edit changes only its own color and rewrites the decimal boxes. A decimal edit
    // rebuilds both colors from all six stored decimal texts and rewrites both hex boxes. Example:
    // typing "12" in the background red box sets background red to 12, and the background hex box
    // then starts with "0c".
    if (edit == kBackHexEdit || edit == kTextHexEdit) {
        FolderColor& color = edit == kBackHexEdit ? m_background : m_text;
        color = ColorFromHexText(text, color);
        Refresh(kRefreshDecimal);
        return true;
    }
    m_background =
        ColorFromDecimalTexts(m_texts[kBackRedEdit], m_texts[kBackGreenEdit], m_texts[kBackBlueEdit]);
    m_text = ColorFromDecimalTexts(m_texts[kTextRedEdit], m_texts[kTextGreenEdit], m_texts[kTextBlueEdit]);
    Refresh(kRefreshHex);
    return true;
}

} // namespace store
