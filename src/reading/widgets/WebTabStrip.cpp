/*
 * Drives the web-mail tab bar, the stack of page views under a find bar, and the address combo,
 * all from the URL history table. Tab positions index the fixed per-tab slots in m_tabs (browsers,
 * loading flags, load counts, back/forward state, icon files), so deleting a tab shifts those
 * slots down and renumbers the moved views. A view is made the first time its tab is shown or
 * asked for, and its signals feed the captions, tree rows, busy picture and tooltips. m_rebuilding
 * keeps index changes made by the code from running the selection handler. The events sink hears
 * TabsChanged before pages move or vanish.
 */
#include "reading/widgets/WebTabStrip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QWebEngineView>

#include "common/TextUtil.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/Utf8Strings.h"
#include "reading/WebHistoryFile.h"
#include "reading/WebTabModel.h"
#include "reading/widgets/WebTabView.h"
#include "resources/Icons.h"

namespace reading {

using frame::MessageIcon;

namespace {

using frame::Q;

// Owns a tab's view for the tab table.
struct WebTabBrowser : common::IWebTabBrowser {
    // Destroying the holder, as ClearTab does, destroys the view; View() casts the table's base
    // pointer back to this type.
    std::unique_ptr<WebTabView> view;
};

} // namespace

// m_images is indexed by the kTabImage constants. Without a place there is no find bar and no
// stack, so MakeView makes no pages.
WebTabStrip::WebTabStrip(common::AppSettings& settings, std::filesystem::path dataFolder,
                         frame::UserPrompts& prompts, WebTabStripParts parts)
    : m_settings(settings), m_dataFolder(std::move(dataFolder)), m_prompts(prompts),
      m_parts(std::move(parts)) {
    m_images = {resources::Icon("web-id"), resources::Icon("web-home"), resources::Icon("tree-webtab"),
                resources::Icon("web-add-tab")};
    if (m_parts.place) {
        auto* pane = new QWidget(m_parts.place);
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_findBar = new QWidget(pane);
        auto* barLayout = new QHBoxLayout(m_findBar);
        barLayout->setContentsMargins(2, 2, 2, 2);
        m_findText = new QLineEdit(m_findBar);
        m_findText->setAccessibleName(QStringLiteral("ページ内の検索"));
        auto* next = new QPushButton(QStringLiteral("次へ"), m_findBar);
        next->setAccessibleName(QStringLiteral("次を検索"));
        auto* close = new QPushButton(QStringLiteral("閉じる"), m_findBar);
        close->setAccessibleName(QStringLiteral("検索を閉じる"));
        barLayout->addWidget(m_findText, 1);
        barLayout->addWidget(next);
        barLayout->addWidget(close);
        m_findBar->hide();
        // Return in the text and the Next button both search forward.
        connect(m_findText, &QLineEdit::returnPressed, this, [this] { FindNext(); });
        connect(next, &QPushButton::clicked, this, [this] { FindNext(); });
        connect(close, &QPushButton::clicked, m_findBar, &QWidget::hide);
        m_findText->installEventFilter(this); // Escape closes the bar
        m_stack = new QStackedWidget(pane);
        m_stack->setAccessibleName(QStringLiteral("Webメールのページ"));
        // Shown in the stack while the selected tab has no view.
        m_blank = new QWidget(m_stack);
        m_blank->setAccessibleName(QStringLiteral("空のページ"));
        m_stack->addWidget(m_blank);
        layout->addWidget(m_findBar);
        layout->addWidget(m_stack, 1);
        if (QLayout* placeLayout = m_parts.place->layout())
            placeLayout->addWidget(pane);
    }
    // Changes made while m_rebuilding is set are ignored; those paths show the page themselves
    // when they need to.
    if (m_parts.tabs)
        connect(m_parts.tabs, &QTabBar::currentChanged, this, [this] {
            if (!m_rebuilding)
                OnSelchangeWebTab();
        });
    if (m_parts.combo) {
        // The rows are the history's: a typed address goes in through UpdateUrlHistory only.
        m_parts.combo->setInsertPolicy(QComboBox::NoInsert);
        connect(m_parts.combo, &QComboBox::activated, this, &WebTabStrip::OnUrlComboSelect);
        if (QLineEdit* edit = m_parts.combo->lineEdit())
            connect(edit, &QLineEdit::returnPressed, this, &WebTabStrip::GoToTypedUrl);
    }
}

// ClearTabs tells the events sink first, then destroys the views.
WebTabStrip::~WebTabStrip() {
    ClearTabs();
}

// Escape in the find text hides the bar and is consumed; every other event goes on as usual.
bool WebTabStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_findText && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_findBar->hide();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

int WebTabStrip::TabCount() const {
    return m_parts.tabs ? m_parts.tabs->count() : 0;
}

int WebTabStrip::SelectedTab() const {
    return m_parts.tabs ? m_parts.tabs->currentIndex() : -1;
}

// Bounded by kMaxWebTabs, not by the tab count; an empty slot gives null.
WebTabView* WebTabStrip::View(int position) const {
    if (position < 0 || position >= kMaxWebTabs)
        return nullptr;
    auto* holder = static_cast<WebTabBrowser*>(m_tabs.browsers[position].get());
    return holder ? holder->view.get() : nullptr;
}

// Also rejects positions past the last tab; negative positions are rejected by View.
IWebTabPage* WebTabStrip::Page(int position) const {
    return position < TabCount() ? View(position) : nullptr;
}

IWebTabPage* WebTabStrip::MakePage(int position) {
    if (position < 0 || position >= TabCount())
        return nullptr;
    return MakeView(position);
}

// Tab 0 takes the home URL from the settings; other tabs take their history entry's text.
std::string WebTabStrip::TabAddress(int position) const {
    return position == 0 ? m_settings.webHomeUrl : GetWebTabText(m_history, position, false);
}

void WebTabStrip::SetTabIcon(int position, const QIcon& icon) {
    if (m_parts.tabs && position >= 0 && position < TabCount())
        m_parts.tabs->setTabIcon(position, icon);
}

int WebTabStrip::EntryOfTab(int position) const {
    return FindWebTabIndex(m_history, position);
}

// An index outside m_images falls back to the pending picture.
QIcon WebTabStrip::TabImage(int image) const {
    return image >= 0 && image < static_cast<int>(m_images.size()) ? m_images[image]
                                                                   : m_images[kTabImagePending];
}

void WebTabStrip::InsertTab(int position, const std::string& caption, int image) {
    if (!m_parts.tabs)
        return;
    m_parts.tabs->insertTab(position, TabImage(image), Q(caption));
}

void WebTabStrip::SetTabCaption(int position, const std::string& caption) {
    if (m_parts.tabs && position < TabCount())
        m_parts.tabs->setTabText(position, Q(caption));
}

// The sink is told before the slots are cleared, so the icon and preload parts stop using pages
// that are about to be destroyed.
void WebTabStrip::ClearTabs() {
    if (m_events)
        m_events->TabsChanged(*this);
    for (int i = 0; i < kMaxWebTabs; ++i)
        m_tabs.ClearTab(i);
    m_titleNamesEntry.fill(false);
    m_shownTab = -1;
}

// AssignWebTabKeys answers the number of registered tabs, and tabs 1..count are inserted after the
// home tab: 3 registered entries give tabs 0 to 3. The index moves to 0 while the flag is set. The
// selection handler runs at most once, after the flag is cleared, and only when selectAfter is
// true.
void WebTabStrip::RebuildWebTabs(bool selectAfter) {
    m_rebuilding = true;
    ClearTabs();
    if (m_parts.tabs)
        while (m_parts.tabs->count() > 0)
            m_parts.tabs->removeTab(0);
    const std::string& homeName = m_settings.webHomeName;
    InsertTab(0, homeName.empty() ? m_settings.webHomeUrl : homeName, kTabImageHome);
    const int tabCount = AssignWebTabKeys(m_history);
    for (int k = 1; k <= tabCount; ++k) {
        const int entry = FindWebTabIndex(m_history, k);
        m_tabs.iconFileNames[k] = m_history.iconFiles[entry];
        InsertTab(k, WebEntryCaption(m_history, entry), WebEntryImage(m_history, entry));
    }
    if (m_parts.tabs)
        m_parts.tabs->setCurrentIndex(0);
    m_rebuilding = false;
    RebuildToolTips();
    if (selectAfter)
        OnSelchangeWebTab();
}

// An existing view is returned as it is. A new one starts empty; PageMade reaches the sink before
// anything is loaded. The handlers read view->position() when each signal fires, so after a
// deletion moves a view down they act on its new position.
WebTabView* WebTabStrip::MakeView(int position) {
    if (WebTabView* view = View(position))
        return view;
    if (position < 0 || position >= kMaxWebTabs || !m_stack)
        return nullptr;
    auto holder = std::make_unique<WebTabBrowser>();
    holder->view = std::make_unique<WebTabView>(WebMailProfile(m_dataFolder), position, m_stack);
    WebTabView* view = holder->view.get();
    m_stack->addWidget(view->view());
    m_tabs.browsers[position] = std::move(holder);
    connect(view, &WebTabView::loadStarted, this, [this, view] { MarkWebTabLoading(view->position()); });
    connect(view, &IWebTabPage::loadFinished, this,
            [this, view] { UpdateWebTabAfterLoad(view->position()); });
    // A page change during a load is left to loadFinished. Outside a load it updates the caption
    // and tooltips without counting a completed load.
    connect(view, &WebTabView::pageChanged, this, [this, view] {
        if (!m_tabs.loading[view->position()])
            UpdateWebTabAfterLoad(view->position(), false);
    });
    connect(view, &WebTabView::navigationChanged, this,
            [this, view](bool back, bool forward) { SetWebTabNavState(view->position(), back, forward); });
    connect(view, &WebTabView::linkHovered, this,
            [this](const QString& url) { ShowWebStatusText(url.toStdString()); });
    connect(view, &WebTabView::certificateRefused, this, [this](const QUrl& url, const QString& description) {
        Message(url.host().toStdString() + " の証明書を確認できないため、接続しませんでした\n" +
                description.toStdString());
    });
    if (m_events)
        m_events->PageMade(*this, *view);
    return view;
}

void WebTabStrip::ShowSelectedPage() {
    if (!m_stack)
        return;
    WebTabView* view = View(SelectedTab());
    m_stack->setCurrentWidget(view ? view->view() : m_blank);
    // m_shownTab follows the tab whose page the stack now shows.
    m_shownTab = SelectedTab();
}

// Only a freshly made view is navigated to the tab's address, and only when navigate is true; a
// view that exists keeps its page.
void WebTabStrip::ShowCurrentWebTab(bool navigate) {
    const int selected = SelectedTab();
    if (selected < 0)
        return;
    if (!View(selected)) {
        MakeView(selected);
        if (navigate)
            NavigateCurrentTab(TabAddress(selected));
    }
    ShowSelectedPage();
    UpdateWebNavButtons();
}

// fromUserInput turns host-like text such as "mail.example.com" into a full URL. Focus moves to
// the page only while the web view is shown.
void WebTabStrip::NavigateCurrentTab(const std::string& url) {
    WebTabView* view = View(SelectedTab());
    if (url.empty() || !view)
        return;
    view->Navigate(QUrl::fromUserInput(Q(url)));
    if (WebViewShown())
        view->view()->setFocus();
    if (m_parts.combo)
        m_parts.combo->setEditText(Q(url));
}

// The order matters: the view is made (and loaded when new) before the combo shows its URL and
// before TabShown reaches the sink, which happens only once a view exists.
void WebTabStrip::OnSelchangeWebTab() {
    if (WebViewShown() && m_parts.showPageAddress)
        m_parts.showPageAddress({});
    ShowCurrentWebTab(true);
    const int selected = SelectedTab();
    if (WebTabView* view = View(selected)) {
        if (m_parts.combo)
            m_parts.combo->setEditText(view->url().toString());
        if (m_events)
            m_events->TabShown(*this, selected);
    }
    if (m_parts.selectTreeRow)
        m_parts.selectTreeRow(selected);
    UpdateBusyPicture();
}

// Out-of-range positions and the selected tab itself are ignored. With no tab bar, TabCount is 0,
// so the method returns before the bar is used. setCurrentIndex runs OnSelchangeWebTab through
// currentChanged.
void WebTabStrip::SelectWebTab(int position) {
    if (position == -1)
        position = TabCount() - 1;
    if (position < 0 || position >= TabCount() || position == SelectedTab())
        return;
    m_parts.tabs->setCurrentIndex(position); // runs the selection change
}

void WebTabStrip::SelectAdjacentWebTab(bool forward) {
    SelectWebTab(AdjacentWebTab(SelectedTab(), TabCount(), forward));
}

void WebTabStrip::MarkWebTabLoading(int n) {
    if (InTray() || n < 0 || n >= kMaxWebTabs)
        return;
    m_tabs.loading[n] = 1;
    UpdateBusyPicture();
    if (m_parts.setTreeRowState)
        m_parts.setTreeRowState(n, TabRowState(n));
}

// pageChanged passes false, so the loading flag stays and the tree row is left alone.
void WebTabStrip::UpdateWebTabAfterLoad(int n, bool completed) {
    if (InTray() || n < 0 || n >= kMaxWebTabs)
        return;
    if (completed)
        m_tabs.loading[n] = 0;
    UpdateBusyPicture();
    ApplyPageLoad(n, completed);
    // A page without a title has loaded all the same: the loading mark never stays behind.
    if (completed && m_parts.setTreeRowState)
        m_parts.setTreeRowState(n, TabRowState(n));
}

// A page with an empty URL changes nothing, not even the load count.
void WebTabStrip::ApplyPageLoad(int n, bool completed) {
    WebTabView* view = View(n);
    if (!view)
        return;
    const std::string url = view->url().toString().toStdString();
    const std::string name = reading::WebTitleForTab(view->title().toStdString());
    if (url.empty())
        return;
    if (completed) {
        ++m_tabs.pagesLoaded[n];
        // Right after an address is typed, the combo keeps the typed text for one completed load
        // of any tab.
        if (n == SelectedTab() && !m_typedUrl && m_parts.combo)
            m_parts.combo->setEditText(Q(url));
        m_typedUrl = false;
        if (WebViewShown() && m_parts.showPageAddress)
            m_parts.showPageAddress(url);
    }
    // Home tab: the name is kept in the settings only when the page is the home URL and the title
    // is not the URL itself. The caption changes in any case. Other tabs: the entry is renamed
    // only for its own URL, or for the first completed load after a typed address has repointed
    // the tab.
    if (!name.empty() && name != kServerNotFoundTitle) {
        if (n == 0) {
            if (common::CompareUrls(url, m_settings.webHomeUrl) == 0 && name != url)
                m_settings.webHomeName = name;
            SetTabCaption(0, name);
        } else {
            const int entry = FindWebTabIndex(m_history, n);
            if (entry >= 0) {
                const bool ownPage =
                    common::CompareUrls(url, m_history.urls[entry]) == 0 || m_titleNamesEntry[n];
                if (ownPage && name != url)
                    m_history.names[entry] = name;
                SetTabCaption(n, name);
            }
        }
        if (completed) {
            if (m_events)
                m_events->TabLoaded(*this, n);
            // Preloading starts once, on the first completed load with a real title, and only when
            // there are tabs besides home.
            if (m_preloadPending) {
                m_preloadPending = false;
                if (TabCount() > 1 && m_events)
                    m_events->StartPreloading(*this);
            }
        }
    }
    // Only the page the typed address loads names the entry from another address.
    if (completed)
        m_titleNamesEntry[n] = false;
    RebuildToolTips();
}

// State is kept for every tab, but only the selected tab's buttons are updated.
void WebTabStrip::SetWebTabNavState(int n, bool canGoBack, bool canGoForward) {
    if (InTray() || n < 0 || n >= kMaxWebTabs)
        return;
    UpdateBusyPicture();
    m_tabs.canGoBack[n] = canGoBack;
    m_tabs.canGoForward[n] = canGoForward;
    if (n == SelectedTab())
        UpdateWebNavButtons();
}

void WebTabStrip::ShowWebStatusText(const std::string& text) {
    if (!InTray() && WebViewShown() && m_parts.showStatus)
        m_parts.showStatus(text);
}

void WebTabStrip::UpdateWebNavButtons() {
    const int selected = SelectedTab();
    if (!WebViewShown() || selected < 0 || selected >= kMaxWebTabs)
        return;
    if (m_parts.forward)
        m_parts.forward->setEnabled(m_tabs.canGoForward[selected] != 0);
    if (m_parts.back)
        m_parts.back->setEnabled(m_tabs.canGoBack[selected] != 0);
}

// Visible only while the web view is shown and the selected tab is loading.
void WebTabStrip::UpdateBusyPicture() {
    if (InTray() || !m_parts.busy)
        return;
    const int selected = SelectedTab();
    const bool busy = WebViewShown() && selected >= 0 && selected < kMaxWebTabs && m_tabs.loading[selected];
    m_parts.busy->setVisible(busy);
}

// The view's live URL and title come first. Tabs without a view, or with an empty URL, use the
// home settings or the entry's stored URL and name.
void WebTabStrip::RebuildToolTips() {
    if (!m_parts.tabs)
        return;
    for (int i = 0; i < TabCount(); ++i) {
        std::string url, title;
        if (WebTabView* view = View(i)) {
            url = view->url().toString().toStdString();
            title = view->title().toStdString();
        }
        if (url.empty()) {
            const int entry = FindWebTabIndex(m_history, i);
            url = i == 0 ? m_settings.webHomeUrl : entry >= 0 ? m_history.urls[entry] : std::string();
            title = i == 0 ? m_settings.webHomeName : entry >= 0 ? m_history.names[entry] : std::string();
        }
        m_parts.tabs->setTabToolTip(i, Q(WebTabTip(url, title)));
    }
}

void WebTabStrip::Message(const std::string& text) {
    m_prompts.ShowMessage(text, MessageIcon::Information, "Velmarquist");
}

// Registers the selected page as a new tab. A full table refuses it with a message. When adding
// pushes a combo row out, that row is removed before the URL goes in. The tab is inserted quietly,
// and the selection then runs the handler as usual.
void WebTabStrip::OnAddWebTab() {
    WebTabView* view = View(SelectedTab());
    if (!view)
        return;
    const std::string url = view->url().toString().toStdString();
    if (url.empty())
        return;
    const reading::WebTabAddition added =
        reading::AddWebTabEntry(m_history, url, view->title().toStdString());
    if (added.refused) {
        Message(std::string(reading::kWebTabsFullMessage));
        return;
    }
    if (added.removedComboRow >= 0)
        UpdateUrlHistory(0, {}, added.removedComboRow);
    UpdateUrlHistory(1, url);
    // A page added from the home tab gets the plain picture; one added from any other tab gets the
    // pending one.
    const int image = SelectedTab() == 0 ? kTabImagePlain : kTabImagePending;
    m_rebuilding = true;
    InsertTab(added.tabKey, WebEntryCaption(m_history, added.entry), image);
    m_rebuilding = false;
    if (m_parts.rebuildTree)
        m_parts.rebuildTree();
    m_parts.tabs->setCurrentIndex(added.tabKey);
    RebuildToolTips();
}

// -1 means the selected tab. The home tab is refused. A position with no entry does nothing, and
// the user must confirm the deletion.
void WebTabStrip::DeleteWebTab(int position) {
    if (position == -1)
        position = SelectedTab();
    if (position == 0) {
        Message(std::string(reading::kHomeTabNotDeletableMessage));
        return;
    }
    const int entry = FindWebTabIndex(m_history, position);
    if (entry < 0)
        return;
    const std::string caption = m_parts.tabs->tabText(position).toStdString();
    if (!m_prompts.AskOkCancel(reading::WebTabDeleteQuestion(m_history, entry, caption), "Velmarquist"))
        return;
    const int selected = SelectedTab();
    const reading::WebEntryRemoval removed = reading::DeleteWebHistoryEntry(m_history, entry);
    if (removed.comboRow >= 0)
        UpdateUrlHistory(0, {}, removed.comboRow);
    if (m_events)
        m_events->TabsChanged(*this);
    m_titleNamesEntry.fill(false);
    // The browsers after the deleted tab move down one place with their tabs.
    const int last = TabCount() - 1;
    for (int k = position; k < last; ++k) {
        m_tabs.MoveTab(k, k + 1);
        if (WebTabView* moved = View(k))
            moved->setPosition(k);
    }
    m_tabs.ClearTab(last);
    m_tabs.iconFileNames[last].clear();
    // The error_code form reports a failed removal, such as a missing file, without throwing; the
    // error is not looked at.
    if (const std::filesystem::path icon = reading::WebIconPath(m_dataFolder, removed.iconFile);
        !icon.empty()) {
        std::error_code ec;
        std::filesystem::remove(icon, ec);
    }
    // The tab is removed and the new selection made quietly. The combo row of the newly selected
    // tab's entry is chosen (row 0 for home or for an entry without a row), then the handler runs
    // once.
    m_rebuilding = true;
    m_parts.tabs->removeTab(position);
    const int next = reading::WebTabSelectedAfterDelete(position, selected, TabCount());
    m_parts.tabs->setCurrentIndex(next);
    m_rebuilding = false;
    if (m_parts.combo) {
        const int comboEntry = FindWebTabIndex(m_history, next);
        const int row = comboEntry >= 0 ? m_history.comboRows[comboEntry] : 0;
        m_parts.combo->setCurrentIndex(row >= 0 ? row : 0);
    }
    if (m_parts.rebuildTree)
        m_parts.rebuildTree();
    OnSelchangeWebTab();
    RebuildToolTips();
}

// The page's title is kept as the home name unless it is the URL itself or the server-not-found
// title, and the home icon address is cleared. Combo row 0 becomes the home URL, a row being added
// when there are none.
void WebTabStrip::SetHomePosition() {
    const int selected = SelectedTab();
    WebTabView* view = View(selected);
    if (!view)
        return;
    m_settings.webHomeUrl = view->url().toString().toStdString();
    const std::string name = reading::WebTitleForTab(view->title().toStdString());
    m_settings.webHomeName =
        name == m_settings.webHomeUrl || name == kServerNotFoundTitle ? std::string() : name;
    m_settings.webHomeIconUrl.clear();
    if (m_rows.rows.empty())
        m_rows.rows.emplace_back();
    m_rows.rows[0] = m_settings.webHomeUrl;
    ShowUrlRows();
    if (m_parts.combo)
        m_parts.combo->setEditText(Q(m_settings.webHomeUrl));
    // From another tab, tab 0 is selected quietly and its view made without loading the old home,
    // then it is navigated to the new home once.
    if (selected != 0) {
        SetTabCaption(0, m_settings.webHomeName.empty() ? m_settings.webHomeUrl : m_settings.webHomeName);
        m_parts.tabs->setTabIcon(0, TabImage(kTabImageHome));
        m_rebuilding = true;
        m_parts.tabs->setCurrentIndex(0);
        m_rebuilding = false;
        if (m_parts.rebuildTree)
            m_parts.rebuildTree();
        ShowCurrentWebTab(false);
        NavigateCurrentTab(m_settings.webHomeUrl);
        if (m_parts.selectTreeRow)
            m_parts.selectTreeRow(0);
    }
    RebuildToolTips();
    Message(m_settings.webHomeUrl + " をホームポジションに設定しました");
}

// The quiet selection together with an explicit navigation sends tab 0 home even when its view
// already shows another page.
void WebTabStrip::OnWebHome() {
    if (!m_parts.tabs)
        return;
    m_rebuilding = true;
    m_parts.tabs->setCurrentIndex(0);
    m_rebuilding = false;
    ShowCurrentWebTab(false);
    NavigateCurrentTab(m_settings.webHomeUrl);
}

void WebTabStrip::OnWebBack() {
    if (WebTabView* view = View(SelectedTab()))
        view->engineView()->back();
}

void WebTabStrip::OnWebForward() {
    if (WebTabView* view = View(SelectedTab()))
        view->engineView()->forward();
}

// The tab's icon file name is cleared before the reload.
void WebTabStrip::OnReloadWebTab() {
    const int selected = SelectedTab();
    if (WebTabView* view = View(selected)) {
        m_tabs.iconFileNames[selected].clear();
        view->engineView()->reload();
    }
}

// ChooseComboRow decides which tab the row belongs to. Only that tab, when already selected, is
// navigated to the row's text. Another tab is just selected, and it loads its own address only if
// its view is new.
void WebTabStrip::OnUrlComboSelect(int row) {
    if (!m_parts.combo || row < 0)
        return;
    const std::string text = m_parts.combo->itemText(row).toStdString();
    const ComboChoice choice = ChooseComboRow(m_history, row, text);
    if (choice.tab >= TabCount())
        return;
    SetTabCaption(choice.tab, choice.caption);
    m_parts.tabs->setTabIcon(choice.tab, TabImage(choice.image));
    if (choice.tab == SelectedTab()) {
        ShowCurrentWebTab(false);
        NavigateCurrentTab(text);
    } else {
        m_parts.tabs->setCurrentIndex(choice.tab);
    }
}

// The trimmed text is normalized before RepointWebTabEntry compares it. The combo history gets the
// normalized address when the tab was repointed, else the raw text; the page is navigated with the
// raw text.
void WebTabStrip::GoToTypedUrl() {
    if (!m_parts.combo)
        return;
    const std::string text = m_parts.combo->currentText().trimmed().toStdString();
    if (text.empty())
        return;
    m_typedUrl = true;
    // A registered tab typed into goes to that address for good: its entry keeps it.
    const int selected = SelectedTab();
    const std::string address = QUrl::fromUserInput(Q(text)).toString().toStdString();
    const WebTabRepoint repointed = RepointWebTabEntry(m_history, selected, address);
    UpdateUrlHistory(1, repointed.changed ? address : text);
    if (repointed.changed)
        ShowRepointedTab(selected, repointed.entry);
    ShowCurrentWebTab(false);
    NavigateCurrentTab(text);
}

void WebTabStrip::ShowRepointedTab(int position, int entry) {
    // A request for the old site's icon would name the new address's entry.
    if (m_events)
        m_events->TabsChanged(*this);
    m_tabs.iconFileNames[position].clear();
    // Lets the next completed load rename the entry, even when redirects end at another URL.
    m_titleNamesEntry[position] = true;
    SetTabCaption(position, WebEntryCaption(m_history, entry));
    SetTabIcon(position, TabImage(WebEntryImage(m_history, entry)));
    RebuildToolTips();
    if (m_parts.rebuildTree)
        m_parts.rebuildTree();
    // Kept at once: a run that ends without its closing save still opens the tab there.
    UpdateUrlHistory(2, {});
}

void WebTabStrip::FindInWebTab() {
    if (!m_findBar || !View(SelectedTab()))
        return;
    m_findBar->show();
    m_findText->setFocus();
    m_findText->selectAll();
}

// An empty FindFlags searches forward.
void WebTabStrip::FindNext(bool backward) {
    WebTabView* view = View(SelectedTab());
    if (!view || !m_findText)
        return;
    view->engineView()->findText(m_findText->text(),
                                 backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

// Rebuilds with selection, then the tree.
void WebTabStrip::RebuildWebTabs() {
    RebuildWebTabs(true);
    if (m_parts.rebuildTree)
        m_parts.rebuildTree();
}

// Appends only at the end (position equal to the tab count) and only for an entry that has that
// tab key; the selection then shows and loads it.
void WebTabStrip::AppendWebTab(int position) {
    const int entry = FindWebTabIndex(m_history, position);
    if (entry < 0 || position != TabCount() || !m_parts.tabs)
        return;
    m_rebuilding = true;
    InsertTab(position, WebEntryCaption(m_history, entry), kTabImageLogin);
    m_rebuilding = false;
    if (m_parts.rebuildTree)
        m_parts.rebuildTree();
    m_parts.tabs->setCurrentIndex(position); // shown and loaded as a selection is
    RebuildToolTips();
}

std::string WebTabStrip::TabCaption(int position) const {
    return m_parts.tabs && position < TabCount() ? m_parts.tabs->tabText(position).toStdString()
                                                 : std::string();
}

// Tab 0 uses the home icon setting. A tab without an entry passes an empty name to WebIconPath.
std::filesystem::path WebTabStrip::TabIconFile(int position) const {
    const int entry = FindWebTabIndex(m_history, position);
    const std::string& name = position == 0 ? m_settings.webHomeIconUrl
                              : entry >= 0  ? m_history.iconFiles[entry]
                                            : std::string();
    return reading::WebIconPath(m_dataFolder, name);
}

// Loading wins over loaded; a tab never loaded is plain.
store::TreeRowState WebTabStrip::TabRowState(int position) const {
    if (position < 0 || position >= kMaxWebTabs)
        return store::TreeRowState::kPlain;
    if (m_tabs.loading[position])
        return store::TreeRowState::kPageLoading;
    return m_tabs.pagesLoaded[position] > 0 ? store::TreeRowState::kPageLoaded : store::TreeRowState::kPlain;
}

// Row -1, text that matches no row, gives the edit text itself.
std::string WebTabStrip::SelectedUrlRowText() const {
    if (!m_parts.combo)
        return {};
    const int row = m_parts.combo->currentIndex();
    return (row >= 0 ? m_parts.combo->itemText(row) : m_parts.combo->currentText()).toStdString();
}

// Both refill the rows from the history. This one keeps the given row when it exists; FillUrlCombo
// always selects row 0.
void WebTabStrip::FillUrlRows(int selectRow) {
    reading::InitWebUrlRows(m_rows, m_history, m_settings.webHomeUrl);
    ShowUrlRows();
    if (m_parts.combo && selectRow >= 0 && selectRow < m_parts.combo->count())
        m_parts.combo->setCurrentIndex(selectRow);
}

void WebTabStrip::FillUrlCombo() {
    reading::InitWebUrlRows(m_rows, m_history, m_settings.webHomeUrl);
    ShowUrlRows();
    if (m_parts.combo)
        m_parts.combo->setCurrentIndex(0);
}

// The edit text is saved and put back around the clear, and the blocker keeps the combo's signals
// from reaching listeners while its rows are replaced.
void WebTabStrip::ShowUrlRows() {
    if (!m_parts.combo)
        return;
    const QString shown = m_parts.combo->currentText();
    const QSignalBlocker quiet(m_parts.combo);
    m_parts.combo->clear();
    for (const std::string& row : m_rows.rows)
        m_parts.combo->addItem(Q(row));
    m_parts.combo->setEditText(shown);
}

// Operation 0 removes a combo row, 1 inserts text as a row, and 2 saves the history through
// saveHistory, warning when that callback reports failure; without a callback nothing is saved.
// Any other operation does nothing.
void WebTabStrip::UpdateUrlHistory(int operation, const std::string& text, int row) {
    switch (operation) {
    case 0:
        reading::RemoveUrlComboRow(m_rows, m_history, row);
        ShowUrlRows();
        break;
    case 1:
        reading::InsertUrlComboRow(m_rows, m_history, text);
        ShowUrlRows();
        break;
    case 2:
        if (saveHistory && !saveHistory(m_history))
            m_prompts.ShowMessage(std::string(reading::kWebHistorySaveFailedMessage), MessageIcon::Warning,
                                  "Velmarquist");
        break;
    default:
        break;
    }
}

} // namespace reading
