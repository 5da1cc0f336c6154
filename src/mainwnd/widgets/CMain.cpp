/*
 * Builds the main window: it owns the run context, creates the store areas through the options'
 * factory, and wires every controller into one command table. The constructor's order matters. The
 * store's parts come first, along with callbacks that reach back into this window. Then come the
 * layout, button bar, navigation, history and window commands; then shortcut keys and context
 * menus; then the WindowAreas bundle that the options' own controllers are built against. The tray
 * and the menu bar come last. The destructor drops the controllers, stops the workers and destroys
 * the controls before the lists they show go away. Most remaining methods forward to a store area
 * or to an optional service.
 */
#include "mainwnd/widgets/CMain.h"

#include "frame/ProgressWindow.h"
#include "frame/widgets/CProgressWnd.h"
#include "frame/widgets/DialogPrompts.h"
#include "frame/widgets/MessageBox.h"
#include "frame/widgets/StoreAreas.h"
#include "mainwnd/ButtonEnabling.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/MainKeys.h"
#include "mainwnd/MenuBarCommands.h"
#include "mainwnd/widgets/ButtonBar.h"
#include "mainwnd/widgets/CMainComposeSide.h"
#include "reading/WebMailIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QLabel>
#include <QMetaObject>
#include <QTabBar>
#include <QUrl>

#include <strings.h>

#include <stdexcept>

#include "frame/widgets/CSeparator.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "reading/WebPopups.h"

#include "addressbook/widgets/AddressBookPanes.h"
#include "frame/widgets/MainFonts.h"
#include "mainwnd/EditResult.h"
#include "mainwnd/widgets/EditCommandsController.h"
#include "mainwnd/widgets/ListPaneWidgets.h"
#include "mainwnd/widgets/MailHistoryController.h"
#include "mainwnd/widgets/MainControls.h"
#include "mainwnd/widgets/MenuBarController.h"
#include "mainwnd/widgets/NavigationController.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "mainwnd/widgets/ShortcutKeys.h"
#include "mainwnd/widgets/TrayController.h"
#include "mainwnd/widgets/WindowCommandsController.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "platform/ProgramPath.h"
#include "store/FolderTreeRules.h"
#include "store/widgets/DeleteAllController.h"
#include "store/widgets/DeleteController.h"
#include "store/widgets/FolderDialogsController.h"
#include "store/widgets/FolderTreeController.h"
#include "store/widgets/ListFilesController.h"
#include "store/widgets/MarksController.h"
#include "store/widgets/RebuildController.h"
#include "store/widgets/SendItemsController.h"
#include "store/widgets/TransferController.h"
#include "store/widgets/TrashController.h"
#include "transport/ReceiveHost.h"

