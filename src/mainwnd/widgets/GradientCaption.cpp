/*
 * Draws the label itself: a left-to-right gradient between two colours fills the whole label, with
 * the text in white on top, left-aligned and vertically centred. SetColors swaps the colours and
 * asks for a repaint.
 */
#include "mainwnd/widgets/GradientCaption.h"

#include <QLinearGradient>
#include <QPainter>

namespace mainwnd {

// Until SetColors is called, the gradient runs from light grey to a darker grey.
GradientCaption::GradientCaption(const QString& text, QWidget* parent)
    : QLabel(text, parent), m_start(Qt::lightGray), m_end(QColor(100, 100, 100)) {}

void GradientCaption::SetColors(const QColor& start, const QColor& end) {
    m_start = start;
    m_end = end;
    update();
}

void GradientCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter.fillRect(rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect().adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

} // namespace mainwnd
