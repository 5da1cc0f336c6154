/*
 * Adapts a QWebEngineView to the WebTabPage interface by forwarding its signals and calls. The
 * view is held through a QPointer, so each method checks it and returns an empty value or does
 * nothing once the view has been destroyed. Script results arrive later through a callback that is
 * guarded in the same way against this adapter's own destruction.
 */
#include "reading/WebTabPage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace reading {

WebEngineTabPage::WebEngineTabPage(QWebEngineView* view) : WebTabPage(view), m_view(view) {
    // Signal-to-signal connections pass the view's signals on unchanged to listeners of the
    // abstract page.
    connect(view, &QWebEngineView::urlChanged, this, &WebTabPage::urlChanged);
    connect(view, &QWebEngineView::loadFinished, this, &WebTabPage::loadFinished);
    connect(view, &QWebEngineView::iconChanged, this, &WebTabPage::iconChanged);
}

QUrl WebEngineTabPage::url() const {
    return m_view ? m_view->url() : QUrl();
}

QString WebEngineTabPage::title() const {
    return m_view ? m_view->title() : QString();
}

QIcon WebEngineTabPage::icon() const {
    return m_view ? m_view->icon() : QIcon();
}

QUrl WebEngineTabPage::iconUrl() const {
    return m_view ? m_view->iconUrl() : QUrl();
}

void WebEngineTabPage::setIconsWanted(bool wanted) {
    // Sets the attribute on this page's own settings, so only this tab is affected.
    if (m_view)
        m_view->page()->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, wanted);
}

void WebEngineTabPage::runScript(const QString& script, std::function<void(const QVariant& result)> done) {
    if (!m_view)
        return;
    // The page's scripts cannot see or replace what this script defines in its own world.
    QPointer<WebEngineTabPage> self(this);
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [self, done = std::move(done)](const QVariant& result) {
                                      // The callback may run after this object is gone; the
                                      // QPointer is null then, and done is skipped.
                                      if (self && done)
                                          done(result);
                                  });
}

void WebEngineTabPage::sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    if (!m_view)
        return;
    // The engine takes key events at the widget it renders into, which exists once a page loaded.
    QWidget* target = m_view->focusProxy() ? m_view->focusProxy() : m_view.data();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    // Press and release are both sent synchronously, so the page sees a whole keystroke before
    // this returns.
    QCoreApplication::sendEvent(target, &release);
}

void WebEngineTabPage::focusView() {
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

void WebEngineTabPage::load(const QUrl& url) {
    if (m_view)
        m_view->load(url);
}

} // namespace reading
