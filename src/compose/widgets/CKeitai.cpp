/*
 * Shows a mail the way a phone screen would: the sender's name (or the address when no name is
 * given), the subject and the body sit in read-only, unfocusable dark fields placed by hand. Two
 * arrow buttons scroll the body one step per click and repeat, faster with each tick, while held.
 * The wheel over the body scrolls one step per turn, and Return or Enter closes the dialog. The
 * window rectangle is shared with the caller through a StoredRect: it is read when the dialog is
 * built, updated by the user's own moves and resizes, and written back when the dialog closes.
 */
#include "compose/widgets/CKeitai.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace compose {
namespace {

// The size the window takes when no usable rectangle was remembered.
constexpr QSize kDefaultSize(227, 350);
// A remembered rectangle must be larger than this both ways.
constexpr int kMinimumRememberedSide = 100;

// A page button's picture: a small triangle pointing up or down.
QIcon ArrowIcon(bool down) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 40, 40));
    const QPolygonF triangle = down ? QPolygonF({QPointF(2, 4), QPointF(14, 4), QPointF(8, 12)})
                                    : QPolygonF({QPointF(2, 12), QPointF(14, 12), QPointF(8, 4)});
    painter.drawPolygon(triangle);
    return QIcon(pixmap);
}

// The corner picture: a phone's outline.
QPixmap PhonePicture() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(60, 60, 60));
    painter.drawRoundedRect(QRectF(4.5, 1.5, 7, 13), 1.5, 1.5);
    painter.drawLine(QPointF(6, 12), QPointF(10, 12));
    return pixmap;
}

void DarkScreen(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, QColor(60, 60, 60));
    palette.setColor(QPalette::Text, QColor(255, 255, 255));
    widget->setPalette(palette);
}

} // namespace

CKeitai::CKeitai(const KeitaiMail& mail, common::StoredRect* saved, QWidget* parent)
    : QDialog(parent), m_saved(saved) {
    setWindowTitle(QStringLiteral("携帯プレビュー"));
    setSizeGripEnabled(false);
    m_fromLabel = new QLabel(QStringLiteral("From"), this);
    m_subjLabel = new QLabel(QStringLiteral("Subj"), this);
    m_sender = new QLineEdit(this);
    m_subject = new QLineEdit(this);
    m_body = new QPlainTextEdit(this);
    m_down = new QPushButton(this);
    m_up = new QPushButton(this);
    m_icon = new QLabel(this);
    m_icon->setPixmap(PhonePicture());
    m_icon->setAccessibleName(QStringLiteral("携帯"));

    m_sender->setAccessibleName(QStringLiteral("From"));
    m_subject->setAccessibleName(QStringLiteral("Subj"));
    m_body->setAccessibleName(QStringLiteral("本文"));
    for (QLineEdit* field : {m_sender, m_subject}) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
        DarkScreen(field);
    }
    m_body->setReadOnly(true);
    m_body->setFocusPolicy(Qt::NoFocus);
    // Long words break at the last character that fits, as on a phone.
    m_body->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_body->setWordWrapMode(QTextOption::WrapAnywhere);
    DarkScreen(m_body);

    m_subject->setText(QString::fromStdString(mail.subject));
    m_sender->setText(QString::fromStdString(mail.senderName.empty() ? mail.sender : mail.senderName));
    m_body->setPlainText(QString::fromStdString(mail.body));
    // Shows the start of long sender and subject text rather than its end.
    m_subject->setCursorPosition(0);
    m_sender->setCursorPosition(0);

    m_down->setIcon(ArrowIcon(true));
    m_up->setIcon(ArrowIcon(false));
    m_down->setToolTip(QStringLiteral("1行下へ"));
    m_up->setToolTip(QStringLiteral("1行上へ"));
    m_down->setAccessibleName(m_down->toolTip());
    m_up->setAccessibleName(m_up->toolTip());
    for (QPushButton* button : {m_down, m_up}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        // The filter sees presses and releases on the buttons, which start and stop the repeat.
        button->installEventFilter(this);
    }
    connect(m_down, &QPushButton::clicked, this, &CKeitai::LineDown);
    connect(m_up, &QPushButton::clicked, this, &CKeitai::LineUp);
    m_repeat.setSingleShot(true);
    connect(&m_repeat, &QTimer::timeout, this, &CKeitai::OnRepeat);
    m_body->viewport()->installEventFilter(this);

    resize(kDefaultSize);
    if (m_saved) {
        const common::StoredRect& r = *m_saved;
        // The stored rectangle holds left, top, right and bottom: {10, 20, 250, 400} gives a 240
        // by 380 window at (10, 20), while one only 80 wide is ignored and the default size is
        // kept.
        const int width = r[2] - r[0];
        const int height = r[3] - r[1];
        if (width > kMinimumRememberedSide && height > kMinimumRememberedSide) {
            resize(width, height);
            move(r[0], r[1]);
        }
        // Kept even when too small, so closing without moving or sizing writes the same rectangle
        // back.
        m_rect = r;
    }
    Layout();
}