namespace mainwnd {

namespace {

// The tab of a tab bar under the mouse pointer; -1 over no tab.
int TabUnderPointer(QWidget* control) {
    // qobject_cast gives null for any widget that is not a QTabBar, which makes the result -1.
    auto* bar = qobject_cast<QTabBar*>(control);
    // The global cursor position is mapped into the bar's own coordinates; tabAt returns -1 when
    // that point is off every tab.
    return bar ? bar->tabAt(bar->mapFromGlobal(QCursor::pos())) : -1;
}

} // namespace

// m_run's initializer reads m_options after the move, so m_options must be declared before m_run
// for that to work.
CMain::CMain(frame::StartOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)),
      m_run(m_options.dataFolder, platform::GetProgramFolder(), m_options.commandLine) {
    // The window has no store of its own: a window built without the maker could only fail later,
    // deep inside, with nothing that names what was missing.
    if (!m_options.storeAreas)
        throw std::invalid_argument(
            "CMain needs StartOptions::storeAreas (app::MakeMainWindow gives the program's)");
    setObjectName("mainWindow");
    m_run.profile = m_options.profile;
    // Prompts supplied in the options win; otherwise the window makes dialog-based prompts and
    // keeps ownership of them.
    if (m_options.prompts) {
        m_run.prompts = m_options.prompts;
    } else {
        m_dialogPrompts = std::make_unique<frame::DialogPrompts>(this);
        m_run.prompts = m_dialogPrompts.get();
    }
    m_commands.SetDefaultDisabledRule(IsButtonCommandDisabled);
    m_composeSide = std::make_unique<ComposeSide>(*this);
    // The store's controllers and the receive run come from the options' maker; the window's own
    // parts they take go through these steps.
    frame::StoreWindowSteps storeSteps;
    // These callbacks use m_contextMenus and m_history, which are created further down, so the
    // store must not call them before construction is done.
    storeSteps.receiveAccount = [this](int account) { PostEditResult(kEditResultReceiveAccount, account); };
    storeSteps.forgetListTotal = [this] { m_statusTotalText.clear(); };
    storeSteps.showTreeRowMenu = [this](int id, int level, const std::string& column4, const QPoint& at) {
        return m_contextMenus->ShowFolderTreeMenu(id, level, column4, at);
    };
    storeSteps.showTreeNoRowMenu = [this](const QPoint& at) { m_contextMenus->ShowToolViewMenu(at); };
    storeSteps.loadAddressList = [this] { LoadAddressList(); };
    storeSteps.removeViewHistory = [this](const std::string& path) { m_history->RemoveViewHistory(path); };
    storeSteps.renameViewHistory = [this](const std::string& oldPath, const std::string& newPath,
                                          int listId) {
        m_history->RenameViewHistory(oldPath, newPath, listId);
    };
    frame::StoreAreaWiring storeWiring{
        m_run, *this, *this, *m_composeSide, m_options.pop3TlsPort, std::move(storeSteps)};
    m_store = m_options.storeAreas(storeWiring);
    if (!m_store)
        throw std::invalid_argument("StartOptions::storeAreas made no store areas");
    frame::StoreAreas& store = *m_store;
    // These four areas register before the window's own commands, and the next four after them.
    for (frame::CommandOwner* owner : std::initializer_list<frame::CommandOwner*>{
             store.trash.get(), store.deleting.get(), store.deleteAll.get(), store.marks.get()})
        owner->RegisterCommands(m_commands);
    RegisterWindowCommands();
    for (frame::CommandOwner* owner : std::initializer_list<frame::CommandOwner*>{
             store.rebuild.get(), store.sendItems.get(), store.transfer.get(), store.folderDialogs.get()})
        owner->RegisterCommands(m_commands);
    // Right-clicks on the web tabs carry the tab under the pointer. Every other control gets tab
    // -1 and false.
    m_windowLayout = std::make_unique<WindowLayout>(m_run, *this, *this, *store.tree, [this](int id) {
        const int tab = id == reading::kWebTabs ? TabUnderPointer(Control(id)) : -1;
        OnControlRightClick(id, tab, tab >= 0);
    });
    // The window itself serves as the rows port for the button bar.
    m_buttonBar = std::make_unique<ButtonBar>(m_run, *this, m_viewHistory, *m_windowLayout);
    m_navigation = std::make_unique<NavigationController>(m_run, *this);
    m_history = std::make_unique<MailHistoryController>(m_run, *this);
    m_windowCommands = std::make_unique<WindowCommandsController>(m_run, *this, *store.sendItems);
    // The edit controller is pushed first, so m_controllers.back() in the next loop is that
    // controller.
    m_controllers.push_back(std::make_unique<EditCommandsController>(m_run, *this));
    for (frame::CommandOwner* owner : std::initializer_list<frame::CommandOwner*>{
             m_navigation.get(), m_history.get(), m_windowCommands.get(), m_controllers.back().get()})
        owner->RegisterCommands(m_commands);
    m_keys = std::make_unique<ShortcutKeys>(m_run, *this, m_commands);
    m_keys->RegisterCommands(m_commands);
    store.tree->RegisterCommands(m_commands);
    ContextMenuController::Steps popupSteps;
    popupSteps.receiveAccount = [this](int account) { PostEditResult(kEditResultReceiveAccount, account); };
    popupSteps.refreshToolView = [this] { RefreshToolView(); };
    // Captures the tree area directly rather than the window.
    popupSteps.moveFolder = [tree = store.tree.get()](int direction) { tree->MoveFolder(direction); };
    m_contextMenus = std::make_unique<ContextMenuController>(m_run, *this, std::move(popupSteps));
    m_contextMenus->RegisterCommands(m_commands);
    // The bundle holds references to the store's parts and the window's own parts; m_areas
    // outlives the controllers that the option factories build against it.
    m_areas.reset(new frame::WindowAreas{*store.receiving, *store.rebuild, *store.listFiles, *store.sendItems,
                                         *store.tree, *store.transfer, *store.folderDialogs, *store.trash,
                                         *store.deleting, *store.marks, *m_navigation, *m_windowLayout,
                                         *m_composeSide});
    m_areas->contextMenus = m_contextMenus.get();
    frame::ControllerWiring wiring{m_run, *this, *m_areas};
    // Each option controller registers its commands and is then kept in m_controllers, which is
    // what keeps it alive.
    for (const frame::ControllerFactory& make : m_options.controllers) {
        std::unique_ptr<frame::CommandOwner> controller = make(wiring);
        controller->RegisterCommands(m_commands);
        m_controllers.push_back(std::move(controller));
    }
    // Checked only after the option controllers exist, so a handler is wired only when
    // addressListEvents is set at this point.
    if (frame::AddressListEvents* events = m_areas->addressListEvents)
        m_contextMenus->SetGroupMemberHandler(
            [events](int command) { events->OnGroupMemberCommand(command); });
    // Once started, the timer calls OnCancel every 100 ms until it is stopped.
    m_closeTimer.setInterval(100);
    connect(&m_closeTimer, &QTimer::timeout, this, &CMain::OnCancel);
    store.receiving->RegisterCommands(m_commands);
    // The tray menu's exit ends the run as the program's own exit does, never hiding again.
    m_tray = std::make_unique<TrayController>(
        m_run, *this, m_options.trayIcon ? m_options.trayIcon(this) : frame::MakeSystemTrayIcon(this),
        [this] {
            // The "really end" bit is set before OnCancel, so that path treats the request as a
            // full exit.
            m_run.settings.optionsWord2 |= common::kOption2ReallyEnd;
            OnCancel();
        });
    m_tray->RegisterCommands(m_commands);
    // The tray's look follows the receive state that the receiving area reports.
    store.receiving->SetLookObserver([this](bool receiving) { m_tray->OnReceivingLook(receiving); });
    // The menu bar shows the commands of every area, in the states the button bar knows.
    DescribeMenuBarCommands(m_commands);
    DescribeMainKeys(m_commands);
    MenuBarController::WindowSteps menuSteps;
    // The menu bar asks for a fresh snapshot each time, rather than keeping one.
    menuSteps.buttonState = [this] { return m_buttonBar->CurrentButtonState(); };
    // The menu bar controller is the last entry in m_controllers.
    m_controllers.push_back(
        std::make_unique<MenuBarController>(m_run, *this, m_commands, std::move(menuSteps)));
}

