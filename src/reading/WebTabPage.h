#pragma once
// One web-mail tab's page and the set of tabs, as the site icons, the preloading and the page
// input use them. The tabs' view supplies the set; `WebEngineTabPage` adapts a tab's
// QWebEngineView, and tests put pages of their own in its place.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWebEngineView;

namespace reading {

class WebTabPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The address the page shows now (after redirects); empty before its first load.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    // The site icon the engine fetched for the page shown (over the page's own scheme and
    // connection), and where from; a null icon while it has none.
    virtual QIcon icon() const = 0;
    virtual QUrl iconUrl() const = 0;
    // Whether the engine asks for the site icon of the addresses the page loads from now on.
    virtual void setIconsWanted(bool wanted) = 0;
    // Runs script in the page's main frame, in a world apart from the page's own scripts;
    // `done` gets the result on the window's thread, and is not called when the page went first.
    virtual void runScript(const QString& script, std::function<void(const QVariant& result)> done) = 0;
    // A key press and its release sent to this page's view alone, never to the desktop.
    virtual void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) = 0;
    // Gives the page's view the keyboard focus within its window.
    virtual void focusView() = 0;
    virtual void load(const QUrl& url) = 0;

signals:
    // The page committed to a new address (also after a redirect), before its content loads.
    void urlChanged(const QUrl& url);
    void loadFinished(bool ok);
    // The engine has another icon for the page (null: none any more).
    void iconChanged(const QIcon& icon);
};

// The tabs of the web-mail view, position 0 the home tab.
class WebTabSet {
public:
    virtual ~WebTabSet() = default;
    // The number of tabs, the home tab included.
    virtual int tabCount() const = 0;
    // The selected position; -1 when none.
    virtual int selectedTab() const = 0;
    // The tab's page; null while its browser was never made.
    virtual WebTabPage* page(int position) = 0;
    // The tab's page, its browser made when missing (as showing it would, without loading).
    virtual WebTabPage* makePage(int position) = 0;
    // The address a tab opens: the home address for 0, else its history entry's.
    virtual QUrl tabUrl(int position) const = 0;
    // Shows an icon on the tab (a null icon: the tab's own image again).
    virtual void setTabIcon(int position, const QIcon& icon) = 0;
};

// A tab's page over the view that shows it; it goes with the view.
class WebEngineTabPage : public WebTabPage {
    Q_OBJECT
public:
    explicit WebEngineTabPage(QWebEngineView* view);

    QUrl url() const override;
    QString title() const override;
    QIcon icon() const override;
    QUrl iconUrl() const override;
    void setIconsWanted(bool wanted) override;
    void runScript(const QString& script, std::function<void(const QVariant& result)> done) override;
    void sendKey(int key, Qt::KeyboardModifiers modifiers, const QString& text) override;
    void focusView() override;
    void load(const QUrl& url) override;

    QWebEngineView* view() const { return m_view; }

private:
    QPointer<QWebEngineView> m_view;
};

} // namespace reading
