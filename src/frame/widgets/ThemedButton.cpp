#include "frame/widgets/ThemedButton.h"

#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "common/Colors.h"
#include "frame/widgets/ThemedButtonLook.h"

namespace frame {

ThemedButton::ThemedButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    setAttribute(Qt::WA_Hover); // repaint when the mouse comes and goes
    ApplyStyleColors(0);
}

void ThemedButton::ApplyStyleColors(int style) {
    // A colour style hovers in light yellow, the system's colours in light blue.
    m_in = style != 0 ? QColor(255, 238, 194) : QColor(194, 211, 238);
    m_out = DialogBackColor(style);
    const common::Rgb shaded =
        common::ShadeColor({static_cast<std::uint8_t>(m_out.red()), static_cast<std::uint8_t>(m_out.green()),
                            static_cast<std::uint8_t>(m_out.blue())});
    m_focus = QColor(shaded.r, shaded.g, shaded.b);
    update();
}

void ThemedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    ThemedButtonState state{m_in, m_out, m_focus};
    state.mouseOver = isEnabled() && underMouse();
    state.pressed = isDown();
    state.focused = hasFocus();
    DrawThemedButtonBackground(painter, rect(), state);
    // The style greys the caption of a disabled button.
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        focus.backgroundColor = m_focus;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace frame