CMain::~CMain() {
    // The display is detached before any controller is destroyed.
    m_areas->display = nullptr;
    m_controllers.clear(); // they act on the lists and controls below; the display's worker ends first
    m_store->receiving->StopReceiveWorker();
    // The jobs read this window's lists: they stop before anything of it goes.
    m_store->rebuild->Stop();
    m_store->trash->StopCleanup();
    // The controls show the lists and the tree that this window keeps, so they go first.
    qApp->removeEventFilter(this);
    m_windowLayout->DestroyControls();
    m_listStack = nullptr;
    m_listWidgets.reset();
}

int CMain::FindFolderIdByPath(std::string_view path) const {
    const store::ListPane* folder = m_run.lists.folders().FindFolderByPath(path);
    // Returns 0 when no folder has that path.
    return folder ? folder->listId : 0;
}

QString CMain::Caption() const {
    // Gives "<product> Version <version> [<program folder>]".
    return QStringLiteral("%1 Version %2 [%3]")
        .arg(QString::fromUtf8(common::kProductName), QString::fromUtf8(common::kProgramVersion),
             QString::fromStdString(m_run.programFolder.string()));
}

void CMain::AddViewHistory(int listId, const std::string& title, const std::string& path) {
    m_history->AddViewHistory(listId, title, path);
}

void CMain::ClearViewHistory() {
    m_history->ClearViewHistory();
}

void CMain::CloseViewersOfList(int listId) {
    // Without a reading service, nothing happens.
    if (frame::ReadingServices* reading = services().reading)
        reading->CloseViewersOfList(*this, listId);
}

void CMain::FillRosterCombo() {
    if (frame::AddressBookServices* addressBook = services().addressBook)
        addressBook->FillRosterCombo(*this);
}

