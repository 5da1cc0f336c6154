// The start of a run, in its fixed order.

#include "compose/ComposeLaunchIds.h"
#include "compose/MailtoLink.h"
#include "frame/RunSettings.h"
#include "frame/widgets/DialogRunner.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/MailHistoryController.h"
#include "mainwnd/widgets/ReceiveController.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <fstream>
#include <utility>

#include "addressbook/BroadcastSample.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "common/DataFolder.h"
#include "common/PresetAccount.h"
#include "common/SettingsFile.h"
#include "frame/widgets/MessageBox.h"
#include "mainwnd/widgets/CLogin.h"
#include "mainwnd/widgets/WindowLayout.h"
#include "platform/Profile.h"
#include "store/widgets/ListFilesController.h"
#include "store/widgets/RebuildController.h"
#include "store/widgets/TrashController.h"
#include "transport/StartupSeams.h"

namespace mainwnd {
namespace {

// The broadcast folder gets its sample text on the first start.
void WriteBroadcastSample(frame::RunContext& run) {
    std::filesystem::path broadcast = run.dataFolder / "Doho";
    std::filesystem::path text = broadcast / "Text";
    std::error_code ec;
    if (std::filesystem::is_directory(text, ec))
        return;
    std::filesystem::create_directories(text, ec);
    if (addressbook::WriteBroadcastSampleFile(text))
        run.settings.lastBroadcastText = addressbook::kBroadcastSampleName;
}

// The stored window fits the screen it opens on; the side panel keeps its limits.
void ClampWindowSize(std::array<int, 10>& pos) {
    pos[6] = std::clamp(pos[6], 210, 500);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    int maxWidth = area.width() * 9 / 10;
    int maxHeight = area.height() * 9 / 10;
    if (pos[2] >= maxWidth)
        pos[2] = maxWidth;
    if (pos[3] >= maxHeight)
        pos[3] = maxHeight;
    if (pos[2] < 200)
        pos[2] = 200;
    if (pos[3] < 150)
        pos[3] = 150;
}

// Runs `then` once the window was first exposed, and so painted, or after a short wait when the
// desktop keeps it hidden (a start to the tray, a minimised start).
class AfterFirstExpose : public QObject {
public:
    AfterFirstExpose(QWidget& window, std::function<void()> then)
        : QObject(&window), m_then(std::move(then)) {
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(this);
        QTimer::singleShot(kLongestWaitMs, this, [this] { Go(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The window paints while it handles the event: the start goes on right after.
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, this, [this] { Go(); });
        return false;
    }

private:
    static constexpr int kLongestWaitMs = 300;
    void Go() {
        if (std::function<void()> then = std::exchange(m_then, {})) {
            deleteLater();
            then();
        }
    }
    std::function<void()> m_then;
};

} // namespace

bool CMain::OnInitDialog(std::function<void()> started, std::function<void()> windowReady) {
    m_starting = true;
    m_whenStarted = std::move(started);
    // Icons, locale and the themed look come with Qt; the list layout, view fields, catalogue and
    // records start at their defaults.
    frame::ResetRunState(m_run);
    m_run.flags.ClearBusy();
    frame::ApplyDefaultSettings(m_run); // the catalogue, junk rules, accounts and options
    m_listRebuildReason = 1;

    m_listRebuildReason = frame::ReadRunSettings(m_run);
    // A preview rectangle that cannot be a window's is forgotten.
    if (m_run.settings.previewRect[3] != 0 || m_run.settings.previewRect[2] < 0)
        m_run.settings.previewRect = {0, 0, 0, 0};
    frame::ApplyPortablePaths(m_run);
    frame::CorrectStartView(m_run);
    m_windowLayout->CreateMainFonts();
    // The first run offers the preset account.
    if (m_run.settings.runCount == 0 && m_options.offerPresetAccount)
        common::AddPresetAccount(m_run.settings.accounts);
    CreateListPanes();
    if (m_listWidgets)
        m_store->listFiles->WatchListChanges(m_listStack);
    // The controls with the button captions, edit margins, drop targets and search box.
    m_windowLayout->CreateChildControls(true);
    m_history->ClearViewHistory();
    WriteBroadcastSample(m_run);
    // The remembered view is shown once the lists are in.
    frame::ViewState remembered = m_run.view;
    m_run.view.currentFolderListId = kFirstFolderListId + m_run.view.currentFolderIndex;
    ClampWindowSize(m_run.settings.windowPos);
    for (const std::string& message : common::CreateMailStoreFolders(
             m_run.dataFolder, common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder),
             m_run.settings.accounts))
        frame::ShowMessageBox(this, QString::fromStdString(message), frame::MessageIcon::Information);
    const auto& pos = m_run.settings.windowPos;
    setGeometry(pos[0], pos[1], pos[2], pos[3]);
    // A second copy finds this window by its caption.
    setWindowTitle(Caption());
    if (m_options.profile) {
        m_options.profile->WriteString(common::kProfileSection, "StartName", Caption().toStdString());
        m_options.profile->Sync();
    }
    m_run.flags.bulkChange = 1; // the lists fill without row reports
    CheckEndMarker();
    LoadMailFolders(2);
    LoadAllPaneSettings();
    // 1632: the web-mail view is in the tree.
    if (m_run.settings.displayItems.IsTreeItemShown(1632) && m_options.services.reading)
        m_options.services.reading->StartWebMail(m_run, *this, *m_store->tree);
    RebuildFolderTree();
    if ((m_run.settings.optionsWord & common::kOptionStartupPassword) && !RunStartupLogin()) {
        // Ends the run without saving: startupUnfinished is still set.
        m_starting = false;
        m_endRequested = true;
        QMetaObject::invokeMethod(this, &CMain::OnCancel, Qt::QueuedConnection);
        return false;
    }
    addressbook::ConvertLegacyMeibo(m_run, [this] { LoadAddressList(); });
    LayOutStartWindow();
    // A rebuild of the lists runs as a job over the window: the start goes on when it ends.
    auto lists = [this, remembered] { LoadStartLists([this, remembered] { FinishStart(remembered); }); };
    if (!windowReady) {
        lists();
        return true;
    }
    // The window shows first: the lists come once it has painted.
    windowReady();
    new AfterFirstExpose(*this, std::move(lists));
    return true;
}

void CMain::FinishStart(const frame::ViewState& remembered) {
    if (m_run.settings.displayItems.IsTreeItemShown(40004) &&
        m_options.services.addressBook) // broadcast view
        m_options.services.addressBook->InitBroadcastPage(*this);
    // The clean-up of old trash, junk and mail starts once the window is up.
    QMetaObject::invokeMethod(
        this, [this] { m_store->trash->AutoDeleteTrashAndJunk(); }, Qt::QueuedConnection);
    m_run.view.viewKind = remembered.viewKind;
    m_run.view.currentFolderIndex = remembered.currentFolderIndex;
    m_run.flags.bulkChange = 0;
    // The switch picks the start view's list, row and tree row; the window itself is laid out
    // once, at the end of the start, with its counts and buttons.
    SwitchToList(m_run.view.viewKind, true, true);
    m_run.flags.startupUnfinished = 0; // from here on, the end of the run saves
    // The start view's row was picked while the window was set up; now it is shown.
    UpdateItemView(GetCurrentListId(), -1);
    if (m_run.view.viewKind != kViewWebMail &&
        (m_run.settings.optionsWord & (common::kOptionWebHomeAtStart | common::kOptionWebTabsAtStart)) &&
        m_options.services.reading)
        m_options.services.reading->ShowCurrentWebTab(*this, true);
    ArmReceiveTimer();
    // The last quick-search word comes back into its box.
    if (auto* search = qobject_cast<QLineEdit*>(Control(kQuickSearchEdit)))
        search->setText(QString::fromStdString(m_run.settings.searchWord));
    if (m_run.settings.optionsWord & common::kOptionMailtoLinks)
        OnCommand(kCmdRegisterMailto);
    HandleCommandLine();
    // The copy lists of the last run's copy and move are spent.
    std::error_code ec;
    std::filesystem::remove(common::GetCopyListPath(m_run.dataFolder, 1), ec);
    std::filesystem::remove(common::GetCopyListPath(m_run.dataFolder, 0), ec);
    LayoutWindow();
    UpdateStatusCounts();
    UpdateButtonBar();
    m_starting = false;
    if (std::function<void()> started = std::move(m_whenStarted))
        started();
    for (const QString& message : std::exchange(m_messagesAfterStart, {}))
        HandleInstanceMessage(message);
    // An end asked for from outside while the start ran is carried out now that it is done.
    if (m_endRequested)
        QMetaObject::invokeMethod(this, &CMain::OnCancel, Qt::QueuedConnection);
}

void CMain::LayOutStartWindow() {
    // The views the user chose not to show at start; the layout hides them.
    if (m_run.settings.optionsWord & common::kOptionHideToolView)
        m_run.flags.toolViewHidden = 1;
    if (m_run.settings.optionsWord2 & common::kOption2HideSearchView)
        m_run.flags.searchViewHidden = 1;
    if (m_run.settings.optionsWord2 & common::kOption2HideMainButtons)
        m_run.flags.mainButtonsHidden = 1;
    // The window may show before its lists are in: its panes get their places now, though the
    // start is not done (which otherwise keeps the layout from running).
    const int unfinished = m_run.flags.startupUnfinished.exchange(0);
    LayoutWindow();
    m_run.flags.startupUnfinished = unfinished;
}

void CMain::CheckEndMarker() {
    std::error_code ec;
    if (std::filesystem::exists(frame::EndMarkerPath(m_run), ec)) {
        m_listRebuildReason = 1;
        m_previousRunAbnormal = true;
        return;
    }
    std::ofstream marker(frame::EndMarkerPath(m_run), std::ios::binary | std::ios::trunc);
    m_madeEndMarker = true;
}

void CMain::LoadStartLists(std::function<void()> next) {
    if (m_listRebuildReason != 0) {
        m_listRebuildReason = 0;
        // Holding Shift and Ctrl at start skips the rebuild.
        Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        if (!(held & Qt::ShiftModifier) || !(held & Qt::ControlModifier)) {
            m_requestedRebuildReason = m_previousRunAbnormal ? 2 : 1;
            if (m_store->rebuild->RebuildMailLists(m_requestedRebuildReason, 0, [next](bool) { next(); }))
                return;
        }
        next();
        return;
    }
    m_store->rebuild->LoadListsFromListFiles(std::move(next));
}

void CMain::ArmReceiveTimer() {
    m_store->receiving->ArmReceiveTimer();
}

void CMain::HandleCommandLine() {
    std::error_code ec;
    if (compose::IsMailtoLink(m_run.commandLine)) {
        std::ofstream out(HandOffPath(m_run), std::ios::binary | std::ios::trunc);
        out.write(m_run.commandLine.data(), static_cast<std::streamsize>(m_run.commandLine.size()));
        out.close();
        PostCommand(compose::kCmdOpenHandOffFile);
    } else if (m_run.commandLine.empty()) {
        std::filesystem::remove(HandOffPath(m_run), ec);
    }
}

bool CMain::RunStartupLogin() {
    CLogin login(m_run.settings.startupPassword, this);
    m_login = &login;
    const bool accepted = frame::RunDialog(*m_run.prompts, login) == QDialog::Accepted;
    m_login = nullptr;
    return accepted;
}

} // namespace mainwnd
