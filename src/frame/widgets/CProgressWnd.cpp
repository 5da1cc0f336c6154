/*
 * Drives a progress popup. The constructor builds the label and bar; Create turns the widget into
 * a top-most tool window, colours, lays out, places and shows it; DestroyWindow, also run by the
 * destructor, saves its position and hides it. SetText, SetRange and SetPos update it while the
 * work runs. The close box and, while enabled, Esc go to Cancel, which hides the window, hands
 * focus back to the owner and emits cancelled once. m_cancelled stays set for the caller to poll,
 * and a later SetPos shows the window again.
 */
#include "frame/widgets/CProgressWnd.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "common/ShiftJis.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/ThemedButtonLook.h"
#include "platform/Profile.h"

namespace frame {
namespace {

constexpr int kWindowWidth = 390;
constexpr int kMargin = 10;
constexpr int kBarLeft = 20;
constexpr int kBarHeight = 15;

// True when a saved top-left corner lies on a screen of this desktop.
bool IsOnScreen(int x, int y) {
    // Only the top-left corner is checked; negative values, including the -1 default of a missing
    // key, are rejected before Qt is asked.
    return x >= 0 && y >= 0 && QGuiApplication::screenAt(QPoint(x, y)) != nullptr;
}

} // namespace

CProgressWnd::CProgressWnd(platform::Profile* profile)
    : QWidget(nullptr), m_profile(profile), m_text(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setObjectName("progressWindow");
    setWindowTitle(QStringLiteral("Progress"));
    m_text->setObjectName("progressText");
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_bar->setObjectName("progressBar");
    m_bar->setTextVisible(false);
    m_bar->setRange(m_lower, m_upper);
    m_bar->setValue(0);
}

CProgressWnd::~CProgressWnd() {
    DestroyWindow();
}

bool CProgressWnd::Create(QWidget* parent, const QString& caption, bool smooth) {
    // DestroyWindow clears m_created, so the window can be created again after it.
    if (m_created)
        return false;
    if (!parent)
        if (MainWindow* main = FindMainWindow())
            parent = &main->widget();
    // Setting window flags with the parent makes this a separate top-level tool window owned by
    // the parent rather than a child widget.
    setParent(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint);
    setWindowTitle(caption);
    setCursor(Qt::BusyCursor);
    const int style = CurrentColorStyle();
    ApplyDialogColors(this, style);
    // Qt's bars fill continuously, so a smooth bar looks no different.
    (void)smooth;
    QPalette barPalette = m_bar->palette();
    // A blue tint for any nonzero colour style, grey for style 0.
    barPalette.setColor(QPalette::Highlight, style != 0 ? QColor(163, 194, 245) : QColor(150, 150, 150));
    m_bar->setPalette(barPalette);
    LayoutControls();
    PlaceWindow(parent);
    m_created = true;
    setAttribute(Qt::WA_ShowWithoutActivating);
    show(); // on top through its window flags
    return true;
}

void CProgressWnd::LayoutControls() {
    // Example: with a line spacing of 15, the text takes 60 pixels for four lines, the bar's top
    // is 10+60+10=80 and the window is 80+15+20=115 pixels high.
    const int textHeight = QFontMetrics(m_text->font()).lineSpacing() * m_textLines;
    m_text->setGeometry(kMargin, kMargin, kWindowWidth - 2 * kMargin, textHeight);
    const int barTop = kMargin + textHeight + kMargin;
    m_bar->setGeometry(kBarLeft, barTop, kWindowWidth - 2 * kBarLeft, kBarHeight);
    setFixedSize(kWindowWidth, barTop + kBarHeight + 2 * kMargin);
}

void CProgressWnd::PlaceWindow(QWidget* parent) {
    if (m_savePosition && m_profile) {
        const int x = m_profile->GetInt(kProfileSection, "X", -1);
        const int y = m_profile->GetInt(kProfileSection, "Y", -1);
        // A position left on a screen that is gone or smaller now is not used.
        if (IsOnScreen(x, y)) {
            move(x, y);
            return;
        }
    }
    // Without a saved position, centres over the parent's frame when it is visible, else over the
    // primary screen's available area.
    QRect area;
    if (parent && parent->isVisible())
        area = parent->window()->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void CProgressWnd::SetRange(int lower, int upper, int step) {
    m_lower = lower;
    m_upper = upper;
    m_step = step;
    m_bar->setRange(lower, upper);
}

void CProgressWnd::SetText(const QString& text) {
    // The text goes through std::string for CopyCharsDbcs, with kMaxTextBytes + 1 passed as the
    // limit.
    m_text->setText(QString::fromStdString(common::CopyCharsDbcs(text.toStdString(), kMaxTextBytes + 1)));
}

QString CProgressWnd::text() const {
    return m_text->text();
}

int CProgressWnd::SetPos(int position) {
    // Only after Create: before it, or after DestroyWindow, a hidden window stays hidden.
    if (m_created && isHidden())
        show(); // without activation: a cancel hid it, the work goes on
    const int previous = m_position;
    m_position = position;
    m_bar->setValue(position);
    // Answers the last value passed in, which may lie outside the bar's range.
    return previous;
}

void CProgressWnd::SetEscCancels(bool on) {
    // The early return keeps the application-wide filter from being installed twice or removed
    // when absent.
    if (on == m_escCancels)
        return;
    m_escCancels = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool CProgressWnd::eventFilter(QObject* watched, QEvent* event) {
    // Esc is swallowed only before the first cancel; after that it passes on to its target.
    if (m_escCancels && !m_cancelled && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CProgressWnd::closeEvent(QCloseEvent* event) {
    // The close box asks to stop the operation; the window stays the caller's until it is done.
    event->ignore();
    Cancel();
}

void CProgressWnd::Cancel() {
    // Repeated cancels still hide the window and return the focus, but cancelled() is emitted on
    // the first only.
    const bool first = !m_cancelled;
    m_cancelled = true;
    hide();
    // The window the operation runs for takes the focus back.
    if (QWidget* owner = parentWidget()) {
        owner->window()->raise();
        owner->window()->activateWindow();
    }
    if (first)
        emit cancelled();
}

void CProgressWnd::DestroyWindow() {
    // Returns at once unless created, so the destructor does nothing more after an explicit
    // DestroyWindow.
    if (!m_created)
        return;
    m_created = false;
    if (m_savePosition && m_profile) {
        // The frame's top-left corner, which move() takes back at the next start.
        m_profile->WriteInt(kProfileSection, "X", QWidget::pos().x());
        m_profile->WriteInt(kProfileSection, "Y", QWidget::pos().y());
        m_profile->Sync();
    }
    hide();
}

} // namespace frame