CKeitai::~CKeitai() = default;

void CKeitai::Layout() {
    // Every child is placed in pixels from the window's size. At the default 227 by 350, the body
    // is 219 by 260 and the buttons sit 32 pixels above the bottom edge.
    const int w = width();
    const int h = height();
    m_fromLabel->setGeometry(3, 2, 33, 20);
    m_sender->setGeometry(36, 2, w - 40, 22);
    m_subjLabel->setGeometry(3, 26, 33, 20);
    m_subject->setGeometry(36, 26, w - 40, 22);
    m_body->setGeometry(4, 52, w - 8, h - 90);
    m_down->setGeometry(4, h - 32, 50, 30);
    m_up->setGeometry(55, h - 32, 50, 30);
    m_icon->setGeometry(w - 18, h - 18, 32, 32);
}

void CKeitai::Scroll(int lines) {
    QScrollBar* bar = m_body->verticalScrollBar();
    // setValue clamps to the bar's range, so scrolling past either end changes nothing.
    bar->setValue(bar->value() + lines);
}

void CKeitai::LineDown() {
    // This is also the click handler, so a plain click stops any repeat and scrolls once. OnRepeat
    // calls these too and then restores the direction they clear.
    m_repeat.stop();
    m_direction = 0;
    Scroll(1);
}

void CKeitai::LineUp() {
    m_repeat.stop();
    m_direction = 0;
    Scroll(-1);
}

void CKeitai::StartRepeat(int direction) {
    m_period = kFirstRepeatMs;
    m_direction = direction;
    m_repeat.start(m_period);
}

void CKeitai::StopRepeat() {
    m_repeat.stop();
    m_direction = 0;
}

void CKeitai::OnRepeat() {
    // Direction 1 scrolls down and 2 scrolls up; 0 means stopped and ends the chain. Each tick
    // shortens the period by kRepeatStepMs, down to kFastestRepeatMs, so holding a button speeds
    // up.
    const int direction = m_direction;
    if (direction == 1)
        LineDown();
    else if (direction == 2)
        LineUp();
    else
        return;
    m_direction = direction;
    m_period = std::max(kFastestRepeatMs, m_period - kRepeatStepMs);
    m_repeat.start(m_period);
}

bool CKeitai::eventFilter(QObject* watched, QEvent* event) {
    // A left press starts the repeat. The events still go on to the button, so on release
    // StopRepeat runs first and then clicked scrolls once more.
    if ((watched == m_down || watched == m_up) && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StartRepeat(watched == m_down ? 1 : 2);
    } else if ((watched == m_down || watched == m_up) && event->type() == QEvent::MouseButtonRelease) {
        StopRepeat();
    } else if (watched == m_body->viewport() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CKeitai::wheelEvent(QWheelEvent* event) {
    // A turn toward the user goes one line up, a turn away one line down.
    if (event->angleDelta().y() < 0)
        LineUp();
    else
        LineDown();
    // Any delta that is not negative, including a purely horizontal turn, scrolls down.
    event->accept();
}

void CKeitai::keyPressEvent(QKeyEvent* event) {
    // Return and Enter close the dialog with accept.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CKeitai::RememberRect(const QEvent* event) {
    // Only the user's own moving and sizing (events from the window system) is remembered.
    if (!event->spontaneous() || !isVisible())
        return;
    const QRect frame = geometry();
    // Stored as left, top, right and bottom, the same order the constructor reads.
    m_rect = {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void CKeitai::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The children are placed by hand, so every resize lays them out again.
    Layout();
    RememberRect(event);
}

void CKeitai::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    RememberRect(event);
}

void CKeitai::done(int result) {
    // Stops the timer so no repeat fires after closing; the rectangle is written back whether the
    // dialog was accepted or rejected.
    StopRepeat();
    if (m_saved)
        *m_saved = m_rect;
    QDialog::done(result);
}

} // namespace compose
