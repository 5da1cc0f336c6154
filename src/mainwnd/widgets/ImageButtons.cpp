/*
 * Paints both image buttons by hand over the shared themed background. StateOf gathers hover,
 * press and focus into the state that DrawThemedButtonBackground takes. Each paintEvent adjusts
 * that state and adds its own content, and DrawFocus finishes with the focus rectangle.
 * LargeButton places its icon and caption itself, while IconButton leaves the label to the style.
 */
#include "mainwnd/widgets/ImageButtons.h"

#include <algorithm>

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "frame/widgets/ThemedButtonLook.h"

namespace mainwnd {
namespace {

frame::ThemedButtonState StateOf(const frame::ThemedButton& button) {
    frame::ThemedButtonState state{button.hoverColor(), button.restingColor(), button.focusColor()};
    // Hover shows only on enabled buttons, so a disabled button under the mouse paints as resting.
    state.mouseOver = button.isEnabled() && button.underMouse();
    state.pressed = button.isDown();
    state.focused = button.hasFocus();
    return state;
}

// The dotted focus rectangle inside the button, as the other themed buttons draw it.
void DrawFocus(QStylePainter& painter, const frame::ThemedButton& button) {
    if (!button.hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(&button);
    focus.rect = button.rect().adjusted(4, 4, -4, -4);
    focus.backgroundColor = button.focusColor();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace

LargeButton::LargeButton(const QString& text, QWidget* parent) : frame::ThemedButton(text, parent) {
    setIconSize(QSize(kIconSize, kIconSize));
}

void LargeButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    frame::ThemedButtonState state = StateOf(*this);
    state.iconAboveText = true;
    frame::DrawThemedButtonBackground(painter, rect(), state);

    // While the button is held down, the icon moves one pixel right and down, and the caption
    // moves one pixel right.
    const int shift = isDown() ? 1 : 0;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The caption keeps its whole line at the bottom; a tall face (CJK) lets it reach into the
    // icon's empty lower margin rather than be cut.
    const int textTop = std::max(0, height() - fontMetrics().height());
    // With a 50-pixel-high button and a 16-pixel line, textTop is 34 and 34 - 32 + 2 = 4, which
    // clamps to 2. With a 20-pixel line, textTop is 30 and the icon top is 0, so the icon rises as
    // the caption grows.
    const int iconTop = std::clamp(textTop - kIconSize + 2, 0, 2);
    const QRect iconRect((width() - kIconSize) / 2 + shift, iconTop + shift, kIconSize, kIconSize);
    icon().paint(&painter, iconRect, Qt::AlignCenter, mode);

    QStyleOptionButton option;
    initStyleOption(&option);
    // The caption area spans the full width from textTop to the bottom. Only its x position
    // follows the press shift.
    const QRect textRect(shift, textTop, width(), height() - textTop);
    style()->drawItemText(&painter, textRect, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextShowMnemonic,
                          option.palette, isEnabled(), text(), QPalette::ButtonText);
    DrawFocus(painter, *this);
}

IconButton::IconButton(const QString& text, bool framed, QWidget* parent)
    : frame::ThemedButton(text, parent), m_framed(framed) {
    setIconSize(QSize(16, 16));
}

void IconButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    frame::ThemedButtonState state = StateOf(*this);
    state.outline = m_framed;
    frame::DrawThemedButtonBackground(painter, rect(), state);
    QStyleOptionButton option;
    initStyleOption(&option);
    // CE_PushButtonLabel draws the icon and the text from the option the button filled in, so the
    // label follows the style's own layout.
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    DrawFocus(painter, *this);
}

} // namespace mainwnd
