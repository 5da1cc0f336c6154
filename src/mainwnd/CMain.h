#pragma once
// The main window: the one window of a run and the owner of nearly all of its state (settings,
// accounts, folder table, view state, busy flags, timers). It runs the start and the orderly end
// of a run; the panes, menus and lists come from the subsystems that own them.

#include <QMainWindow>
#include <QTimer>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/WebTables.h"
#include "mainwnd/RunFlags.h"
#include "mainwnd/Services.h"

namespace platform {
class Profile;
}

namespace mainwnd {

// Numbers that pick a handler across copies of the program.
constexpr int kCmdOpenHandOffFile = 1262;
constexpr int kMsgActivateFromOtherInstance = 1030; // WM_USER+6

// The hand-off file of a "mailto:" command line, in the data folder.
constexpr const char* kHandOffFileName = "Temp.cmd";
// Present while a run is active; found at start, the last run did not end normally.
constexpr const char* kEndMarkerName = "EndConfirm";

constexpr int kFolderCount = 50;
constexpr int kFirstFolderListId = 21000;

// What the window shows.
enum ViewKind {
    kViewMailFolder = 0,
    kViewTrash = 1,
    kViewPending = 2,
    kViewDrafts = 3,
    kViewSent = 4,
    kViewAddressList = 5,
    kViewJunk = 6,
    kViewBackup = 7,
    kViewBroadcast = 8,
    kViewWebMail = 9,
    kViewOtherPrograms = 10,
};

// One slot of the 50-entry folder table: list id 21000 + slot.
struct FolderSlot {
    int listId = 0;
    bool inUse = false;
    std::string folderPath;
};

// The view state that "LastCond" and "WindowPos" keep.
struct ViewState {
    int viewKind = kViewMailFolder;
    int currentFolderIndex = 0;
    int currentFolderListId = kFirstFolderListId;
    int lastReceiveFolderIndex = 0;
    int lastOtherFolderIndex = 0;
    int viewTabPage = 0;
    int setupStartPage = 0;
    int composeLayoutFlags = 0;
    bool fullScreenPending = false;
};

// What a run starts from.
struct StartOptions {
    std::filesystem::path dataFolder;
    std::string commandLine; // without double quotes
    Services services;
    platform::Profile* profile = nullptr; // the application profile; none in tests
};

class CMain : public QMainWindow {
    Q_OBJECT
public:
    explicit CMain(StartOptions options, QWidget* parent = nullptr);
    ~CMain() override;

    // The start of a run, in its fixed order. False when the run ends at once.
    bool OnInitDialog();
    // A close request: the window's close box, the tray menu, a signal. It may hide to the tray,
    // wait for workers (retried every 100 ms) or end the run.
    void OnCancel();
    // The desktop session ends: save what a normal end saves and remove the marker.
    void OnQueryEndSession();
    // A request from outside (SIGTERM) to end the run the way the program's own exit does.
    void RequestEnd();
    // A message from a second copy of the program: "show", or a "mailto:" text.
    void HandleInstanceMessage(const QString& message);

    // Command 1262: opens a new mail to the address in the hand-off file.
    void OnOpenHandOffFile();
    // Message 1030: another copy brought this window to the front.
    void OnActivateFromOtherInstance();

    // The list id of the in-use folder whose path equals `path` without regard to case; 0 when none.
    int FindFolderIdByPath(std::string_view path) const;
    // Callers never skip work on its account.
    int IsBusy() const { return 0; }

    // Reads a stored mail through the reading subsystem's parser (mode: LMF_... bits): fills
    // `header`, writes `textPath` and the attachments under `attfPath`; answers the text path or
    // an empty text (no mail, header only, or a display parse).
    std::string LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                             const std::string& attfPath, common::CMailHeader& header);

    common::AppSettings& settings() { return m_settings; }
    const common::AppSettings& settings() const { return m_settings; }
    RunFlags& flags() { return m_flags; }
    ViewState& view() { return m_view; }
    std::array<FolderSlot, kFolderCount>& folders() { return m_folders; }
    common::CUrlHistoryTable& urlHistory() { return m_urlHistory; }
    common::CWebTabTable& webTabs() { return m_webTabs; }
    const common::SecretBox& secrets() const { return m_secrets; }
    const std::filesystem::path& dataFolder() const { return m_dataFolder; }
    const std::filesystem::path& programFolder() const { return m_programFolder; }
    const std::string& commandLine() const { return m_commandLine; }

    // 0 none, 1 settings missing or last run cut off, 2 another version wrote the settings.
    int listRebuildReason() const { return m_listRebuildReason; }
    bool previousRunEndedAbnormally() const { return m_previousRunAbnormal; }
    // The reason of the last full list rebuild asked for at start; 0 when none was.
    int requestedRebuildReason() const { return m_requestedRebuildReason; }
    // 0 before Windows XP, 2 Windows XP, 4 newer; this program counts as the newest.
    int osKind() const { return 4; }
    bool themedLook() const { return true; }

    // The caption: "Velmarquist Version 1.30E [<program folder>]".
    QString Caption() const;

    // Posts a command or a message to this window, handled after the current event.
    void PostCommand(int id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Start of a run, in parts (CMainStart.cpp).
    void ResetRunState();
    void ApplyDefaults();
    void ReadSettings();
    void ApplyPortablePaths();
    void CorrectStartView();
    void WriteBroadcastSample();
    void ClampWindowSize();
    void CheckEndMarker();
    void LoadStartLists();
    void ArmReceiveTimer();
    void HandleCommandLine();

    // End of a run (CMainEnd.cpp).
    void EndDialog();
    void OnDestroy();
    void SaveAtEnd();
    bool SaveSettings();

    void ReadViewStateFromSettings();
    void WriteViewStateToSettings();
    std::filesystem::path HandOffPath() const;
    std::filesystem::path EndMarkerPath() const;

    // Steps of later parts of the main window (CMainSeams.cpp); each does nothing yet.
    void ImportMailAccounts();
    void RewriteHelpStyleSheet();
    void CreateMainFonts();
    void CreateListPanesAndLink(bool create);
    void CreateChildControls(bool create);
    void ClearViewHistory();
    bool RunStartupLogin();
    void RegisterMailtoHandler();
    void ApplyHiddenViews();
    void LayoutWindow();
    bool HideToTray();
    void RemoveTrayIcon();
    void CancelReceive();
    void OnReceiveTimer();

    StartOptions m_options;
    std::filesystem::path m_dataFolder;
    std::filesystem::path m_programFolder;
    std::string m_commandLine;
    common::SecretBox m_secrets;
    common::AppSettings m_settings;
    RunFlags m_flags;
    ViewState m_view;
    std::array<FolderSlot, kFolderCount> m_folders;
    common::CUrlHistoryTable m_urlHistory;
    common::CWebTabTable m_webTabs;

    int m_listRebuildReason = 1;
    bool m_previousRunAbnormal = false;
    int m_requestedRebuildReason = 0;
    bool m_startWithWebMail = false;
    bool m_endRequested = false;
    bool m_ended = false;
    bool m_runCounted = false;
    int64_t m_transferBytesExpected = 0;
    int64_t m_transferBytesDone = 0;

    QTimer m_readTimer;    // timer 1: marks the shown mail read
    QTimer m_receiveTimer; // timer 2: automatic receiving
    QTimer m_markTimer;    // timer 6: guard after a mark command
    QTimer m_closeTimer;   // timer 10: retries a close while workers run
};

// The main window of the run; null before it is made and after it is gone.
CMain* MainWindow();

} // namespace mainwnd
