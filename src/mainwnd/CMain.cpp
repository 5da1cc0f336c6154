/*
 * Builds and tears down the main window and keeps a few small helpers. The constructor sets up the
 * run context from the start options, picks the prompts and registers the window's commands. It
 * then makes each controller factory's controller, lets it add its commands, and starts the timers
 * and the receive runner. The destructor undoes this in a fixed order: controllers, the receive
 * worker, the background jobs, and then the controls and the client area. The view-state helpers
 * copy the view fields to and from fixed slots of the settings.
 */
#include "mainwnd/CMain.h"
#include "mainwnd/CProgressWnd.h"
#include "mainwnd/DialogPrompts.h"
#include "mainwnd/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>

#include <strings.h>

#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MainControls.h"
#include "mainwnd/MainFonts.h"
#include "mainwnd/MainReceiveHost.h"
#include "mainwnd/MainSendHost.h"
#include "platform/ProgramPath.h"
#include "store/FolderTreeRules.h"
#include "transport/ReceiveRun.h"
#include "transport/TypedPasswords.h"

namespace mainwnd {
CMain* FindMainWindow() {
    // Returns the first top-level widget that is a CMain. When there is more than one, the rest
    // are not seen.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (CMain* main = qobject_cast<CMain*>(window))
            return main;
    }
    return nullptr;
}

CMain::CMain(StartOptions options, QWidget* parent)
    : QMainWindow(parent), m_options(std::move(options)),
      m_run(m_options.dataFolder, platform::GetProgramFolder(), m_options.commandLine) {
    setObjectName("mainWindow");
    m_run.profile = m_options.profile;
    // The window owns its own DialogPrompts only when the options give no prompts. Either way,
    // m_run.prompts points at the prompts in use.
    if (m_options.prompts) {
        m_run.prompts = m_options.prompts;
    } else {
        m_dialogPrompts = std::make_unique<DialogPrompts>(this);
        m_run.prompts = m_dialogPrompts.get();
    }
    RegisterWindowCommands();
    for (const ControllerFactory& make : m_options.controllers) {
        std::unique_ptr<CommandOwner> controller = make(m_run, *this);
        controller->RegisterCommands(m_commands);
        // When more than one controller is a MailDisplayPort, the last one made becomes the
        // display.
        if (auto* display = dynamic_cast<MailDisplayPort*>(controller.get()))
            m_display = display;
        m_controllers.push_back(std::move(controller));
    }
    m_markTimer.setSingleShot(true);
    // The close timer repeats every 100 ms and calls OnCancel again until a close can finish. The
    // mark timer and the receive timer each fire once per start.
    m_closeTimer.setInterval(100);
    connect(&m_closeTimer, &QTimer::timeout, this, &CMain::OnCancel);
    m_receiveTimer.setSingleShot(true);
    connect(&m_receiveTimer, &QTimer::timeout, this, &CMain::OnReceiveTimer);
    CreateReceiveRunner();
}

CMain::~CMain() {
    // m_display points into one of the controllers, so it is cleared before they are destroyed.
    m_display = nullptr;
    m_controllers.clear(); // they act on the lists and controls below; the display's worker ends first
    StopReceiveWorker();
    // The jobs read this window's lists: they stop before anything of it goes.
    m_rebuildCancel = true;
    m_rebuildJob.Stop();
    m_cleanupJob.Stop();
    // The controls show the lists and the tree that this window keeps, so they go first.
    qApp->removeEventFilter(this);
    m_controls.reset();
    // The tree and the list stack sit on the client area. Deleting the client area takes them with
    // it, so their pointers are cleared rather than left dangling.
    m_folderTree = nullptr;
    m_listStack = nullptr;
    delete m_client;
    m_client = nullptr;
    m_listWidgets.reset();
}

int CMain::FindFolderIdByPath(std::string_view path) const {
    const store::ListPane* folder = m_run.lists.folders().FindFolderByPath(path);
    // 0 stands for "no folder", for example when no in-use folder matches the path.
    return folder ? folder->listId : 0;
}

QString CMain::Caption() const {
    return QStringLiteral("%1 Version %2 [%3]")
        .arg(QString::fromUtf8(common::kProductName), QString::fromUtf8(common::kProgramVersion),
             QString::fromStdString(m_run.programFolder.string()));
}

void CMain::PostCommand(int id) {
    // The call is queued, so the command runs only after the current event returns, even when
    // posted from inside OnCommand. With this as the context object, the call is dropped if the
    // window is destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
}

void CMain::closeEvent(QCloseEvent* event) {
    // The window never closes by itself: the close request decides whether the run ends.
    event->ignore();
    // m_ended stops an end that is already under way from being started again.
    if (!m_ended)
        OnCancel();
}

void CMain::ReadViewStateFromSettings() {
    const auto& cond = m_run.settings.lastCondition;
    // Slots 0, 1, 3, 4 and 5 of the last condition are used. Slot 2 is neither read nor written
    // here.
    m_run.view.setupStartPage = cond[0];
    m_run.view.composeLayoutFlags = cond[1];
    m_run.flags.contentViewHidden = cond[3];
    m_run.view.currentFolderIndex = cond[4];
    m_run.view.viewTabPage = cond[5];
    // The view kind is stored in window position slot 7, not in the last condition.
    // WriteViewStateToSettings writes it back to the same slot.
    m_run.view.viewKind = m_run.settings.windowPos[7];
}

void CMain::WriteViewStateToSettings() {
    auto& cond = m_run.settings.lastCondition;
    cond[0] = m_run.view.setupStartPage;
    cond[1] = m_run.view.composeLayoutFlags;
    cond[3] = m_run.flags.contentViewHidden;
    cond[4] = m_run.view.currentFolderIndex;
    cond[5] = m_run.view.viewTabPage;
    auto& pos = m_run.settings.windowPos;
    // A window that never became visible keeps the stored place.
    if (isVisible()) {
        QRect frame = geometry();
        pos[0] = frame.x();
        pos[1] = frame.y();
        pos[2] = frame.width();
        pos[3] = frame.height();
    }
    pos[7] = m_run.view.viewKind;
}

std::filesystem::path CMain::HandOffPath() const {
    return m_run.dataFolder / kHandOffFileName;
}

std::filesystem::path CMain::EndMarkerPath() const {
    return m_run.dataFolder / kEndMarkerName;
}

} // namespace mainwnd
