/*
 * Builds and places the main window's client area. CreateChildControls makes the client widget,
 * the fonts, the MainControls set, the folder tree and the side lists, and it routes the controls'
 * signals back to the window port. OnSize feeds the client size, the three split positions and the
 * view flags to LayoutMainWindow and applies the rectangles it returns. ShowPanePage and
 * SwitchView decide which controls a view kind shows. m_layout keeps the last rectangles and
 * m_shownPage the last page. OnSize and ShowPanePage return early while startup is unfinished or
 * before the controls exist.
 */
#include "mainwnd/widgets/WindowLayout.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStackedWidget>

#include <algorithm>

#include "addressbook/BroadcastPageIds.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "frame/RunContext.h"
#include "frame/widgets/CSeparator.h"
#include "frame/widgets/MainFonts.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/ButtonTable.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/PanePage.h"
#include "mainwnd/widgets/ListPaneWidgets.h"
#include "mainwnd/widgets/MainControls.h"
#include "reading/ReadingIds.h"
#include "reading/WebMailIds.h"
#include "resources/Icons.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "transport/TransportCommandIds.h"

namespace mainwnd {

namespace {

// The lists that sit in the side panel's lower part, outside the stack of list pages.
constexpr int kSideListIds[] = {store::kAddressListId, store::kGroupListId, store::kJunkSenderListId};

// A linear search over the three side-list ids, which are placed and looked up apart from
// MainControls.
bool IsSideList(int id) {
    for (int sideId : kSideListIds)
        if (sideId == id)
            return true;
    return false;
}

// LayoutRect holds x, y, width and height in the order QRect's constructor takes them.
QRect ToQRect(const LayoutRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

} // namespace

void ShowStatusLabelText(QLabel& label, const std::string& text) {
    label.setText(QString::fromStdString(text));
    label.setAccessibleDescription(label.text());
}

WindowLayout::WindowLayout(frame::RunContext& run, frame::MainWindowPort& port, QMainWindow& window,
                           store::FolderTreeController& tree, std::function<void(int controlId)> rightClicked)
    : m_run(run), m_port(port), m_window(window), m_tree(tree), m_rightClicked(std::move(rightClicked)),
      m_splitters(run, *this) {}

WindowLayout::~WindowLayout() = default;

QWidget& WindowLayout::EnsureClientArea() {
    // Later calls return the same widget, so the filters and central widget are set up only once.
    if (m_client)
        return *m_client;
    m_client = new QWidget(&m_window);
    m_client->setObjectName("clientArea");
    // The window hears of the client area's size and of every key and mouse press first.
    m_client->installEventFilter(&m_window);
    m_window.setCentralWidget(m_client);
    qApp->installEventFilter(&m_window);
    return *m_client;
}

void WindowLayout::AttachListPanes(ListPaneWidgets& widgets, QStackedWidget& stack) {
    m_listWidgets = &widgets;
    m_listStack = &stack;
}

// The font holder is made once and filled from the settings on every call, so calling again after
// a settings change refreshes the fonts.
void WindowLayout::CreateMainFonts() {
    if (!m_fonts)
        m_fonts = std::make_unique<frame::MainFonts>();
    m_fonts->Create(m_run.settings);
}

// The fonts are rebuilt, the child controls are made again with them, and then each existing list
// control and the folder tree gets the list font.
void WindowLayout::ApplyFontSettings() {
    CreateMainFonts();
    if (m_controls)
        CreateChildControls(true);
    std::vector<int> ids = {store::kTrashListId,      store::kPendingListId,     store::kSentListId,
                            store::kDraftsListId,     store::kJunkListId,        transport::kJunkSenderList,
                            addressbook::kRosterList, addressbook::kSendBoxList, store::kGroupListId,
                            store::kBackupListId,     store::kAddressListId};
    // A folder count of 3 adds kFirstFolderListId, kFirstFolderListId + 1 and kFirstFolderListId +
    // 2.
    for (int i = 0; i < store::kFolderCount; ++i)
        ids.push_back(store::kFirstFolderListId + i);
    for (int id : ids) {
        // A list without a control yet yields null and is skipped.
        if (store::CColorList* control = m_port.ListControl(id))
            control->setFont(m_fonts->list());
    }
    if (store::CTreeListCtrl* tree = m_port.folderTree())
        tree->setFont(m_fonts->list());
}

const QFont* WindowLayout::WindowFont() const {
    // Null until CreateMainFonts has run once.
    return m_fonts ? &m_fonts->window() : nullptr;
}

QFont WindowLayout::ListFont(const QFont& fallback) const {
    return m_fonts ? m_fonts->list() : fallback;
}

MainControlsSetup WindowLayout::ControlsSetup() const {
    MainControlsSetup setup;
    setup.webMail = m_run.settings.displayItems.IsTreeItemShown(store::kTreeWebMailId) != 0;
    setup.broadcast = m_run.settings.displayItems.IsTreeItemShown(store::kTreeBroadcastId) != 0;
    setup.themedLook = kThemedLook;
    setup.contentViewHidden = m_run.flags.contentViewHidden != 0;
    setup.colorStyle = m_run.settings.colorStyle;
    setup.sidePage = m_sideView.Page();
    setup.sideWidth = m_run.settings.windowPos[kPosSideWidth];
    // Without fonts, the setup keeps its default fonts.
    if (m_fonts) {
        setup.windowFont = m_fonts->window();
        setup.mailFont = m_fonts->mail();
        setup.buttonFont = m_fonts->button();
    }
    // The signature check is a function, not a value: each call reloads the signatures and reports
    // which of the first three have a body. The data folder is captured by copy, not through this
    // layout.
    setup.signatureBodies = [dataFolder = m_run.dataFolder] {
        common::CSignatureSet signatures;
        common::LoadSaveSignatures(common::SignatureMode::Load, signatures, common::MailRoot(dataFolder));
        std::array<bool, 3> bodies{};
        for (size_t n = 0; n < bodies.size(); ++n)
            bodies[n] = !signatures.texts[n].empty();
        return bodies;
    };
    return setup;
}

void WindowLayout::CreateChildControls(bool create) {
    // With false, the MainControls object and the client area are kept; only Create is called on
    // them with kDestroy.
    if (!create) {
        if (m_controls)
            m_controls->Create(MainControls::kDestroy);
        return;
    }
    EnsureClientArea();
    m_window.setWindowIcon(resources::Icon("app"));
    if (!m_fonts)
        CreateMainFonts();
    // The side page saved in the run view is restored on every rebuild.
    m_sideView.SetPage(m_run.view.viewTabPage);
    // The signal connections are made only when the MainControls object is created; later calls
    // reuse it and only run Create again.
    if (!m_controls) {
        m_controls = std::make_unique<MainControls>(m_client);
        // The window is the context object, so Qt drops these connections when the window is
        // destroyed.
        QObject::connect(m_controls.get(), &MainControls::command, &m_window,
                         [this](int id) { m_port.OnCommand(id); });
        QObject::connect(m_controls.get(), &MainControls::rightClicked, &m_window,
                         [this](int id, QPoint) { m_rightClicked(id); });
        QObject::connect(m_controls.get(), &MainControls::sidePageChanged, &m_window,
                         [this](int page) { OnSelchangeViewTab(page); });
    }
    // Create runs on every creation pass with the current setup, whether MainControls is new or
    // already existed.
    m_controls->Create(MainControls::kCreate, ControlsSetup());
    for (int id : {kSideSplitBar, kVerticalSplitBar, kContentSplitBar}) {
        if (QWidget* bar = m_controls->Control(id)) {
            // The vertical bar moves left and right, the other two up and down, so their cursors
            // differ.
            bar->setCursor(id == kVerticalSplitBar ? Qt::SplitHCursor : Qt::SplitVCursor);
        }
    }
    // The side lists are handed to Detach with the client area, since OnSize places them there
    // directly rather than in the list stack.
    if (m_listWidgets) {
        for (int listId : kSideListIds)
            m_listWidgets->Detach(m_port.FindList(listId), m_client);
    }
    m_tree.CreateFolderTree(m_client);
    // -1 hides the progress bar until a receive reports progress.
    ShowReceiveProgress(-1);
    FillSideTabs();
    // The status text kept from before is shown again on the label just made.
    SetStatusLine(m_statusLine);
    m_port.UpdateStatusCounts();
}

void WindowLayout::DestroyControls() {
    m_controls.reset();
    delete m_client;
    m_client = nullptr;
}

void WindowLayout::RefreshChildControls() {
    // The controls are kept but get fonts and a setup rebuilt from the current settings.
    CreateMainFonts();
    if (m_controls)
        m_controls->Create(MainControls::kRefresh, ControlsSetup());
}

void WindowLayout::ApplyMailFontSize() {
    RefreshChildControls();
}

QWidget* WindowLayout::Control(int id) const {
    // The folder tree and the side lists live outside MainControls, so their ids are looked up
    // through the window port.
    if (id == kFolderTree)
        return m_port.folderTree();
    if (IsSideList(id))
        return m_port.ListControl(id);
    return m_controls ? m_controls->Control(id) : nullptr;
}

bool WindowLayout::IsControlEnabled(int id) const {
    const QWidget* control = Control(id);
    // A control that does not exist counts as disabled.
    return control && control->isEnabled();
}

void WindowLayout::SetControlShown(int id, bool shown) {
    if (QWidget* control = Control(id))
        control->setVisible(shown);
}

void WindowLayout::OnSize() {
    // A resize during startup, or before the client area and controls exist, places nothing.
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
    // The web-mail buttons count as present when the favorites control exists.
    input.webMailButtons = m_controls->Control(reading::kWebFavorites) != nullptr;
    if (auto* tabs = m_controls->Control(reading::kWebTabs))
        input.firstWebTabHeight = tabs->sizeHint().height();
    // m_layout maps each control or area id to its rectangle. Ids missing from it are left where
    // they are by the code below.
    m_layout = LayoutMainWindow(input);
    m_controls->ApplyGeometry(m_layout);
    ShowPlacedBarControls();
    PlaceTabStrips();
    // The web-mail pages fill the room under their tabs.
    if (QWidget* pages = m_controls->Control(reading::kWebMailBrowser);
        pages && m_layout.count(kAreaWebPages))
        pages->setGeometry(ToQRect(m_layout.at(kAreaWebPages)));
    if (QWidget* tree = m_port.folderTree(); tree && m_layout.count(kFolderTree))
        tree->setGeometry(ToQRect(m_layout.at(kFolderTree)));
    for (int listId : kSideListIds) {
        if (QWidget* list = m_port.ListControl(listId); list && m_layout.count(listId))
            list->setGeometry(ToQRect(m_layout.at(listId)));
    }
    // The list stack takes the shown list's own rectangle when the layout has one, and otherwise
    // the folder-panes area. If neither is present, it keeps its old place.
    if (m_listStack) {
        const int listId = m_port.GetCurrentListId();
        const auto area = m_layout.count(listId) ? m_layout.find(listId) : m_layout.find(kAreaFolderPanes);
        if (area != m_layout.end())
            m_listStack->setGeometry(ToQRect(area->second));
    }
    // The tree columns are fitted after the tree has its new width.
    m_tree.FitFolderTreeColumns();
}

// A bar button without room, and the whole bar when it is hidden, has no size; it is hidden too,
// so that neither Tab nor a screen reader finds a button nobody can see.
void WindowLayout::ShowPlacedBarControls() {
    // A control counts as placed only when its rectangle has a positive width and height, so an 80
    // by 0 rectangle hides its button.
    auto placed = [this](int id) {
        const auto rect = m_layout.find(id);
        return rect != m_layout.end() && rect->second.width > 0 && rect->second.height > 0;
    };
    for (const BarButton& button : ButtonTable())
        SetControlShown(button.command, placed(button.command));
    for (int id : {kBarFrame, kBarSeparator1, kBarSeparator2, kBarSeparator3, kBarSeparator4, kBarSeparator5})
        SetControlShown(id, placed(id));
}

// A tab control's rectangle holds its page; the tab bar takes the strip of its tabs: the side
// tabs at the bottom, the web tabs at the top.
void WindowLayout::PlaceTabStrips() {
    // Each of the three tab controls is skipped when the control or its rectangle is missing.
    for (int id : {kThemedSideTabs, kPlainSideTabs, reading::kWebTabs}) {
        QWidget* bar = m_controls->Control(id);
        const auto area = m_layout.find(id);
        if (!bar || area == m_layout.end())
            continue;
        QRect rect = ToQRect(area->second);
        // The strip is the bar's preferred height but never more than the area, so an area 20 high
        // with a bar that prefers 26 gives a strip of 20.
        const int strip = std::min(rect.height(), bar->sizeHint().height());
        // For the side tabs, an area from y 100 to 299 with a 24-pixel strip puts the bar's top at
        // 299 + 1 - 24 = 276.
        if (id != reading::kWebTabs)
            rect.setTop(rect.bottom() + 1 - strip);
        rect.setHeight(strip);
        bar->setGeometry(rect);
    }
}

void WindowLayout::LayoutWindow() {
    RelayoutPanes();
    m_port.RefreshTreeCounts();
    // The tree was filled before the window was shown: once it shows, it starts from the top,
    // with its selected row in view.
    QMetaObject::invokeMethod(
        &m_window,
        [this] {
            // This runs later from the event loop, when the tree may no longer exist, so it is
            // checked again.
            store::CTreeListCtrl* tree = m_port.folderTree();
            if (!tree)
                return;
            tree->scrollToTop();
            tree->SelectRow(tree->SelectedRow());
        },
        Qt::QueuedConnection);
}

void WindowLayout::RelayoutPanes() {
    // ShowPanePage sets m_contentBrowserVisible, which OnSize reads, so the page is chosen before
    // the sizes.
    ShowPanePage(m_run.view.viewKind);
    OnSize();
}

bool WindowLayout::IsShownListImapFolder() {
    store::ListViewState state{m_run.view.viewKind, m_run.view.currentFolderIndex,
                               m_run.view.currentFolderListId};
    // The lookup can change the folder ordinal in state; it is written back to the run's view so
    // later lookups use the same one.
    bool imap = m_run.lists.IsShownListImapFolder(state, m_run.settings.accounts);
    m_run.view.currentFolderIndex = state.currentFolderOrdinal;
    return imap;
}

void WindowLayout::ShowPanePage(int viewKind) {
    if (m_run.flags.startupUnfinished || !m_controls)
        return;
    PanePageInput input;
    input.viewKind = viewKind;
    // The plan is told the page shown before, which is -1 before the first page.
    input.previousViewKind = m_shownPage;
    input.currentFolderListId = m_run.view.currentFolderListId;
    input.shownListIsImapFolder = IsShownListImapFolder();
    input.searchHidden = m_run.flags.searchViewHidden != 0;
    input.contentViewHidden = m_run.flags.contentViewHidden != 0;
    const PanePagePlan plan = PlanPanePage(input);
    // Hidden controls are handled first, so a control in both lists ends up shown.
    for (int id : plan.hiddenControls)
        SetControlShown(id, false);
    QWidget* previous = nullptr;
    // Shown controls are enabled and raised, and they are chained for Tab in the plan's order.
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
        const bool listPage = viewKind != store::kViewBroadcast && viewKind != store::kViewWebMail &&
                              viewKind != store::kViewAddressList;
        // For example, a mail-folder view whose plan shows no folder pane hides the stack.
        m_listStack->setVisible(listPage &&
                                !(viewKind == store::kViewMailFolder && plan.shownFolderPane == 0));
    }
    SetControlShown(kQuickSearchButton, plan.quickSearchShown);
    SetControlShown(kQuickSearchEdit, plan.quickSearchShown);
    SetControlShown(kVerticalSplitBar, plan.verticalSplitShown);
    SetControlShown(kContentSplitBar, plan.contentSplitShown);
    // Kept for OnSize's layout input and for IsContentBrowserLaidOut.
    m_contentBrowserVisible = plan.contentBrowserVisible;
    SetControlShown(reading::kContentBrowser, plan.contentBrowserVisible);
    SetControlShown(reading::kWebMailBrowser, plan.webBrowsersShown);
    if (viewKind == store::kViewWebMail)
        if (QWidget* tabs = Control(reading::kWebTabs))
            tabs->raise();
    m_shownPage = viewKind;
    SwitchView(viewKind);
    // Only a plan that asks for it lays the window out again here.
    if (plan.relayout)
        OnSize();
}

void WindowLayout::SwitchView(int view) {
    if (!m_controls)
        return;
    SideViewInput input;
    input.viewKind = m_run.view.viewKind;
    input.shownListId = m_port.GetCurrentListId();
    input.toolViewHidden = m_run.flags.toolViewHidden != 0;
    input.contentViewHidden = m_run.flags.contentViewHidden != 0;
    input.themedLook = kThemedLook;
    input.selectedAddressRowHasFile = addressbook::SelectedAddressRowHasFile(m_run, m_port);
    // Switch returns pairs of a control id and whether it is shown, applied one by one.
    for (const auto& [id, shown] : m_sideView.Switch(view, input))
        SetControlShown(id, shown);
    // The side page is saved in the run view so CreateChildControls can restore it on a rebuild.
    m_run.view.viewTabPage = m_sideView.Page();
    UpdateContentViewControls();
}

void WindowLayout::UpdateContentViewControls() {
    for (const auto& [id, shown] : ContentViewControls(m_run.view.viewKind, m_port.GetCurrentListId(),
                                                       m_run.flags.contentViewHidden != 0))
        SetControlShown(id, shown);
}

void WindowLayout::FillSideTabs() {
    if (!m_controls)
        return;
    // The controls may settle on a different page for the side width and look, so their result
    // becomes the page.
    m_sideView.SetPage(
        m_controls->FillSideTabs(m_sideView.Page(), m_run.settings.windowPos[kPosSideWidth], kThemedLook));
    m_run.view.viewTabPage = m_sideView.Page();
    // During startup only the page is recorded; the view is not switched yet.
    if (!m_run.flags.startupUnfinished)
        SwitchView(m_run.view.viewKind);
}

void WindowLayout::OnSelchangeViewTab(int page) {
    m_sideView.SetPage(page);
    m_run.view.viewTabPage = m_sideView.Page();
    SwitchView(m_run.view.viewKind);
}

void WindowLayout::RefreshToolView() {
    SwitchView(-1);
    ShowPanePage(m_run.view.viewKind);
    // The side panel's width goes to the lists or comes back from them.
    OnSize();
}

void WindowLayout::SetStatusLine(const std::string& text) {
    // The text is kept even without a label, so CreateChildControls can show it once the label
    // exists.
    m_statusLine = text;
    if (auto* label = m_controls ? m_controls->ControlAs<QLabel>(kStatusMiddle) : nullptr)
        ShowStatusLabelText(*label, text);
}

void WindowLayout::ShowReceiveProgress(int percent) {
    auto* bar = m_controls ? m_controls->ControlAs<QProgressBar>(kProgressBar) : nullptr;
    if (!bar)
        return;
    // The range is set on each call, so a percent of 40 always fills two fifths of the bar.
    bar->setRange(0, 100);
    // A negative percent hides the bar and leaves its last value.
    bar->setVisible(percent >= 0);
    if (percent >= 0)
        bar->setValue(percent);
}

void WindowLayout::ShowStatusCounts(const std::string& total, const std::string& count,
                                    const std::string& caption) {
    if (!m_controls)
        return;
    if (auto* left = m_controls->ControlAs<QLabel>(kStatusLeft))
        ShowStatusLabelText(*left, total);
    if (auto* right = m_controls->ControlAs<QLabel>(kStatusRight))
        ShowStatusLabelText(*right, count);
    // The side split bar is a separator control that carries the caption text.
    if (auto* separator = m_controls->ControlAs<frame::CSeparator>(kSideSplitBar))
        separator->SetText(QString::fromStdString(caption));
}

} // namespace mainwnd
