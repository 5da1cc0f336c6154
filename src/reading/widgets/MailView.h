#pragma once
// The safe mail view: a browser view for mail pages that runs no script, loads nothing but local
// files and inline data, and hands every link the user follows to the caller instead of
// navigating.

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <filesystem>
#include <functional>

class QWebEngineProfile;
class QWebEngineSettings;

namespace reading {

// Opens a link the user followed outside the view (the desktop's browser, a mail window ...).
using LinkOpener = std::function<void(const QUrl&)>;

// True when a mail view may make this request: data: always; file: only for a file: page (or
// the file: page itself); nothing else, so no http, https, ftp or ws request ever leaves.
bool IsAllowedMailViewRequest(const QUrl& request, const QUrl& firstParty);

// Blocks every request IsAllowedMailViewRequest refuses.
class MailRequestInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

// Script, plugins, remote access from local pages, storage and the other active features off.
void ApplyMailViewSettings(QWebEngineSettings* settings);

// A profile for mail views: off the record (no cookies, cache or storage on disk), with the
// request interceptor, downloads refused.
QWebEngineProfile* CreateMailViewProfile(QObject* parent);
// The one such profile of the process, made on first use and kept until the application ends.
QWebEngineProfile* SharedMailViewProfile();

// A page for mail: the settings above, link clicks and new-window requests go to the opener,
// permission requests are refused; only the program's own loads of file: and data: pages
// navigate.
class MailViewPage : public QWebEnginePage {
    Q_OBJECT
public:
    MailViewPage(QWebEngineProfile* profile, LinkOpener openLink, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    LinkOpener m_openLink;
};

// The view the content pane, viewers and printing show mail pages in.
class MailView : public QWebEngineView {
    Q_OBJECT
public:
    explicit MailView(LinkOpener openLink, QWidget* parent = nullptr);

    // Shows the page file written by the page builders.
    void ShowPage(const std::filesystem::path& page);
    MailViewPage* mailPage() const { return m_page; }

private:
    MailViewPage* m_page;
};

} // namespace reading
