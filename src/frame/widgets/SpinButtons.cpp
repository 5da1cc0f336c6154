/*
 * Pairs two auto-repeating arrow buttons with a line edit so that a click, or an Up or Down key
 * pressed in the edit, steps the number shown there by one. The value lives only in the edit's
 * text: value() parses it and clamps it to the range, and SetValue writes the clamped number back
 * and signals only when the text changes.
 */
#include "frame/widgets/SpinButtons.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace frame {

SpinButtons::SpinButtons(QWidget* parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this)) {
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setAutoRepeat(true);
    m_down->setAutoRepeat(true);
    m_up->setAccessibleName(QStringLiteral("増やす"));
    m_down->setAccessibleName(QStringLiteral("減らす"));
    connect(m_up, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

// The key filter moves with the buddy, so only the current edit's arrow keys step the value.
void SpinButtons::SetBuddy(QLineEdit* buddy) {
    if (m_buddy)
        m_buddy->removeEventFilter(this);
    m_buddy = buddy;
    if (m_buddy)
        m_buddy->installEventFilter(this);
}

void SpinButtons::SetRange(int minimum, int maximum) {
    // Reversed bounds are swapped, e.g. SetRange(10, 0) gives 0..10, which keeps std::clamp's
    // low-not-above-high precondition.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
}

int SpinButtons::value() const {
    bool ok = false;
    const int number = m_buddy ? m_buddy->text().toInt(&ok) : 0;
    // Text that is not an integer, such as an empty field, gives the minimum; "150" in a range of
    // 0..100 gives 100.
    return ok ? std::clamp(number, m_minimum, m_maximum) : m_minimum;
}

void SpinButtons::SetValue(int value) {
    const int clamped = std::clamp(value, m_minimum, m_maximum);
    // Without a buddy there is no text to compare, so every call signals.
    const bool changed = !m_buddy || m_buddy->text() != QString::number(clamped);
    if (m_buddy)
        m_buddy->setText(QString::number(clamped));
    if (changed)
        emit valueChanged(clamped);
}

void SpinButtons::StepBy(int steps) {
    // At a maximum of 100, a step up asks for 101, which is clamped back to 100; the text is
    // unchanged, so no signal goes out.
    if (isEnabled())
        SetValue(value() + steps);
}

bool SpinButtons::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key stops the edit from also handling it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinButtons::resizeEvent(QResizeEvent*) {
    // An odd height gives the lower button the extra pixel, e.g. 21 splits into 10 and 11.
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

} // namespace frame
