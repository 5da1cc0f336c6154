#include "frame/widgets/CClrButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace frame {
namespace {

// The system colours of the classic button, from the application's palette.
QColor SystemColor(QPalette::ColorRole role) {
    return QPalette().color(QPalette::Active, role);
}

// A one-pixel line from `from` to `to`, both ends included.
void Line(QPainter& painter, const QColor& colour, QPoint from, QPoint to) {
    painter.setPen(QPen(colour, 1));
    painter.drawLine(from, to);
}

} // namespace

CClrButton::CClrButton(QWidget* parent) : CClrButton(QString(), parent) {}

CClrButton::CClrButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_textColor(SystemColor(QPalette::ButtonText)),
      m_background(SystemColor(QPalette::Button)), m_disabledBackground(SystemColor(QPalette::Button)),
      m_light(SystemColor(QPalette::Midlight)), m_highlight(SystemColor(QPalette::Light)),
      m_shadow(SystemColor(QPalette::Dark)), m_darkShadow(SystemColor(QPalette::Shadow)) {}

void CClrButton::SetColors(const QColor& text, const QColor& background) {
    m_textColor = text;
    m_background = background;
    m_disabledBackground = SystemColor(QPalette::Button);
    update();
}

void CClrButton::DrawFrame(QPainter& painter, const QRect& r, bool pressed) const {
    const QPoint topLeft = r.topLeft(), topRight = r.topRight();
    const QPoint bottomLeft = r.bottomLeft(), bottomRight = r.bottomRight();
    if (pressed) {
        // Sunken: dark shadow on the top and left, then a shadow frame one pixel inside.
        Line(painter, m_darkShadow, topLeft, topRight);
        Line(painter, m_darkShadow, topLeft, bottomLeft);
        painter.setPen(QPen(m_shadow, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(1, 1, -1, -1).adjusted(0, 0, -1, -1));
        return;
    }
    // Raised: highlight on the top and left, dark shadow on the bottom and right; one pixel
    // inside, light on the top and left and shadow on the bottom and right.
    Line(painter, m_highlight, topLeft, topRight - QPoint(1, 0));
    Line(painter, m_highlight, topLeft, bottomLeft - QPoint(0, 1));
    Line(painter, m_darkShadow, bottomLeft, bottomRight);
    Line(painter, m_darkShadow, topRight, bottomRight);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    Line(painter, m_light, inner.topLeft(), inner.topRight() - QPoint(1, 0));
    Line(painter, m_light, inner.topLeft(), inner.bottomLeft() - QPoint(0, 1));
    Line(painter, m_shadow, inner.bottomLeft(), inner.bottomRight());
    Line(painter, m_shadow, inner.topRight(), inner.bottomRight());
}

void CClrButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect item = rect();
    const bool pressed = isDown();
    const bool enabled = isEnabled();
    painter.fillRect(item, enabled ? m_background : m_disabledBackground);

    QRect frame = item;
    if (!pressed && (hasFocus() || isDefault())) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    DrawFrame(painter, frame, pressed);

    // The text sits one pixel up and left of centre, and moves down-right while pressed.
    QRect textRect = item.translated(-1, -1);
    if (pressed)
        textRect.translate(1, 1);
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    painter.setFont(font());
    if (!enabled) {
        painter.setPen(Qt::white);
        painter.drawText(textRect.translated(1, 1), flags, text());
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(textRect, flags, text());
    } else {
        painter.setPen(m_textColor);
        painter.drawText(textRect, flags, text());
    }

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.state |= QStyle::State_KeyboardFocusChange;
        option.rect = item.adjusted(4, 4, -4, -4);
        option.backgroundColor = m_background;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

} // namespace frame
