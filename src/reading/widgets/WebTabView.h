#pragma once
// The browser of one web-mail tab: a page of the web-mail profile (persistent, in the data folder,
// so sign-ins travel with it), script on, script messages silent, certificate errors refused and
// reported, permission requests refused.

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <filesystem>
#include <functional>

#include "reading/widgets/WebTabPage.h"

class QWebEngineProfile;

namespace reading {

// The web-mail profile of a data folder ("WebMail" in it), made on first use and kept for the run;
// the mail view keeps its own locked-down profile.
QWebEngineProfile* WebMailProfile(const std::filesystem::path& dataFolder);

// A page that shows nothing of script errors and refuses every certificate error.
class WebTabEnginePage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebTabEnginePage(QWebEngineProfile* profile, QObject* parent = nullptr);

signals:
    // A certificate error was refused: the address and the engine's description.
    void certificateRefused(const QUrl& url, const QString& description);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

class WebTabView : public IWebTabPage {
    Q_OBJECT
public:
    WebTabView(QWebEngineProfile* profile, int position, QWidget* viewParent);
    ~WebTabView() override;

    int position() const override { return m_position; }
    void setPosition(int position) { m_position = position; }
    QUrl url() const override;
    // The page's title; the unreachable-server title after a load that failed.
    QString title() const override;
    void RunScript(const QString& script, std::function<void(const QVariant&)> done = {}) override;
    QWidget* view() const override;
    QIcon icon() const override;
    QUrl iconUrl() const override;
    void Navigate(const QUrl& url) override;

    QWebEngineView* engineView() const { return m_view; }
    bool lastLoadFailed() const { return m_failed; }

signals:
    void loadStarted();
    // The page's title changed (a script's, or a page that changes without a load).
    void pageChanged();
    void navigationChanged(bool canGoBack, bool canGoForward);
    void linkHovered(const QString& url);
    void certificateRefused(const QUrl& url, const QString& description);

private:
    QPointer<QWebEngineView> m_view; // a child of the strip's page stack, which may go first
    int m_position;
    bool m_failed = false;
};

} // namespace reading
