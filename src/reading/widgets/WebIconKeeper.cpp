/*
 * Keeps each web tab's site icon in step with its page. When a page is attached, the keeper
 * subscribes to the page's icon and URL signals and sets whether the engine should fetch icons.
 * RequestIcon asks PlanIconRequest what to do for a tab. If the plan is to ask, the tab's slot in
 * the shared tab table is filled with the name, page URL and path, and the keeper waits for an
 * icon or a timeout. Finish saves the icon as PNG, records the outcome and clears the slot.
 * Per-slot waiting flags and generation counters make stale timers and late signals harmless.
 */
#include "reading/widgets/WebIconKeeper.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>
#include <chrono>

#include "common/AppSettings.h"
#include "common/AtomicFile.h"
#include "reading/WebTabModel.h"

namespace reading {

namespace {

// Icons above 64 pixels on a side are not saved at that size; 32×32 is used when no fitting size
// exists.
constexpr int kLargestKeptSide = 64;
constexpr int kDefaultSide = 32;

uint64_t SteadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

QWebEngineView* EngineView(IWebTabPage& page) {
    return qobject_cast<QWebEngineView*>(page.view());
}

// An empty origin never matches, so unparsable URLs count as different sites.
bool SameSite(const std::string& a, const QUrl& b) {
    const QString origin = WebOrigin(QUrl(QString::fromStdString(a)));
    return !origin.isEmpty() && origin == WebOrigin(b);
}

} // namespace

WebIconKeeper::WebIconKeeper(IWebTabStrip& strip, std::filesystem::path iconFolder, int noIconAfterMs,
                             QObject* parent)
    : QObject(parent), tick(SteadyMilliseconds), m_strip(strip), m_iconFolder(std::move(iconFolder)),
      m_noIconAfterMs(noIconAfterMs) {}

bool WebIconKeeper::WriteIconFile(const QIcon& icon, const std::filesystem::path& path) {
    QSize best;
    // Picks the largest area that fits within 64×64. For example, with sizes 16×16, 32×32 and
    // 128×128, the 32×32 size wins because 128 is too large.
    for (const QSize& size : icon.availableSizes())
        if (size.width() <= kLargestKeptSide && size.height() <= kLargestKeptSide &&
            size.width() * size.height() > best.width() * best.height())
            best = size;
    if (!best.isValid())
        best = QSize(kDefaultSide, kDefaultSide);
    // Renders at the chosen size; a null image (nothing to draw) writes no file.
    const QImage image = icon.pixmap(best).toImage();
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    return common::WriteWorkFile(path,
                                 std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void WebIconKeeper::SetIconsWanted(IWebTabPage& page, bool wanted) {
    QWebEngineView* view = EngineView(page);
    if (!view)
        return;
    // Every setting the page is given, changed or not, sends all its settings to the renderer that
    // the loading pages share; most calls here repeat the value the page has.
    QWebEngineSettings* settings = view->page()->settings();
    if (settings->testAttribute(QWebEngineSettings::AutoLoadIconsForPage) != wanted)
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, wanted);
}

IconFacts WebIconKeeper::FactsFor(int position, const std::string& url, const std::string& title) const {
    IconFacts facts;
    facts.position = position;
    facts.pageUrl = url;
    facts.pageTitle = title;
    // Position must lie within the table's slots; callers check it against kMaxWebTabs first.
    facts.tabIconName = m_strip.tabs().iconFileNames[static_cast<size_t>(position)];
    facts.homeUrl = m_strip.settings().webHomeUrl;
    if (const int entry = m_strip.EntryOfTab(position); entry >= 0)
        facts.entryUrl = m_strip.history().urls[static_cast<size_t>(entry)];
    // An empty tick function gives 0 rather than calling it.
    facts.tick = tick ? tick() : 0;
    // Captures this, so these facts must not outlive the keeper. The error_code form returns false
    // instead of throwing when the path cannot be checked.
    facts.fileExists = [this](const std::string& name) {
        std::error_code error;
        return std::filesystem::is_regular_file(m_iconFolder / name, error);
    };
    return facts;
}

void WebIconKeeper::AttachPage(IWebTabPage& page) {
    // The QPointer turns signals arriving after the page is destroyed into no-ops. Using this as
    // context ends the connections when the keeper goes.
    QPointer<IWebTabPage> guarded(&page);
    connect(&page, &IWebTabPage::iconChanged, this, [this, guarded] {
        if (guarded)
            OnIcon(*guarded);
    });
    if (QWebEngineView* view = EngineView(page))
        connect(view, &QWebEngineView::urlChanged, this, [this, guarded] {
            if (guarded)
                OnUrlChanged(*guarded);
        });
    // Before the first load: the engine asks for the icon of the tab's own address only when the
    // tab has no name for it yet. The title is not known yet; any will do for that question.
    const int position = page.position();
    if (position >= 0 && position < kMaxWebTabs)
        SetIconsWanted(page, PlanIconRequest(FactsFor(position, m_strip.TabAddress(position), "-")).kind ==
                                 IconPlan::kAsk);
}

void WebIconKeeper::OnUrlChanged(IWebTabPage& page) {
    const int position = page.position();
    if (position < 0 || position >= kMaxWebTabs)
        return;
    const IconFacts facts = FactsFor(position, page.url().toString().toStdString(), "-");
    // Icon loading stays on while a request for this tab is open, even if the new URL alone would
    // not ask.
    SetIconsWanted(page,
                   m_waiting[static_cast<size_t>(position)] || PlanIconRequest(facts).kind == IconPlan::kAsk);
}

void WebIconKeeper::RequestIcon(int position) {
    if (position < 0 || position >= kMaxWebTabs)
        return;
    IWebTabPage* page = m_strip.Page(position);
    if (!page)
        return;
    common::CWebTabTable& table = m_strip.tabs();
    const auto slot = static_cast<size_t>(position);
    const std::string url = page->url().toString().toStdString();
    const IconPlan plan = PlanIconRequest(FactsFor(position, url, page->title().toStdString()));
    switch (plan.kind) {
    case IconPlan::kNothing:
        return;
    case IconPlan::kKnown:
        table.iconFileNames[slot] = plan.name;
        return;
    case IconPlan::kAsk:
        break;
    }
    // The kAsk case falls through to here and records everything Finish needs later.
    table.iconFileNames[slot] = plan.name;
    table.iconPageUrls[slot] = url;
    table.iconPaths[slot] = (m_iconFolder / plan.name).string();
    m_waiting[slot] = true;
    // Raising the generation invalidates any timer from an earlier request for this slot.
    const int generation = ++m_generation[slot];
    // An icon the page already has ends the request at once, with no wait.
    if (!page->icon().isNull()) {
        Finish(position, page->icon(), page->iconUrl());
        return;
    }
    // The engine tells of an icon only when it has one: a page still without one after a while
    // belongs to a site without an icon.
    QTimer::singleShot(m_noIconAfterMs, this,
                       [this, position, generation, guarded = QPointer<IWebTabPage>(page)] {
                           const auto slot = static_cast<size_t>(position);
                           // The timer is dropped if the request already finished, a newer one
                           // started, the page was destroyed, or another page now holds the
                           // position.
                           if (!m_waiting[slot] || m_generation[slot] != generation || !guarded ||
                               m_strip.Page(position) != guarded)
                               return;
                           // The icon may still be null here, which Finish records as a site
                           // without an icon.
                           Finish(position, guarded->icon(), guarded->iconUrl());
                       });
}

void WebIconKeeper::OnIcon(IWebTabPage& page) {
    const int position = page.position();
    if (position < 0 || position >= kMaxWebTabs || page.icon().isNull())
        return;
    const auto slot = static_cast<size_t>(position);
    common::CWebTabTable& table = m_strip.tabs();
    if (m_waiting[slot]) {
        // Only an icon of the site the request was made for.
        if (SameSite(table.iconPageUrls[slot], page.url()))
            Finish(position, page.icon(), page.iconUrl());
        return;
    }
    // A late icon of a site that was taken for one without: the request is made again.
    if (table.iconFileNames[slot] == kNoIconName) {
        table.iconFileNames[slot].clear();
        RequestIcon(position);
    }
}

void WebIconKeeper::Finish(int position, const QIcon& icon, const QUrl& iconUrl) {
    const auto slot = static_cast<size_t>(position);
    common::CWebTabTable& table = m_strip.tabs();
    m_waiting[slot] = false;
    // Raising the generation makes the pending timeout of this request do nothing.
    ++m_generation[slot];
    // Copies are taken because the slot's fields are cleared below.
    const std::string name = table.iconFileNames[slot];
    const std::string pageUrl = table.iconPageUrls[slot];
    const std::filesystem::path path = table.iconPaths[slot];
    // A null icon or a failed write both count as not saved.
    const bool saved = !icon.isNull() && WriteIconFile(icon, path);
    if (saved) {
        table.fetchedFaviconUrls[slot] = iconUrl.toString().toStdString();
        table.faviconUrls[slot] = table.fetchedFaviconUrls[slot];
        m_strip.SetTabIcon(position, icon);
    }
    common::AppSettings& settings = m_strip.settings();
    const IconRecord record{m_strip.history(), settings.webHomeIconUrl, settings.webHomeUrl};
    // The request is done: the tab keeps "None" for a site without an icon, else no name (the
    // saved file tells the next request).
    table.iconFileNames[slot] = RecordIconOutcome(record, position, pageUrl, name, saved);
    table.iconPageUrls[slot].clear();
    table.iconPaths[slot].clear();
    // Icon loading is switched off once the request is done, as long as the position still has a
    // page.
    if (IWebTabPage* page = m_strip.Page(position))
        SetIconsWanted(*page, false);
}

void WebIconKeeper::Forget() {
    for (size_t slot = 0; slot < m_waiting.size(); ++slot) {
        m_waiting[slot] = false;
        // Raising every generation also disarms timers already scheduled.
        ++m_generation[slot];
    }
}

bool WebIconKeeper::waiting() const {
    return std::any_of(m_waiting.begin(), m_waiting.end(), [](bool waiting) { return waiting; });
}

} // namespace reading
