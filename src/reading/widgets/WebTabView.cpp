/*
 * Builds the browser behind one web-mail tab. WebMailProfile keeps one shared profile per data
 * folder, storing cookies and cache under its "WebMail" subfolder and applying the restricted
 * settings. WebTabEnginePage refuses every certificate error and every feature permission request.
 * WebTabView owns a QWebEngineView with that page and turns the page's signals into its own,
 * including the back/forward state. It also remembers whether the last load failed, so its title
 * can report that.
 */
#include "reading/widgets/WebTabView.h"

#include <QAction>
#include <QWebEngineCertificateError>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>

#include "reading/WebTabModel.h"

namespace reading {

namespace {

// What the web-mail profile leaves off: nothing is fetched beyond what a page asks for (no link
// prefetching, no link auditing pings, no spelling service), no plugins, no screen capture, and
// local pages reach nothing remote.
void ApplyWebMailSettings(QWebEngineSettings* settings) {
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // WebRTC is limited to public interfaces, so pages do not learn local network addresses
    // through it.
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, true);
}

} // namespace

// The profile is cached in statics. A call with the same folder returns it; a different folder (A,
// then B) makes a new profile under B/WebMail, and going back to A makes yet another. The earlier
// profile is not deleted.
QWebEngineProfile* WebMailProfile(const std::filesystem::path& dataFolder) {
    static QPointer<QWebEngineProfile> profile;
    static std::filesystem::path folder;
    if (profile && folder == dataFolder)
        return profile;
    folder = dataFolder;
    const QString storage = QString::fromStdString((dataFolder / "WebMail").string());
    // The application object owns the profile, so it outlives every page and view made on it.
    profile = new QWebEngineProfile(QStringLiteral("WebMail"), QCoreApplication::instance());
    profile->setPersistentStoragePath(storage);
    profile->setCachePath(storage + QStringLiteral("/Cache"));
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->setSpellCheckEnabled(false);
    ApplyWebMailSettings(profile->settings());
    return profile;
}

WebTabEnginePage::WebTabEnginePage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // The load is refused first, then the address and reason are passed on as certificateRefused
    // for the tab to report.
    connect(this, &QWebEnginePage::certificateError, this, [this](QWebEngineCertificateError error) {
        error.rejectCertificate();
        emit certificateRefused(error.url(), error.description());
    });
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                // Every request (camera, location, notifications and the like) is denied without
                // asking the user.
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

WebTabView::WebTabView(QWebEngineProfile* profile, int position, QWidget* viewParent)
    : m_view(new QWebEngineView(viewParent)), m_position(position) {
    // The page is a child of the view, so it is destroyed with the view.
    auto* page = new WebTabEnginePage(profile, m_view);
    m_view->setPage(page);
    m_view->setAccessibleName(QStringLiteral("Webメールのページ"));
    // The engine's own menu is English and reaches past the program (save page, page source).
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // Clearing the flag on each start means the engine's title is shown again once a new load
        // begins after a failure.
        m_failed = false;
        emit loadStarted();
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_failed = !ok;
        emit loadFinished(ok);
    });
    // A new address comes before its page's title: only the title tells of a changed page.
    connect(page, &QWebEnginePage::titleChanged, this, &WebTabView::pageChanged);
    connect(page, &QWebEnginePage::iconChanged, this, &IWebTabPage::iconChanged);
    connect(page, &QWebEnginePage::iconUrlChanged, this, &IWebTabPage::iconUrlChanged);
    connect(page, &QWebEnginePage::linkHovered, this, &WebTabView::linkHovered);
    connect(page, &WebTabEnginePage::certificateRefused, this, &WebTabView::certificateRefused);
    // Both states are sent whenever either action changes, so a listener always gets the full
    // pair.
    auto navigation = [this, page] {
        emit navigationChanged(page->action(QWebEnginePage::Back)->isEnabled(),
                               page->action(QWebEnginePage::Forward)->isEnabled());
    };
    connect(page->action(QWebEnginePage::Back), &QAction::changed, this, navigation);
    connect(page->action(QWebEnginePage::Forward), &QAction::changed, this, navigation);
}

WebTabView::~WebTabView() {
    // The view is deleted explicitly because viewParent would otherwise keep it after the tab is
    // gone.
    delete m_view.data();
}

QUrl WebTabView::url() const {
    return m_view->url();
}

QString WebTabView::title() const {
    // After a failed load, the fixed not-found title replaces whatever the engine reports.
    if (m_failed)
        return QString::fromUtf8(kServerNotFoundTitle.data(), static_cast<int>(kServerNotFoundTitle.size()));
    return m_view->title();
}

void WebTabView::RunScript(const QString& script, std::function<void(const QVariant&)> done) {
    // The guarded pointer drops the result if the tab is destroyed before the script answers.
    // ApplicationWorld keeps the script's variables apart from the page's own scripts.
    QPointer<WebTabView> self(this);
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                  [self, done = std::move(done)](const QVariant& result) {
                                      if (self && done)
                                          done(result);
                                  });
}

QWidget* WebTabView::view() const {
    return m_view;
}

QIcon WebTabView::icon() const {
    return m_view->icon();
}

QUrl WebTabView::iconUrl() const {
    return m_view->iconUrl();
}

void WebTabView::Navigate(const QUrl& url) {
    m_view->setUrl(url);
}

} // namespace reading