void CMain::OpenFolderInShell(const std::string& path) {
    // The path is opened as a local-file URL with the desktop's default handler.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

std::string CMain::SelectedContentText() {
    frame::ReadingServices* reading = services().reading;
    // Empty when there is no reading service.
    return reading ? reading->SelectedContentText(*this) : std::string();
}

void CMain::MarkFoundText(const std::string& text, const std::string& lineStart, bool caseSensitive) {
    if (frame::ReadingServices* reading = services().reading)
        reading->MarkFoundText(*this, text, lineStart, caseSensitive);
}

void CMain::RearmReceiveTimer() {
    m_store->receiving->RearmReceiveTimer();
}

void CMain::StopReceiveTimer() {
    m_store->receiving->StopReceiveTimer();
}

transport::ReceivedMailSnapshot CMain::ReceivedMailSnapshotFor(int account) {
    return m_store->receiving->ReceivedMailSnapshotFor(account);
}

transport::TypedPasswords& CMain::serverTypedPasswords() {
    return m_store->receiving->TypedPasswordStore();
}

bool CMain::MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) {
    return m_store->trash->MoveMailFileToTrash(path, header);
}

void CMain::RebuildFolderTree(bool keepState) {
    // The rebuild gets the reason stored in m_listRebuildReason and the list font derived from the
    // window font.
    m_store->tree->RebuildFolderTree(keepState, m_listRebuildReason, m_windowLayout->ListFont(font()));
}

void CMain::SelectTreeRowForList(int listId) {
    m_store->tree->SelectTreeRowForList(listId);
}

void CMain::RefreshTreeCounts() {
    m_store->tree->RefreshTreeCounts();
}

store::CTreeListCtrl* CMain::folderTree() const {
    return m_store->tree->control();
}

void CMain::SetTreeRowCount(int listId, int count) {
    m_store->tree->SetTreeRowCount(listId, count);
}

void CMain::SetBackupTreeRowCount(int year, int month, int count) {
    m_store->tree->SetBackupTreeRowCount(year, month, count);
}

std::string CMain::GetSelectedTreeName() const {
    return m_store->tree->GetSelectedTreeName();
}

store::SendItemFileEnv CMain::SendItemEnv() const {
    return m_store->sendItems->SendItemEnv();
}

namespace {

// The rebuild's progress popup, closed when it goes.
class MainProgressWindow : public frame::ProgressWindow {
public:
    MainProgressWindow(QWidget* parent, platform::Profile* profile, const std::string& caption,
                       std::function<void()> onCancel)
        : m_window(profile) {
        m_window.Create(parent, QString::fromStdString(caption));
        // With a range of 0 to 100, SetPercent passes a percentage straight through as the
        // position.
        m_window.SetRange(0, 100);
        // The popup is the connection's context, so cancel stops reaching onCancel once the popup
        // is gone.
        QObject::connect(&m_window, &frame::CProgressWnd::cancelled, &m_window, std::move(onCancel));
    }
    void SetText(const std::string& text) override { m_window.SetText(QString::fromStdString(text)); }
    void SetPercent(int percent) override { m_window.SetPos(percent); }

private:
    frame::CProgressWnd m_window;
};

} // namespace

std::unique_ptr<frame::ProgressWindow> CMain::OpenProgressWindow(const std::string& caption,
                                                                 std::function<void()> onCancel) {
    return std::make_unique<MainProgressWindow>(this, m_options.profile, caption, std::move(onCancel));
}

void CMain::SetControlText(int id, const std::string& text) {
    QWidget* control = Control(id);
    // Separators, labels and buttons each get their own setter; any other control type is left
    // unchanged.
    if (auto* separator = qobject_cast<frame::CSeparator*>(control))
        separator->SetText(QString::fromStdString(text));
    else if (auto* label = qobject_cast<QLabel*>(control)) {
        // The three status labels go through ShowStatusLabelText rather than a plain setText.
        if (id == kStatusLeft || id == kStatusMiddle || id == kStatusRight)
            ShowStatusLabelText(*label, text);
        else
            label->setText(QString::fromStdString(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(QString::fromStdString(text));
}

void CMain::PostCommand(int id) {
    // Queued, so the command runs from the event loop after the current handler has returned, not
    // inside it.
    QMetaObject::invokeMethod(
        this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

void CMain::closeEvent(QCloseEvent* event) {
    // The window never closes by itself: the close request decides whether the run ends.
    event->ignore();
    if (!m_ended)
        OnCancel();
}

} // namespace mainwnd
