/*
 * Stacks a hidden find bar over a mail view, and can mark a search hit's word once a later page
 * has loaded. MarkOnNextPage stores a pending mark and ShowPage flags it as asked for. The view's
 * loadFinished handler applies only a flagged mark, so a load already under way when the mark was
 * asked for never takes it. Applying reads the page's plain text to count the word's places before
 * the hit. StepMark then chains that many finds plus one, each started from the previous one's
 * callback.
 */
#include "reading/widgets/ContentView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

#include "store/SearchHitMark.h"

namespace reading {

namespace {

// Auto-default is off so that, inside a dialog such as a viewer window, focusing one of these
// buttons never makes it the default button that Return presses; Return in the field goes to
// returnPressed instead.
QPushButton* MakeButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setAccessibleName(caption);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// The find field is built with the bar as its parent; this relies on the header declaring
// m_findBar before m_findText, since members are initialised in declaration order.
ContentView::ContentView(LinkOpener openLink, QWidget* parent)
    : QWidget(parent), m_view(new MailView(std::move(openLink), this)), m_findBar(new QWidget(this)),
      m_findText(new QLineEdit(m_findBar)) {
    setObjectName("contentView");
    m_view->setObjectName("contentMailView");
    m_view->setAccessibleName(QStringLiteral("メールの内容"));
    m_findBar->setObjectName("findBar");
    m_findBar->setAccessibleName(QStringLiteral("メール内検索"));
    m_findText->setObjectName("findText");
    m_findText->setAccessibleName(QStringLiteral("検索する文字列"));
    auto* previous = MakeButton(QStringLiteral("前を検索"), m_findBar);
    auto* next = MakeButton(QStringLiteral("次を検索"), m_findBar);
    auto* close = MakeButton(QStringLiteral("閉じる"), m_findBar);
    auto* bar = new QHBoxLayout(m_findBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->addWidget(m_findText, 1);
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addWidget(close);
    m_findBar->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_findBar);
    layout->addWidget(m_view, 1);

    connect(m_findText, &QLineEdit::textChanged, this, [this] { FindNext(); });
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { FindNext(); });
    connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { FindNext(true); });
    connect(close, &QPushButton::clicked, m_findBar, [this] {
        // Finding an empty string clears the engine's marking before the bar hides.
        m_view->page()->findText(QString());
        m_findBar->hide();
    });
    m_findText->installEventFilter(this);
    // The pending mark is copied and cleared before it is applied, so a later load, such as a link
    // the user follows, never marks it again.
    connect(m_view->page(), &QWebEnginePage::loadFinished, this, [this](bool) {
        if (m_mark && m_mark->pageAsked) {
            const PendingMark mark = *m_mark;
            m_mark.reset();
            ApplyMark(mark);
        }
        emit loadFinished(m_view->page()->url());
    });
}

void ContentView::ShowPage(const std::filesystem::path& page) {
    if (m_mark)
        m_mark->pageAsked = true;
    m_view->ShowPage(page);
}

void ContentView::MarkOnNextPage(const std::string& text, const std::string& lineStart, bool caseSensitive) {
    // pageAsked starts false: only a ShowPage after this call arms the mark.
    m_mark = PendingMark{text, lineStart, caseSensitive, false};
}

void ContentView::ApplyMark(const PendingMark& mark) {
    const QWebEnginePage::FindFlags flags =
        mark.caseSensitive ? QWebEnginePage::FindCaseSensitively : QWebEnginePage::FindFlags();
    // The page's text tells which place of the word is the hit's; the page runs no script for it.
    QPointer<ContentView> self(this);
    m_view->page()->toPlainText([self, mark, flags](const QString& pageText) {
        if (!self)
            return;
        const store::HitMark place{mark.text, mark.lineStart};
        // skipped counts the word's places before the hit, so the find runs skipped + 1 times; for
        // a hit at the word's third place, skipped is 2 and three finds run.
        const int skipped = store::MarkPlaceInPage(pageText.toStdString(), place, mark.caseSensitive);
        self->StepMark(QString::fromStdString(mark.text), flags, skipped + 1);
    });
}

void ContentView::StepMark(const QString& text, QWebEnginePage::FindFlags flags, int times) {
    QPointer<ContentView> self(this);
    // Each find steps the current match one place on, and the next find starts only from this
    // callback, so finds never overlap; with no matches the chain stops and reports at once.
    m_view->page()->findText(text, flags, [self, text, flags, times](const QWebEngineFindTextResult& result) {
        if (!self)
            return;
        if (times > 1 && result.numberOfMatches() > 0)
            self->StepMark(text, flags, times - 1);
        else
            emit self->hitMarked(result.numberOfMatches(), result.activeMatch());
    });
}

QUrl ContentView::address() const {
    return m_view->page()->url();
}

void ContentView::OpenFindBar() {
    m_findBar->show();
    m_findText->setFocus(Qt::ShortcutFocusReason);
    m_findText->selectAll();
}

void ContentView::FindNext(bool backward) {
    m_view->page()->findText(m_findText->text(),
                             backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    // Escape in the find field closes the bar, not the window around it.
    if (watched == m_findText && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Accepting the ShortcutOverride keeps a window shortcut for Escape, such as
        // CloseOnEscape's, from firing, so the key then arrives here as a KeyPress.
        event->accept();
        return true;
    }
    if (watched == m_findText && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_view->page()->findText(QString());
        m_findBar->hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace reading
