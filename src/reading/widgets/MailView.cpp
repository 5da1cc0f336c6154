/*
 * Builds the web view that shows mail pages and locks down what it may load or do. One
 * off-the-record profile per process carries an interceptor that blocks every request except data:
 * and file: ones from file: pages, and it cancels downloads. The same attribute settings go onto
 * that profile and onto each MailViewPage. The page refuses permission and full-screen requests
 * and hands link clicks and new-window requests to its LinkOpener. It navigates only for local
 * main-frame loads. MailView ties a page to the shared profile and loads page files as file: URLs.
 */
#include "reading/widgets/MailView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>

namespace reading {

// For example, a file: image on a file: page passes, as does the first load of a file: page whose
// first party is still empty. A file: request from a data: page is blocked, and any https request
// is blocked.
bool IsAllowedMailViewRequest(const QUrl& request, const QUrl& firstParty) {
    const QString scheme = request.scheme().toLower();
    if (scheme == QLatin1String("data"))
        return true;
    if (scheme == QLatin1String("file")) {
        const QString pageScheme = firstParty.scheme().toLower();
        return pageScheme.isEmpty() || pageScheme == QLatin1String("file");
    }
    return false;
}

void MailRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (!IsAllowedMailViewRequest(info.requestUrl(), info.firstPartyUrl()))
        info.block(true);
}

void ApplyMailViewSettings(QWebEngineSettings* settings) {
    using S = QWebEngineSettings;
    const S::WebAttribute off[] = {
        S::JavascriptEnabled,
        S::JavascriptCanOpenWindows,
        S::JavascriptCanAccessClipboard,
        S::JavascriptCanPaste,
        S::LocalContentCanAccessRemoteUrls,
        S::PluginsEnabled,
        S::LocalStorageEnabled,
        S::HyperlinkAuditingEnabled,
        S::FullScreenSupportEnabled,
        S::ScreenCaptureEnabled,
        S::WebGLEnabled,
        S::Accelerated2dCanvasEnabled,
        S::AutoLoadIconsForPage,
        S::TouchIconsEnabled,
        S::AllowRunningInsecureContent,
        S::AllowGeolocationOnInsecureOrigins,
        S::AllowWindowActivationFromJavaScript,
        S::DnsPrefetchEnabled,
        S::PdfViewerEnabled,
        S::NavigateOnDropEnabled,
        S::ErrorPageEnabled,
    };
    // Every listed attribute is switched off first; the lines that follow then switch on the few
    // the pages need.
    for (S::WebAttribute attribute : off)
        settings->setAttribute(attribute, false);
    // Inline images are saved parts, read from file: URLs by a file: page.
    settings->setAttribute(S::AutoLoadImages, true);
    settings->setAttribute(S::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(S::PlaybackRequiresUserGesture, true);
    settings->setAttribute(S::WebRTCPublicInterfacesOnly, true);
    // A link with a scheme the engine does not know is refused instead of being passed to the
    // system.
    settings->setUnknownUrlSchemePolicy(S::DisallowUnknownUrlSchemes);
}

QWebEngineProfile* CreateMailViewProfile(QObject* parent) {
    auto* profile = new QWebEngineProfile(parent); // no storage name: off the record
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    // The interceptor is a child of the profile, so it lives exactly as long as the profile.
    profile->setUrlRequestInterceptor(new MailRequestInterceptor(profile));
    ApplyMailViewSettings(profile->settings());
    // Every download request is cancelled, so nothing is saved to disk through the engine.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest* download) { download->cancel(); });
    return profile;
}

QWebEngineProfile* SharedMailViewProfile() {
    // The QPointer turns null once the application destroys the profile, and a later call then
    // makes a fresh one.
    static QPointer<QWebEngineProfile> profile;
    if (!profile)
        profile = CreateMailViewProfile(QCoreApplication::instance());
    return profile;
}

MailViewPage::MailViewPage(QWebEngineProfile* profile, LinkOpener openLink, QObject* parent)
    : QWebEnginePage(profile, parent), m_openLink(std::move(openLink)) {
    ApplyMailViewSettings(settings());
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                // Every feature request, such as camera or location, is answered as denied.
                setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
            });
    connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
    // A link with a target ("target=blank" of the attachment links) asks for a new window: the
    // address goes to the opener and no window is made.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
        if (m_openLink)
            m_openLink(request.requestedUrl());
    });
}

bool MailViewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // A clicked link never navigates the view. Only main-frame clicks reach the opener; clicks
    // inside frames are simply dropped.
    if (type == NavigationTypeLinkClicked) {
        if (m_openLink && isMainFrame)
            m_openLink(url);
        return false;
    }
    // The program's own loads: a page file or inline data in the main frame, nothing else (no
    // form posts, redirects or frames).
    const QString scheme = url.scheme().toLower();
    const bool local = scheme == QLatin1String("file") || scheme == QLatin1String("data") ||
                       url.toString() == QLatin1String("about:blank");
    // For example, a main-frame file: page loaded by the program passes, while a form post, a
    // redirect or an https URL of any type is refused.
    return isMainFrame && local &&
           (type == NavigationTypeTyped || type == NavigationTypeReload ||
            type == NavigationTypeBackForward || type == NavigationTypeOther);
}

MailView::MailView(LinkOpener openLink, QWidget* parent)
    : QWebEngineView(parent), m_page(new MailViewPage(SharedMailViewProfile(), std::move(openLink), this)) {
    setPage(m_page);
    // The engine's own menu (English, with reload, save and page source) never shows; a window
    // that offers a menu over its page sets its own.
    setContextMenuPolicy(Qt::NoContextMenu);
}

void MailView::ShowPage(const std::filesystem::path& page) {
    // The path becomes a file: URL, so its sub-requests fall under the interceptor's file:-page
    // rule.
    m_page->load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

} // namespace reading
