/*
 * Paints a separator made of an etched four-pixel band and an optional caption. paintEvent picks
 * the band's direction from the widget's shape. For a horizontal band it fills the caption's
 * bounding box with the dialog colour and draws the padded text over it, so the line looks broken
 * under the caption. The text, alignment and prefix setting are only stored by their setters and
 * used at paint time.
 */
#include "frame/widgets/CSeparator.h"

#include <QPainter>

#include "frame/widgets/ThemedButtonLook.h"

namespace frame {
namespace {

constexpr int kLineThickness = 4;

// The etched edge of a rectangle: a sunken outer edge (shadow top and left, highlight bottom and
// right) around a raised inner one (highlight top and left, shadow bottom and right).
void DrawEtchedRect(QPainter& painter, const QRect& r, const QColor& shadow, const QColor& highlight) {
    // Each call draws the top and left edges in the first colour and the bottom and right edges in
    // the second.
    auto edge = [&](const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
    };
    edge(r, shadow, highlight);
    edge(r.adjusted(1, 1, -1, -1), highlight, shadow);
}

} // namespace

CSeparator::CSeparator(QWidget* parent) : CSeparator(QString(), parent) {}

CSeparator::CSeparator(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    setObjectName("separator");
}

void CSeparator::SetText(const QString& text) {
    m_text = text;
    update();
}

void CSeparator::SetTextAlignment(Qt::Alignment alignment) {
    // Vertical bits are dropped, since paintEvent always centres the caption vertically.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void CSeparator::SetNoPrefix(bool on) {
    m_noPrefix = on;
    update();
}

QString CSeparator::PaddedText() const {
    const QString blanks = QStringLiteral("  ");
    // Centre is tested first, so an alignment holding both AlignHCenter and AlignRight pads both
    // sides.
    if (m_alignment & Qt::AlignHCenter)
        return blanks + m_text + blanks;
    if (m_alignment & Qt::AlignRight)
        return blanks + m_text;
    return m_text + blanks;
}

void CSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor highlight = palette().color(QPalette::Light);
    if (height() > width()) {
        // Example: in a widget 20 wide, the band runs from x=8 for 4 pixels; no caption is drawn
        // on a vertical band.
        DrawEtchedRect(painter, QRect(width() / 2 - kLineThickness / 2, 0, kLineThickness, height()), shadow,
                       highlight);
        return;
    }
    DrawEtchedRect(painter, QRect(0, height() / 2 - kLineThickness / 2, width(), kLineThickness), shadow,
                   highlight);
    if (m_text.isEmpty())
        return;

    int flags = Qt::AlignVCenter | Qt::TextSingleLine | (m_alignment & Qt::AlignHorizontal_Mask);
    // An alignment with no horizontal bits falls back to left.
    if (!(m_alignment & Qt::AlignHorizontal_Mask))
        flags |= Qt::AlignLeft;
    if (!m_noPrefix)
        flags |= Qt::TextShowMnemonic;
    painter.setFont(font());
    const QString padded = PaddedText();
    // The caption covers the line on an opaque background of the dialog colour.
    const QRect textRect = painter.fontMetrics().boundingRect(rect(), flags, padded);
    painter.fillRect(textRect, DialogBackColor(CurrentColorStyle()));
    // The caption is drawn in black whatever the palette.
    painter.setPen(Qt::black);
    painter.drawText(rect(), flags, padded);
}

} // namespace frame
