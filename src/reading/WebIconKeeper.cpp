/*
 * Keeps each web tab's site icon in the icon folder. For a tab position it asks PlanIconRequest
 * whether the icon is known, wanted or beside the point, and records a wanted one as a pending
 * request in the tab table: file name, page URL and path. It then waits for the page's icon signal
 * or a timeout. Finish writes the icon as PNG, sets the tab's icon and hands the outcome to
 * RecordIconOutcome, which updates the history entry or the home setting. Per position, m_waiting
 * marks an open request and m_generation numbers it, so a stale timer does nothing.
 */
#include "reading/WebIconKeeper.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include "common/AtomicFile.h"
#include "common/TextUtil.h"
#include "reading/WebPageInputText.h"

namespace reading {

namespace {

// An icon size with either side above 64 is never chosen; when no listed size fits, the icon is
// rendered at 32×32.
constexpr int kLargestKeptSide = 64;
constexpr int kDefaultSide = 32;

// Milliseconds of the monotonic clock, the default tick: its value names the icon file of a page
// away from its tab's own address (ChooseIconFileName).
uint64_t SteadyMilliseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace

WebIconKeeper::WebIconKeeper(WebTabSet& tabs, common::CWebTabTable& table, common::CUrlHistoryTable& history,
                             common::AppSettings& settings, std::filesystem::path iconFolder,
                             int noIconAfterMs, QObject* parent)
    : QObject(parent), tick(SteadyMilliseconds), m_tabs(tabs), m_table(table), m_history(history),
      m_settings(settings), m_iconFolder(std::move(iconFolder)), m_noIconAfterMs(noIconAfterMs) {}

// Takes the listed size of largest area with both sides at most 64, e.g. 48×48 of 16×16, 48×48 and
// 128×128. The PNG is encoded in memory first, so a failed render or encode writes no file and
// answers false.
bool WebIconKeeper::WriteIconFile(const QIcon& icon, const std::filesystem::path& path) {
    QSize best;
    for (const QSize& size : icon.availableSizes())
        if (size.width() <= kLargestKeptSide && size.height() <= kLargestKeptSide &&
            size.width() * size.height() > best.width() * best.height())
            best = size;
    if (!best.isValid())
        best = QSize(kDefaultSide, kDefaultSide);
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

// A linear search of the shown tabs, capped at the table's slot count; -1 for a page that is not,
// or no longer, in the strip.
int WebIconKeeper::PositionOf(const WebTabPage* page) const {
    const int count = std::min(m_tabs.tabCount(), common::kWebSlotCount);
    for (int position = 0; position < count; ++position)
        if (m_tabs.page(position) == page)
            return position;
    return -1;
}

// Gathers what PlanIconRequest needs for one position; the caller keeps position below the slot
// count, since the table index is not checked. fileExists looks in the icon folder and counts a
// filesystem error as no file.
IconFacts WebIconKeeper::FactsFor(int position, const QUrl& url, const QString& title) const {
    IconFacts facts;
    facts.position = position;
    facts.pageUrl = url.toString().toStdString();
    facts.pageTitle = title.toStdString();
    facts.tabIconName = m_table.iconFileNames[static_cast<size_t>(position)];
    facts.homeUrl = m_settings.webHomeUrl;
    if (const int entry = EntryOfTab(m_history, position); entry >= 0)
        facts.entryUrl = m_history.urls[static_cast<size_t>(entry)];
    // Without a tick function every page away from its tab's address would get the name "0.ico".
    facts.tick = tick ? tick() : 0;
    facts.fileExists = [this](const std::string& name) {
        std::error_code error;
        return std::filesystem::is_regular_file(m_iconFolder / name, error);
    };
    return facts;
}

// Each handler holds a QPointer, so a signal reaching it after the page is destroyed does nothing.
void WebIconKeeper::AttachPage(int position, WebTabPage& page) {
    connect(&page, &WebTabPage::urlChanged, this, [this, guarded = QPointer<WebTabPage>(&page)] {
        if (guarded)
            OnUrlChanged(*guarded);
    });
    connect(&page, &WebTabPage::iconChanged, this, [this, guarded = QPointer<WebTabPage>(&page)] {
        if (guarded)
            OnIcon(*guarded);
    });
    // Before the first load: the engine asks for the icon of the tab's own address only when the
    // tab has no name for it yet.
    if (position >= 0 && position < common::kWebSlotCount) {
        // The placeholder title only passes PlanIconRequest's empty-title test; the tab's stored
        // URL stands for the page not loaded yet.
        const IconFacts facts = FactsFor(position, m_tabs.tabUrl(position), QStringLiteral("-"));
        page.setIconsWanted(PlanIconRequest(facts).kind == IconPlan::kAsk);
    }
}

void WebIconKeeper::OnUrlChanged(WebTabPage& page) {
    const int position = PositionOf(&page);
    if (position < 0 || position >= common::kWebSlotCount)
        return;
    // The title is not known yet; any will do for the question whether an icon is wanted.
    const IconFacts facts = FactsFor(position, page.url(), QStringLiteral("-"));
    // While a request is open the page keeps wanting icons, even when the new URL alone would not
    // ask, so the open request can still be answered.
    page.setIconsWanted(m_waiting[static_cast<size_t>(position)] ||
                        PlanIconRequest(facts).kind == IconPlan::kAsk);
}

// Only a kAsk plan opens a request; kKnown just keeps the name as the tab's. The name, page URL
// and path are fixed here, so Finish saves under them even after the page moves on.
void WebIconKeeper::RequestIcon(int position) {
    if (position < 0 || position >= common::kWebSlotCount || position >= m_tabs.tabCount())
        return;
    WebTabPage* page = m_tabs.page(position);
    if (!page)
        return;
    const auto slot = static_cast<size_t>(position);
    const IconPlan plan = PlanIconRequest(FactsFor(position, page->url(), page->title()));
    switch (plan.kind) {
    case IconPlan::kNothing:
        return;
    case IconPlan::kKnown:
        m_table.iconFileNames[slot] = plan.name;
        return;
    case IconPlan::kAsk:
        break;
    }
    m_table.iconFileNames[slot] = plan.name;
    m_table.iconPageUrls[slot] = page->url().toString().toStdString();
    m_table.iconPaths[slot] = (m_iconFolder / plan.name).string();
    m_table.faviconUrls[slot].clear();
    m_waiting[slot] = true;
    // A new number for this request: a timer left from an earlier one finds a different generation
    // and returns.
    const int generation = ++m_generation[slot];
    // An icon the page already holds finishes the request at once, without waiting.
    if (!page->icon().isNull()) {
        Finish(position, page->icon(), page->iconUrl());
        return;
    }
    // The engine tells of an icon only when it has one: a page still without one after a while
    // belongs to a site without an icon.
    QTimer::singleShot(m_noIconAfterMs, this,
                       [this, position, generation, guarded = QPointer<WebTabPage>(page)] {
                           const auto slot = static_cast<size_t>(position);
                           // Acts only when this very request is still open and the same page
                           // still sits at the position; Finish then takes whatever icon the page
                           // has, a null one marking the site as without icon.
                           if (!m_waiting[slot] || m_generation[slot] != generation || !guarded ||
                               m_tabs.page(position) != guarded)
                               return;
                           Finish(position, guarded->icon(), guarded->iconUrl());
                       });
}

// Null icons are ignored. With a request open, an icon from another origin than the requested page
// is dropped; without one, only a tab marked "None" reacts, clearing the mark and asking again.
void WebIconKeeper::OnIcon(WebTabPage& page) {
    const int position = PositionOf(&page);
    if (position < 0 || position >= common::kWebSlotCount || page.icon().isNull())
        return;
    const auto slot = static_cast<size_t>(position);
    if (m_waiting[slot]) {
        // Only an icon of the site the request was made for.
        if (SameWebOrigin(m_table.iconPageUrls[slot], page.url().toString().toStdString()))
            Finish(position, page.icon(), page.iconUrl());
        return;
    }
    // A late icon of a site that was taken for one without: the request is made again.
    if (m_table.iconFileNames[slot] == kNoIconName) {
        m_table.iconFileNames[slot].clear();
        RequestIcon(position);
    }
}

// Closes the request first, so a later timer or signal finds nothing open, and reads its name, URL
// and path before they are cleared. A null icon or a failed write counts as not saved: no favicon
// URL or tab icon is set.
void WebIconKeeper::Finish(int position, const QIcon& icon, const QUrl& iconUrl) {
    const auto slot = static_cast<size_t>(position);
    m_waiting[slot] = false;
    ++m_generation[slot];
    const std::string name = m_table.iconFileNames[slot];
    const std::string pageUrl = m_table.iconPageUrls[slot];
    const std::filesystem::path path = m_table.iconPaths[slot];
    const bool saved = !icon.isNull() && WriteIconFile(icon, path);
    if (saved) {
        m_table.fetchedFaviconUrls[slot] = iconUrl.toString().toStdString();
        m_table.faviconUrls[slot] = m_table.fetchedFaviconUrls[slot];
        m_tabs.setTabIcon(position, icon);
    }
    const IconRecord record{m_history, m_settings.webHomeIconUrl, m_settings.webHomeUrl};
    // The request is done: the tab keeps "None" for a site without an icon, else no name (the
    // saved file tells the next request).
    m_table.iconFileNames[slot] = RecordIconOutcome(record, position, pageUrl, name, saved);
    m_table.iconPageUrls[slot].clear();
    m_table.iconPaths[slot].clear();
    // The page stops asking for icons until the next URL change or request.
    if (WebTabPage* page = m_tabs.page(position))
        page->setIconsWanted(false);
}

// True while any position has an open request.
bool WebIconKeeper::waiting() const {
    return std::any_of(m_waiting.begin(), m_waiting.end(), [](bool waiting) { return waiting; });
}

} // namespace reading
