// CMain's layout: the client area and its child controls, where they sit, which of them show and
// which buttons are enabled for the shown view, the side tabs, the splitters and the mail font.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStackedWidget>

#include "mainwnd/CMain.h"
#include "mainwnd/CMainComposeSide.h"
#include "mainwnd/CSeparator.h"
#include "mainwnd/ComposeLauncher.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/MainFonts.h"
#include "mainwnd/logic/AddressBookPanes.h"
#include "mainwnd/logic/ButtonEnabling.h"
#include "mainwnd/logic/ButtonTable.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/MainLayout.h"
#include "mainwnd/logic/PanePage.h"
#include "mainwnd/logic/ReadMark.h"
#include "resources/Icons.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"

namespace mainwnd {

namespace {

// The lists that sit in the side panel's lower part, outside the stack of list pages.
constexpr int kSideListIds[] = {store::kAddressListId, store::kGroupListId, store::kJunkSenderListId};

// Linear scan of the three side list ids; Control() uses it to send those ids to ListControl
// instead of MainControls, and OnSize places those lists itself.
bool IsSideList(int id) {
    for (int sideId : kSideListIds)
        if (sideId == id)
            return true;
    return false;
}

// Field-by-field copy of x, y, width and height, so the layout's sizes reach Qt unchanged.
QRect ToQRect(const LayoutRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

} // namespace

// Idempotent: the client widget is made once. The filter on m_client lets eventFilter see its
// Resize events and call OnSize. The application-wide filter passes key and mouse presses of every
// widget through eventFilter.
void CMain::EnsureClientArea() {
    if (m_client)
        return;
    m_client = new QWidget(this);
    m_client->setObjectName("clientArea");
    m_client->installEventFilter(this);
    setCentralWidget(m_client);
    qApp->installEventFilter(this);
}

// The MainFonts holder is made once, but its fonts are rebuilt from the settings on every call, so
// later calls pick up changed settings.
void CMain::CreateMainFonts() {
    if (!m_fonts)
        m_fonts = std::make_unique<MainFonts>();
    m_fonts->Create(m_run.settings);
}

// Rebuilds the fonts, then recreates existing child controls so that ControlsSetup hands them the
// new fonts. It then gives each list and the folder tree the list font; ids with no list control
// are skipped.
void CMain::ApplyFontSettings() {
    CreateMainFonts();
    if (m_controls)
        CreateChildControls(true);
    std::vector<int> ids = {store::kTrashListId,  store::kPendingListId, store::kSentListId,
                            store::kDraftsListId, store::kJunkListId,    kJunkSenderList,
                            kRosterList,          kSendBoxList,          store::kGroupListId,
                            store::kBackupListId, store::kAddressListId};
    // Folder lists have consecutive ids: kFirstFolderListId, kFirstFolderListId + 1, and so on, up
    // to kFolderCount entries.
    for (int i = 0; i < kFolderCount; ++i)
        ids.push_back(kFirstFolderListId + i);
    for (int id : ids) {
        if (store::CColorList* control = ListControl(id))
            control->setFont(m_fonts->list());
    }
    if (store::CTreeListCtrl* tree = folderTree())
        tree->setFont(m_fonts->list());
}

// A snapshot of settings and state for MainControls::Create. The fonts are filled in only once
// m_fonts exists; otherwise they keep MainControlsSetup's defaults.
MainControlsSetup CMain::ControlsSetup() const {
    MainControlsSetup setup;
    setup.webMail = m_run.settings.displayItems.IsTreeItemShown(store::kTreeWebMailId) != 0;
    setup.broadcast = m_run.settings.displayItems.IsTreeItemShown(store::kTreeBroadcastId) != 0;
    setup.themedLook = kThemedLook;
    setup.contentViewHidden = m_run.flags.contentViewHidden != 0;
    setup.colorStyle = m_run.settings.colorStyle;
    setup.sidePage = m_sideView.Page();
    setup.sideWidth = m_run.settings.windowPos[kPosSideWidth];
    if (m_fonts) {
        setup.windowFont = m_fonts->window();
        setup.mailFont = m_fonts->mail();
        setup.buttonFont = m_fonts->button();
    }
    return setup;
}

// false destroys the controls but keeps the MainControls object. true builds in order: client area
// first (the controls' parent), then fonts and the side page, both of which ControlsSetup reads.
// The signals are connected only when the object is first made, so repeated creates add no
// duplicate connections.
void CMain::CreateChildControls(bool create) {
    if (!create) {
        if (m_controls)
            m_controls->Create(MainControls::kDestroy);
        return;
    }
    EnsureClientArea();
    setWindowIcon(resources::Icon("app"));
    if (!m_fonts)
        CreateMainFonts();
    m_sideView.SetPage(m_run.view.viewTabPage);
    if (!m_controls) {
        m_controls = std::make_unique<MainControls>(m_client);
        connect(m_controls.get(), &MainControls::command, this, &CMain::OnCommand);
        connect(m_controls.get(), &MainControls::rightClicked, this,
                [this](int id, QPoint) { OnControlRightClick(id); });
        connect(m_controls.get(), &MainControls::sidePageChanged, this, &CMain::OnSelchangeViewTab);
    }
    m_controls->Create(MainControls::kCreate, ControlsSetup());
    // The vertical bar is dragged sideways and gets the horizontal-split cursor; the other two
    // bars get the vertical one.
    for (int id : {kSideSplitBar, kVerticalSplitBar, kContentSplitBar}) {
        if (QWidget* bar = m_controls->Control(id)) {
            bar->setCursor(id == kVerticalSplitBar ? Qt::SplitHCursor : Qt::SplitVCursor);
        }
    }
    // The side lists are re-parented to the client area, outside the list stack, so OnSize can
    // place them in their own rectangles.
    if (m_listWidgets) {
        for (int listId : kSideListIds)
            m_listWidgets->Detach(FindList(listId), m_client);
    }
    m_tree->CreateFolderTree(m_client);
    // A negative percent hides the progress bar until a receive reports progress.
    ShowReceiveProgress(-1);
    FillSideTabs();
    SetStatusLine(m_statusLine);
    UpdateStatusCounts();
}

void CMain::RefreshChildControls() {
    CreateMainFonts();
    if (m_controls)
        m_controls->Create(MainControls::kRefresh, ControlsSetup());
}

// Lookup order: folder tree, then side lists, then MainControls. Returns nullptr before the
// controls exist.
QWidget* CMain::Control(int id) const {
    if (id == kFolderTree)
        return folderTree();
    if (IsSideList(id))
        return ListControl(id);
    return m_controls ? m_controls->Control(id) : nullptr;
}

bool CMain::IsControlEnabled(int id) const {
    const QWidget* control = Control(id);
    return control && control->isEnabled();
}

// Skipped during startup and before the client and controls exist. LayoutMainWindow turns the
// input into a map from control id to rectangle, kept in m_layout. MainControls places its own
// controls; the tab strips, tree, side lists and list stack are placed here from the same map.
void CMain::OnSize() {
    if (m_run.flags.startupUnfinished || !m_client || !m_controls)
        return;
    const auto& pos = m_run.settings.windowPos;
    LayoutInput input;
    input.clientWidth = m_client->width();
    input.clientHeight = m_client->height();
    input.sideWidth = pos[kPosSideWidth];
    input.sideSplit = pos[kPosSideSplit];
    input.listBottom = pos[kPosListBottom];
    input.viewKind = m_run.view.viewKind;
    input.buttonsHidden = m_run.flags.mainButtonsHidden != 0;
    input.searchHidden = m_run.flags.searchViewHidden != 0;
    input.toolViewHidden = m_run.flags.toolViewHidden != 0;
    input.contentViewHidden = m_run.flags.contentViewHidden != 0;
    input.themedLook = kThemedLook;
    input.contentBrowserVisible = m_contentBrowserVisible;
    // Whether a web favorites control exists tells the layout to leave room for the web mail
    // buttons.
    input.webMailButtons = m_controls->Control(kWebFavorites) != nullptr;
    // Set only when web tabs exist; otherwise LayoutInput's default stays.
    if (auto* tabs = m_controls->Control(kWebTabs))
        input.firstWebTabHeight = tabs->sizeHint().height();
    m_layout = LayoutMainWindow(input);
    m_controls->ApplyGeometry(m_layout);
    PlaceTabStrips();
    if (QWidget* tree = folderTree(); tree && m_layout.count(kFolderTree))
        tree->setGeometry(ToQRect(m_layout.at(kFolderTree)));
    for (int listId : kSideListIds) {
        if (QWidget* list = ListControl(listId); list && m_layout.count(listId))
            list->setGeometry(ToQRect(m_layout.at(listId)));
    }
    // The stack takes the current list's rectangle if the layout has one, else the folder panes
    // area. If neither is found, it stays where it was.
    if (m_listStack) {
        const int listId = GetCurrentListId();
        const auto area = m_layout.count(listId) ? m_layout.find(listId) : m_layout.find(kAreaFolderPanes);
        if (area != m_layout.end())
            m_listStack->setGeometry(ToQRect(area->second));
    }
    // Runs last, after the tree has its new width.
    m_tree->FitFolderTreeColumns();
}

// A tab control's rectangle holds its page; the tab bar takes the strip of its tabs: the side
// tabs at the bottom, the web tabs at the top.
void CMain::PlaceTabStrips() {
    // Each bar is shrunk to its tab strip, capped at the rectangle's height. Example: area at y
    // 100, height 300, hint 24. A side tab gets top 100 + 299 + 1 − 24 = 376, so it covers rows
    // 376 to 399. The web tabs keep top 100 and get height 24.
    for (int id : {kThemedSideTabs, kPlainSideTabs, kWebTabs}) {
        QWidget* bar = m_controls->Control(id);
        const auto area = m_layout.find(id);
        if (!bar || area == m_layout.end())
            continue;
        QRect rect = ToQRect(area->second);
        const int strip = std::min(rect.height(), bar->sizeHint().height());
        if (id != kWebTabs)
            rect.setTop(rect.bottom() + 1 - strip);
        rect.setHeight(strip);
        bar->setGeometry(rect);
    }
}

// The queued lambda runs only after control returns to the event loop, so the scroll and
// reselection act on the shown tree.
void CMain::LayoutWindow() {
    RelayoutPanes();
    RefreshTreeCounts();
    // The tree was filled before the window was shown: once it shows, it starts from the top,
    // with its selected row in view.
    QMetaObject::invokeMethod(
        this,
        [this] {
            store::CTreeListCtrl* tree = folderTree();
            if (!tree)
                return;
            tree->scrollToTop();
            tree->SelectRow(tree->SelectedRow());
        },
        Qt::QueuedConnection);
}

// The page comes first, because it sets visibility and m_contentBrowserVisible, which OnSize's
// layout reads.
void CMain::RelayoutPanes() {
    ShowPanePage(m_run.view.viewKind);
    OnSize();
}

// PlanPanePage decides what shows. Hidden ids are applied before shown ones, so an id in both
// lists ends up shown. Shown controls are enabled, raised and chained into tab order in plan
// order.
void CMain::ShowPanePage(int viewKind) {
    if (m_run.flags.startupUnfinished || !m_controls)
        return;
    PanePageInput input;
    input.viewKind = viewKind;
    input.previousViewKind = m_shownPage;
    input.currentFolderListId = m_run.view.currentFolderListId;
    input.shownListIsImapFolder = IsShownListImapFolder();
    input.searchHidden = m_run.flags.searchViewHidden != 0;
    input.contentViewHidden = m_run.flags.contentViewHidden != 0;
    const PanePagePlan plan = PlanPanePage(input);
    for (int id : plan.hiddenControls)
        SetControlShown(id, false);
    QWidget* previous = nullptr;
    for (int id : plan.shownControls) {
        SetControlShown(id, true);
        if (QWidget* control = Control(id)) {
            control->setEnabled(true);
            control->raise();
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    // The list pages: the one list of the view, unless it is a server folder; none on the pages
    // without a list of their own.
    if (m_listStack) {
        // The list stack is hidden for broadcast, web mail and address list views. In the mail
        // folder view it is also hidden when the plan shows no folder pane.
        const bool listPage =
            viewKind != kViewBroadcast && viewKind != kViewWebMail && viewKind != kViewAddressList;
        m_listStack->setVisible(listPage && !(viewKind == kViewMailFolder && plan.shownFolderPane == 0));
    }
    SetControlShown(kQuickSearchButton, plan.quickSearchShown);
    SetControlShown(kQuickSearchEdit, plan.quickSearchShown);
    SetControlShown(kVerticalSplitBar, plan.verticalSplitShown);
    SetControlShown(kContentSplitBar, plan.contentSplitShown);
    // Stored before any OnSize, which passes it to the layout.
    m_contentBrowserVisible = plan.contentBrowserVisible;
    SetControlShown(kContentBrowser, plan.contentBrowserVisible);
    SetControlShown(kWebMailBrowser, plan.webBrowsersShown);
    // The web tabs are raised over the controls raised above, so the strip stays on top in the web
    // mail view.
    if (viewKind == kViewWebMail)
        if (QWidget* tabs = Control(kWebTabs))
            tabs->raise();
    // Recorded after planning, so the next call passes this view as previousViewKind.
    m_shownPage = viewKind;
    SwitchView(viewKind);
    if (plan.relayout)
        OnSize();
}

void CMain::SetControlShown(int id, bool shown) {
    if (QWidget* control = Control(id))
        control->setVisible(shown);
}

// The argument goes to m_sideView.Switch, while the input carries the current view kind;
// RefreshToolView passes −1. The returned id/shown pairs are applied, and the side page is written
// back to viewTabPage.
void CMain::SwitchView(int view) {
    if (!m_controls)
        return;
    SideViewInput input;
    input.viewKind = m_run.view.viewKind;
    input.shownListId = GetCurrentListId();
    input.toolViewHidden = m_run.flags.toolViewHidden != 0;
    input.contentViewHidden = m_run.flags.contentViewHidden != 0;
    input.themedLook = kThemedLook;
    input.selectedAddressRowHasFile = SelectedAddressRowHasFile(m_run, *this);
    for (const auto& [id, shown] : m_sideView.Switch(view, input))
        SetControlShown(id, shown);
    m_run.view.viewTabPage = m_sideView.Page();
    UpdateContentViewControls();
}

// Shows or hides the content view controls by view kind, shown list and the hidden flag.
void CMain::UpdateContentViewControls() {
    for (const auto& [id, shown] :
         ContentViewControls(m_run.view.viewKind, GetCurrentListId(), m_run.flags.contentViewHidden != 0))
        SetControlShown(id, shown);
}

// MainControls refills the side tabs for the side width and look, and returns the page to keep.
// The view switch waits until startup is over.
void CMain::FillSideTabs() {
    if (!m_controls)
        return;
    m_sideView.SetPage(
        m_controls->FillSideTabs(m_sideView.Page(), m_run.settings.windowPos[kPosSideWidth], kThemedLook));
    m_run.view.viewTabPage = m_sideView.Page();
    if (!m_run.flags.startupUnfinished)
        SwitchView(m_run.view.viewKind);
}

// Keeps the chosen tab page in both the side view and the run's view state, then re-applies which
// side controls show.
void CMain::OnSelchangeViewTab(int page) {
    m_sideView.SetPage(page);
    m_run.view.viewTabPage = m_sideView.Page();
    SwitchView(m_run.view.viewKind);
}

// A snapshot for the enabling rules. firstSelectedFlags is set only when a row is selected.
// foldersHaveMarkColumn is true when no pane is found.
ButtonState CMain::CurrentButtonState() {
    ButtonState state;
    state.viewKind = m_run.view.viewKind;
    const int listId = GetCurrentListId();
    const store::ListPane* pane = FindList(listId);
    state.listHasRows = pane && pane->rows.Count() > 0;
    const std::vector<int> selected = SelectedRows(listId);
    state.selectedCount = static_cast<int>(selected.size());
    if (!selected.empty())
        state.firstSelectedFlags = GetRowFlags(listId, selected.front());
    state.shownListIsSent = listId == store::kSentListId;
    state.unreadRowExists = AnyUnreadRow(listId);
    state.canGoBack = CanGoBack();
    state.pendingTreeItemShown = m_run.settings.displayItems.IsTreeItemShown(store::kPendingListId) != 0;
    const store::ListPane* pending = FindList(store::kPendingListId);
    state.pendingItemsExist = pending && pending->rows.Count() > 0;
    state.foldersHaveMarkColumn = !pane || pane->markColumn >= 0;
    return state;
}

// Every ButtonTable command is enabled or disabled from one state snapshot. Only enabled commands,
// in table order, are chained into the tab order, so Tab skips disabled buttons.
void CMain::UpdateButtonBar() {
    if (m_run.flags.startupUnfinished || !m_controls)
        return;
    const ButtonState state = CurrentButtonState();
    std::vector<int> enabled;
    for (const BarButton& button : ButtonTable()) {
        const bool on = ButtonEnabled(button.command, state);
        m_controls->SetEnabled(button.command, on);
        if (on)
            enabled.push_back(button.command);
    }
    m_controls->ChainTabOrder(enabled);
}

// Unlike UpdateButtonBar, this runs even during startup.
void CMain::DisableButtonBar() {
    if (!m_controls)
        return;
    for (const BarButton& button : ButtonTable())
        m_controls->SetEnabled(button.command, false);
}

// Judged against a fresh snapshot each call.
bool CMain::IsButtonCommandDisabled(int command) {
    return mainwnd::IsButtonCommandDisabled(command, CurrentButtonState());
}

// For any list other than trash or junk, only the folders are checked. So the sent list, for
// example, reports true when some in-use folder has an unread row.
bool CMain::AnyUnreadRow(int listId) const {
    // The trash and the junk list look at their own rows first; every folder counts besides.
    if (listId == store::kTrashListId || listId == store::kJunkListId) {
        const store::ListPane* pane = m_run.lists.FindList(listId);
        if (pane && pane->UnreadRowCount() > 0)
            return true;
    }
    for (int i = 0; i < kFolderCount; ++i) {
        const store::ListPane& entry = m_run.lists.folders().Entry(i);
        if (entry.inUse && entry.UnreadRowCount() > 0)
            return true;
    }
    return false;
}

// −1 goes to the side view switch before the pane page is rebuilt for the current view.
void CMain::RefreshToolView() {
    SwitchView(-1);
    ShowPanePage(m_run.view.viewKind);
    // The side panel's width goes to the lists or comes back from them.
    OnSize();
    SetStatusText(m_statusText);
}

// nullptr until the fonts exist; otherwise it points into m_fonts' window font.
const QFont* CMain::WindowFont() const {
    return m_fonts ? &m_fonts->window() : nullptr;
}

// The new size takes effect by rebuilding the fonts from settings and refreshing the controls.
void CMain::ApplyMailFontSize() {
    RefreshChildControls();
}

// The text is kept even without controls, so CreateChildControls can put it back once the label
// exists.
void CMain::SetStatusLine(const std::string& text) {
    m_statusLine = text;
    if (auto* label = m_controls ? m_controls->ControlAs<QLabel>(kStatusMiddle) : nullptr)
        label->setText(QString::fromStdString(text));
}

// A negative percent hides the bar; 0 or more shows it at that value on a 0–100 scale.
void CMain::ShowReceiveProgress(int percent) {
    auto* bar = m_controls ? m_controls->ControlAs<QProgressBar>(kProgressBar) : nullptr;
    if (!bar)
        return;
    bar->setRange(0, 100);
    bar->setVisible(percent >= 0);
    if (percent >= 0)
        bar->setValue(percent);
}

// The side split bar doubles as a caption and carries m_statusText.
void CMain::ShowStatusCounts() {
    if (!m_controls)
        return;
    if (auto* left = m_controls->ControlAs<QLabel>(kStatusLeft))
        left->setText(QString::fromStdString(m_statusTotalText));
    if (auto* right = m_controls->ControlAs<QLabel>(kStatusRight))
        right->setText(QString::fromStdString(m_statusCountText));
    if (auto* caption = m_controls->ControlAs<CSeparator>(kSideSplitBar))
        caption->SetText(QString::fromStdString(m_statusText));
}

// The base handler runs first; only window state changes matter here.
void CMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Minimised, the count of mails that came while hidden starts again; back from it, the
    // buttons catch up with what changed meanwhile.
    if (isMinimized())
        m_run.flags.newMailsWhileHidden = 0;
    else if (static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized)
        UpdateButtonBar();
}

// The client's resize relays out and returns false, so the client still handles it. Of key events,
// only a KeyPress on a widget of this window goes to RouteKeyPress, and only before m_ended;
// ShortcutOverride always passes through. Mouse presses are noted for the compose launcher, then
// presses and releases go to the splitter handling.
bool CMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_client && event->type() == QEvent::Resize) {
        OnSize();
        return false;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Keys also pass through windows that are no widgets (the browser's inner scene window),
        // whose classes this library cannot look into: only widgets are asked which window they
        // belong to.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || m_ended)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        return widget->window() == this && RouteKeyPress(*static_cast<QKeyEvent*>(event));
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        if (ComposeLauncher* launcher = m_composeSide->composeLauncher())
            launcher->NoteMousePress(static_cast<QWidget*>(watched));
    }
    if (m_controls &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        watched->isWidgetType())
        return OnSplitterEvent(static_cast<QWidget*>(watched), event);
    return false;
}

// A left press on a split bar starts its drag and consumes the event. A release on the same bar
// ends the drag, also consumed; its point is mapped into client coordinates, and the drop applies
// only inside the client area. Other presses, and releases without a matching drag, pass through.
bool CMain::OnSplitterEvent(QWidget* bar, QEvent* event) {
    SplitDrag mode = SplitDrag::None;
    if (bar == m_controls->Control(kContentSplitBar))
        mode = SplitDrag::ContentSplit;
    else if (bar == m_controls->Control(kVerticalSplitBar))
        mode = SplitDrag::Vertical;
    else if (bar == m_controls->Control(kSideSplitBar))
        mode = SplitDrag::SideSplit;
    if (mode == SplitDrag::None)
        return false;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_splitDrag = mode;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_splitDrag == mode) {
        m_splitDrag = SplitDrag::None;
        const QPoint at = bar->mapTo(m_client, mouse->position().toPoint());
        if (m_client->rect().contains(at))
            EndSplitterDrag(mode, at.x(), at.y());
        return true;
    }
    return false;
}

// ApplySplitDrop turns the drop point and client height into new side width, side split and list
// bottom, which are saved to the settings. A vertical drop changes the side width, so the plain
// side tabs are refilled for it before relayout.
void CMain::EndSplitterDrag(SplitDrag mode, int x, int y) {
    auto& pos = m_run.settings.windowPos;
    const SplitPositions moved = ApplySplitDrop(
        mode, x, y, m_client->height(), {pos[kPosSideWidth], pos[kPosSideSplit], pos[kPosListBottom]});
    pos[kPosSideWidth] = moved.sideWidth;
    pos[kPosSideSplit] = moved.sideSplit;
    pos[kPosListBottom] = moved.listBottom;
    if (mode == SplitDrag::Vertical && !kThemedLook)
        FillSideTabs();
    OnSize();
}

} // namespace mainwnd
