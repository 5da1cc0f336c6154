#pragma once
// The main window: the one window of a run and the owner of nearly all of its state (settings,
// accounts, folder table, view state, busy flags, timers). It runs the start and the orderly end
// of a run; the panes, menus and lists come from the subsystems that own them.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/WebTables.h"
#include "mainwnd/AddressListEvents.h"
#include "mainwnd/ComposeHost.h"
#include "mainwnd/MailDisplayPort.h"
#include "mainwnd/MainReceiveSeams.h"
#include "mainwnd/Services.h"
#include "mainwnd/logic/ButtonEnabling.h"
#include "mainwnd/logic/CommandTable.h"
#include "mainwnd/logic/MailHistory.h"
#include "mainwnd/logic/MailtoLink.h"
#include "mainwnd/logic/MainLayout.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/ReceiveTimer.h"
#include "mainwnd/logic/RunContext.h"
#include "mainwnd/logic/RunFlags.h"
#include "mainwnd/logic/SideView.h"
#include "mainwnd/logic/SplitterDrag.h"
#include "mainwnd/logic/UserPrompts.h"
#include "mainwnd/logic/ViewHistory.h"
#include "mainwnd/logic/ViewState.h"
#include "mainwnd/logic/WorkPages.h"
#include "parser/MailPage.h"
#include "platform/BackgroundJob.h"
#include "store/AddressEntry.h"
#include "store/DeletionQueue.h"
#include "store/ListIds.h"
#include "store/ListRebuild.h"
#include "store/ListSet.h"
#include "store/MailFlagsUpdate.h"
#include "store/OutsideFolders.h"
#include "store/SendItemRecordFile.h"
#include "transport/JunkRules.h"
#include "transport/ReceiveHost.h"
#include "transport/StartupSeams.h"

namespace platform {
class Profile;
}

class QKeyEvent;
class QProgressBar;
class QStackedWidget;

namespace transport {
class ReceiveRunner;
class SendServerHost;
class TypedPasswords;
} // namespace transport

namespace store {
class CColorList;
class CTreeListCtrl;
class ListFilesController;
class RebuildController;
class SendItemsController;
class DeleteAllController;
class DeleteController;
class MarksController;
class TrashController;
struct TreeRowContext;
} // namespace store

namespace mainwnd {

class CLogin;
class DialogPrompts;
class CNext;
class ListPaneWidgets;
class MainControls;
struct MainControlsSetup;
class MainFonts;
class MainDeleteHost;
class MainListEvents;
class MainReceiveHost;
class MainSendHost;

// Numbers that pick a handler across copies of the program.
constexpr int kMsgActivateFromOtherInstance = 1030; // a second start brings this window forward
// The folder commands: the selection goes into the folder of ordinal (command - 63000).
constexpr int kCmdFirstFolderTransfer = 63000;
constexpr int kCmdLastFolderTransfer = 63049;

// The places of the three split positions in "WindowPos": the list bottom L, the side split T and
// the side-panel width W.
constexpr int kPosListBottom = 4;
constexpr int kPosSideSplit = 5;
constexpr int kPosSideWidth = 6;

// The hand-off file of a "mailto:" command line, in the data folder.
constexpr const char* kHandOffFileName = "Temp.cmd";
// Present while a run is active; found at start, the last run did not end normally.
constexpr const char* kEndMarkerName = "EndConfirm";

// List ids and view kinds are the store's.
using store::kFirstFolderListId;
using store::kFolderCount;
using store::kViewAddressList;
using store::kViewBackup;
using store::kViewBroadcast;
using store::kViewDrafts;
using store::kViewJunk;
using store::kViewMailFolder;
using store::kViewOtherPrograms;
using store::kViewPending;
using store::kViewSent;
using store::kViewTrash;
using store::kViewWebMail;

// Makes an area's controller for a run; it takes the run's context and the window's port.
using ControllerFactory = std::function<std::unique_ptr<CommandOwner>(RunContext&, MainWindowPort&)>;

// What a run starts from.
struct StartOptions {
    std::filesystem::path dataFolder;
    std::string commandLine; // without double quotes
    Services services;
    platform::Profile* profile = nullptr; // the application profile; none in tests
    // How the run asks the user; none: message boxes and dialogs. Tests give a recording one.
    UserPrompts* prompts = nullptr;
    // The first run offers the preset web-mail account; tests whose fresh data folders stand for
    // a store in use leave it out.
    bool offerPresetAccount = true;
    // The POP3 port that means TLS; tests whose server listens elsewhere name theirs.
    int pop3TlsPort = 995;
    // The controllers of the subsystems above the window, made with the window; each puts its
    // commands into the command table.
    std::vector<ControllerFactory> controllers;
};

class CMain : public QMainWindow, public MainWindowPort {
    Q_OBJECT
public:
    explicit CMain(StartOptions options, QWidget* parent = nullptr);
    ~CMain() override;

    // The run's shared state, its prompts and its commands.
    RunContext& run() { return m_run; }
    UserPrompts& prompts() { return *m_run.prompts; }
    CommandTable& commands() { return m_commands; }
    QWidget* DialogParent() override { return this; }

    // The start of a run, in its fixed order. False when the run ends at once.
    bool OnInitDialog();
    // A close request: the window's close box, the tray menu, a signal. It may hide to the tray,
    // wait for workers (retried every 100 ms) or end the run.
    void OnCancel() override;
    // The desktop session ends: save what a normal end saves and remove the marker.
    void OnQueryEndSession();
    // A request from outside (SIGTERM) to end the run the way the program's own exit does.
    void RequestEnd();
    // A message from a second copy of the program: "show", or a "mailto:" text.
    void HandleInstanceMessage(const QString& message);

    // Message 1030: another copy brought this window to the front.
    void OnActivateFromOtherInstance();

    // The list id of the in-use folder whose path equals `path` without regard to case; 0 when none.
    int FindFolderIdByPath(std::string_view path) const override;
    // Callers never skip work on its account.
    int IsBusy() const { return 0; }

    // Reads a stored mail with the mail parser (mode: LMF_... bits): fills `header`, writes
    // `textPath` and the attachments under `attfPath`; answers the text path or an empty text (no
    // mail, header only, or a display parse, which goes on to the reading services' display step).
    std::string LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                             const std::string& attfPath, common::CMailHeader& header);

    // List panes and their lookups (the store keeps the panes; these apply the run's state).
    store::ListPane* FindList(int listId) override { return m_run.lists.FindList(listId); }
    store::ListPane* FindFolderList(int listId) { return m_run.lists.FindFolderList(listId); }
    store::ListPane& FindListByPath(const std::string& filePath);
    int CountFolders() const { return m_run.lists.folders().CountFolders(); }
    int CountServerFolders() const { return m_run.lists.folders().CountServerFolders(); }
    // The list the window shows; an unset current folder becomes the first.
    int GetCurrentListId() override;
    // The shown view is a received-mail view whose list has a selected row.
    bool HasSelectedMailItem();
    // The shown list is the top-level receive folder of an IMAP account.
    bool IsShownListImapFolder();
    // The list control of a list id; null before the panes exist.
    store::CColorList* ListControl(int listId) const override;
    // The selected rows of a list, in row order.
    std::vector<int> SelectedRows(int listId) const override;

    // The folder table: mode 2 rebuilds it from the accounts, "Recv" and "Folder.txt" and then
    // refreshes; mode 0 only refreshes the shown page and the status caption.
    void LoadMailFolders(int mode) override;
    // The status caption (control 1112).
    void SetStatusText(const std::string& text) override;
    const std::string& statusText() const { return m_statusText; }
    // Moves the account of the folder the context menu was opened for (0 top, 1 bottom, 2 one
    // down, 3 one up), then rebuilds the table.
    void MoveFolder(int direction);
    int menuTargetListId = 0; // the list the last popup menu was opened for
    int MenuTargetListId() const override { return menuTargetListId; }
    // Copies a list's columns, rows, colour, folder and selected row into the hidden work list
    // (kept while the list is rebuilt); nothing when that list is the one copied last.
    void CopyListToWorkList(int listId);
    const store::ListPane& workList() const { return m_workList; }
    int workListSelectedRow() const { return m_workListSelectedRow; }
    const store::OutsideFolderSlots& registeredFolders() const { return m_registeredFolders; }

    // Mail files and their rows.
    // Writes the header's state digits chosen by `mask` into its file's name and updates the row;
    // `failed`, when given, tells a rename that could not be made (file and row unchanged).
    uint32_t RenameMailFileFlags(common::CMailHeader& header, int row, int listId, uint32_t mask,
                                 bool* failed = nullptr) override;
    std::string SetFileFlagsByPath(int listId, const std::string& path, int sendKind);
    std::string GetRowFilePath(int listId, int row) const override;
    void SetRowFilePath(int row, int listId, const std::string& path) override;
    uint32_t GetRowFlags(int listId, int row) const override;
    int AddMailRow(common::CMailHeader& header, int listId, bool sorted) override;
    // Records a list's sort column and direction and marks its header.
    void SetSortColumn(int listId, int columnCount, int sortColumn, bool ascending) override;
    // The two status texts of the shown list (controls 1010 and 1011).
    void UpdateStatusCounts() override;
    bool showFolderTotals = true; // the status line shows the shown list's total size
    const std::string& statusTotalText() const { return m_statusTotalText; }
    const std::string& statusCountText() const { return m_statusCountText; }
    // Shows a view kind's list (force: also when it is shown); true when the page changed.
    bool SwitchToList(int viewKind, bool force, bool selectTree) override;
    // A row of a list became the selected row: it is remembered and shown.
    void UpdateItemView(int listId, int row) override;

    // Drag and drop: the copy of a row's mail that a drag hands out (empty: the row stays out),
    // emptying the drag folder after a drag, and a file or text dropped on a list (false stops
    // the files after it).
    std::string PrepareDragFile(int listId, int row);
    void ClearDragFiles();
    bool OnDropOnList(int listId, const std::string& pathOrText, bool isText);

    // The receive run (CMainReceive.cpp): command 1021 starts a run of every account, or cancels
    // the one under way (a second press breaks off the server wait); one account's run; the
    // status line (1009), the progress bar (1015) and the receive button's caption it drives.
    void OnReceive();
    void ReceiveFromAccount(int account);
    void StopReceiveTimer() override;
    const QTimer& receiveTimer() const { return m_receiveTimer; }
    void RearmReceiveTimer() override;
    void SetStatusLine(const std::string& text) override;
    const std::string& statusLine() const { return m_statusLine; }
    void ShowReceiveProgress(int percent) override; // -1 hides the bar
    void SetReceivingLook(bool receiving);
    const std::string& receiveButtonCaption() const { return m_receiveButtonCaption; }
    // Waits for a running receive worker to end (asking it to stop first).
    void StopReceiveWorker();
    // The new-mail sound and the queued automatic forwards at the end of a run.
    void PlayNewMailSound();
    void SendQueuedForwardMails();
    // Saves the settings files now.
    bool SaveSettings() override;
    // The list rebuild, the lists' files, and the drafts, sent and pending items.
    store::RebuildController& rebuild() { return *m_rebuild; }
    store::ListFilesController& listFiles() { return *m_listFiles; }
    store::SendItemsController& sendItems() { return *m_sendItems; }
    // A drafts, sent or pending record shown in the text view, for the mail display.
    void ShowSendItemPreview(const std::string& recordPath) override;
    // What a rename of a mail's state needs to know of the run.
    store::MailFlagsContext MailFlagsContext() const;
    Services& services() override { return m_options.services; }

    // Copying and moving mails into folders (CMainTransfer.cpp): a folder command 63000-63049
    // (false for any other command); the selected mails of a list into a folder, answering how
    // many went. `transferCopies` is the mode the folder menu was opened in.
    bool OnFolderCommand(int command);
    int TransferSelectedItems(int sourceListId, int targetListId, const std::string& targetFolder, bool copy);
    bool transferCopies = false;
    // The folder tree (CMainTree.cpp): rebuilt from the folder table and the catalogue (with
    // keepState its expanded rows are kept), its counts and images refreshed, a list's row
    // selected (expanding collapsed branches), a row opened, double-clicked, right-clicked, and
    // rows of a list dropped on it.
    void RebuildFolderTree(bool keepState = false) override;
    void RefreshTreeCounts() override;
    void SelectTreeRowForList(int listId);
    int SelectedTreeRow() const;
    store::CTreeListCtrl* folderTree() const override { return m_folderTree; }
    // The account of the selected row's folder; none when no folder row is selected.
    std::optional<int> GetSelectedFolderAccount() const;
    void SelectCurrentFolder(int listId);
    bool OnOpenTreeFolder(int row);
    void OnFolderTreeDblClk(int row);
    void OnFolderTreeRClick(int row, int rowBeforePress, const QPoint& globalPos);
    void OnDropOnFolderTree(int target, int source, bool copy);
    // Counts written into rows: a list's row, a backup month's row.
    void SetTreeRowCount(int listId, int count) override;
    void SetBackupTreeRowCount(int year, int month, int count) override;
    void ExpandTreeRow(int row);
    // 1 when the row of that id is collapsed or absent, 2 when expanded.
    int GetTreeNodeState(int id) const;
    // Names and values of rows (empty texts when there is none).
    std::string GetTreeRowName(int listId) const;
    std::string GetSelectedTreeName() const override;
    std::string GetSelectedTreeColumn4() const;
    bool IsSelectedTreeRowGroup() const;
    // Selecting rows from outside: a folder by name (it becomes current), a web tab, a backup
    // month by its year x 65536 + month; one row up or down, opened as a click opens it.
    void SelectFolderTreeRow(const std::string& name);
    void SelectWebMailTreeRow(int tab);
    void SelectBackupTreeRow(int value);
    void SelectPrevFolder();
    void SelectNextFolder();

    // Layout (CMainLayout.cpp): the client area's controls placed for its size and the three split
    // positions; the page of a view kind; the side panel's lower part; the button bar's enabling.
    void OnSize();
    void RelayoutPanes() override;
    void ShowPanePage(int viewKind);
    void SwitchView(int view) override;
    void UpdateContentViewControls() override;
    bool IsContentBrowserLaidOut() const override { return m_contentBrowserVisible; }
    void FillSideTabs();
    void OnSelchangeViewTab(int page);
    void UpdateButtonBar() override;
    void DisableButtonBar();
    // A menu item with a button's command is greyed (the view kind, rows, the one-row rule).
    bool IsButtonCommandDisabled(int command);
    // The end of a splitter drag at client (x, y): the split moves within its limits.
    void EndSplitterDrag(SplitDrag mode, int x, int y);
    // The child control of an id (buttons, status line, side lists, the folder tree); null when
    // it does not exist.
    QWidget* Control(int id) const override;
    QWidget* clientArea() const { return m_client; }
    const std::map<int, LayoutRect>& layout() const { return m_layout; }
    // The window always has the themed look of the desktop's style.
    static constexpr bool kThemedLook = true;

    common::AppSettings& settings() { return m_run.settings; }
    const common::AppSettings& settings() const { return m_run.settings; }
    RunFlags& flags() { return m_run.flags; }
    // What opening an account's send server needs of the window (the password prompt, the
    // passwords typed in this run, which the receive run shares, and the settings); for any thread.
    transport::SendServerHost& sendServerHost();
    ViewState& view() { return m_run.view; }
    // Every list pane: the 50 mail folders and the special lists.
    store::ListSet& lists() { return m_run.lists; }
    const store::ListSet& lists() const { return m_run.lists; }
    common::CUrlHistoryTable& urlHistory() { return m_urlHistory; }
    common::CWebTabTable& webTabs() { return m_webTabs; }
    const common::SecretBox& secrets() const { return m_run.secrets; }
    const std::filesystem::path& dataFolder() const { return m_run.dataFolder; }
    const std::filesystem::path& programFolder() const { return m_run.programFolder; }
    const std::string& commandLine() const { return m_run.commandLine; }
    // The application profile; none in tests.
    platform::Profile* profile() const { return m_options.profile; }

    // 0 none, 1 settings missing or last run cut off, 2 another version wrote the settings.
    int listRebuildReason() const { return m_listRebuildReason; }
    bool previousRunEndedAbnormally() const { return m_previousRunAbnormal; }
    // The reason of the last full list rebuild asked for at start; 0 when none was.
    int requestedRebuildReason() const { return m_requestedRebuildReason; }

    // The caption: "Velmarquist Version 1.30E [<program folder>]".
    QString Caption() const;

    // Posts a command or a message to this window, handled after the current event.
    void PostCommand(int id) override;
    std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string& caption,
                                                       std::function<void()> onCancel) override;
    // A command by its number, from a button, a menu or a post (CMainRouting.cpp).
    void OnCommand(int id) override;
    // The edit-result message of workers, viewer windows and the content view: code 1 the
    // cancelled-edit message, 2 receive the account `value` (0-49 only), the rest the content
    // view's; PostEditResult queues it from any thread.
    void OnEditResult(int code, int value);
    void PostEditResult(int code, int value);
    // The view switches for the folder-back command (1818).
    void OnBack();
    bool CanGoBack() const;
    // A right click on a control of the window; true when it ends there.
    bool OnControlRightClick(int controlId, int webTabIndex = -1, bool aboveFirstWebTabBottom = false);
    // A key pressed in the window before its control sees it; true when it ends there.
    bool RouteKeyPress(const QKeyEvent& event);
    // Mail font larger (1173) and smaller (1174).
    void OnMailFontLarger();
    void OnMailFontSmaller();

    // The compose window: the open one closed (false when the user keeps it), a filled record
    // handed to a new one; what the compose side reads of the window
    // (CMainCompose.cpp, CMainComposeSide.cpp).
    bool CloseComposeWindow();
    void CreateComposeWindow(const common::SendItemRecord& record);
    ComposeHost& composeHost();
    // The address book's controllers open compose windows through the launcher above the window.
    void OpenComposeWindow(int mode, int signature, const std::string& to, const std::string& accountName,
                           const std::optional<MailtoFields>& mailto = std::nullopt) override;
    void RedirectMail(const std::string& to, const std::string& accountName) override;

    // Core commands: view toggles, navigation, signatures, properties (CMainCommands.cpp,
    // CMainNavigate.cpp).
    void OnToggleMainButtons(); // 64001
    void OnToggleSearchView();  // 64000
    void OnToggleToolView();    // 33036
    void OnHideToolView();      // 1165
    // The panes again after the tool view was shown or hidden.
    void RefreshToolView();
    // 1026: the next unread mail of the shown list, wrapping round, else of the next folder.
    void OnNextUnread();
    void OnItemDown(); // 1565
    void OnItemUp();   // 1564
    // 1012: selects every row of the shown list; the row count.
    int OnSelectAll();
    // 1813-1815: signature n (0-2) replaces the selection of the focused editor.
    void InsertSignatureIntoFocus(int n);
    // 1079 (the shown list) and 9004 (the address list): the selected row's properties.
    void ShowItemProperties(int listId);
    // The viewing history of shown mails: a mail shown is recorded (not while an entry of it is
    // opened); 1093 steps back, 1092 forward, skipping entries whose file is gone.
    void AddViewHistory(int listId, const std::string& title, const std::string& path) override;
    void NavigateHistory(bool back);
    void RemoveViewHistory(const std::string& path);
    void RenameViewHistory(const std::string& oldPath, const std::string& newPath, int listId);
    void UpdateHistoryButtons();
    const MailHistory& mailHistory() const { return m_mailHistory; }
    bool nextFolderQuestionOff() const { return m_nextFolderQuestionOff; }

private:
protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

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
    // Asks for the start-up password; true when the right one was typed.
    bool RunStartupLogin();
    void LoadStartLists();
    void ArmReceiveTimer() override;
    void ApplyReceiveTimerStep(const ReceiveTimerStep& step);
    void HandleCommandLine();

    // End of a run (CMainEnd.cpp).
    void EndDialog();
    void OnDestroy();
    void SaveAtEnd();

    void ReadViewStateFromSettings();
    void WriteViewStateToSettings();
    std::filesystem::path HandOffPath() const;
    std::filesystem::path EndMarkerPath() const;
    void RemoveEndMarker();

    // Steps of later parts of the main window (CMainSeams.cpp); each does nothing yet.
    void OnCommandNotBuilt(int id);
    void OnContentViewResult(int code, int value);
    void OnContextMessage(int message, int code, int value);
    bool DispatchShortcutKey(int key, bool alt, bool ctrl, bool shift);
    void ApplyMailFontSize();
    bool IsControlEnabled(int id) const;
    void RecordViewSwitch();
    void ShowToolViewMenu(const QPoint& globalPos);
    bool ShowFolderTreeMenu(int row, const QPoint& globalPos);
    void ImportExternalMailsToFolder(int targetListId);
    void OpenBackupSubfolder(const std::string& subfolder);
    void OpenExternalFolder(const std::string& folder);
    void RewriteHelpStyleSheet();
    void CreateMainFonts();
    void ApplyFontSettings() override;
    void CreateListPanesAndLink(bool create);
    void CreateChildControls(bool create);
    void ClearViewHistory();
    void RegisterMailtoHandler();
    void ApplyHiddenViews();
    void LayoutWindow() override;
    bool HideToTray();
    void RemoveTrayIcon();
    void CancelReceive();
    void OnReceiveTimer();
    void CreateReceiveRunner();
    // The passwords typed in this run, made on first use.
    transport::TypedPasswords& TypedPasswordStore();
    bool StartReceive(int accountPlusOne);
    void JoinReceiveWorker();
    // How records are read and written in this data folder.
    store::SendItemFileEnv SendItemEnv() const;

    // Layout helpers (CMainLayout.cpp).
    void EnsureClientArea();
    MainControlsSetup ControlsSetup() const;
    void RefreshChildControls();
    void SetControlShown(int id, bool shown) override;
    void SetControlText(int id, const std::string& text) override;
    ButtonState CurrentButtonState();
    bool AnyUnreadRow(int listId) const;
    void ShowStatusCounts();
    bool OnSplitterEvent(QWidget* bar, QEvent* event);
    void PlaceTabStrips();

    // The folder tree (CMainTree.cpp).
    void CreateFolderTree();
    QWidget* FolderTreeWidget() const;
    void FitFolderTreeColumns();
    void SelectAdjacentFolder(int step);

    // Lists (CMainLists.cpp).
    void CreateListPanes();
    void LoadAllPaneSettings();
    // The lists of the start read from the mail files: every folder, the trash and the junk list.

    StartOptions m_options;
    RunContext m_run;
    std::unique_ptr<DialogPrompts> m_dialogPrompts; // the prompts when the options give none
    CommandTable m_commands;
    class ComposeSide; // the window as the compose side sees it (CMainComposeSide.h)
    std::unique_ptr<ComposeSide> m_composeSide;
    std::vector<std::unique_ptr<CommandOwner>> m_controllers;
    // The controllers below the window; the rebuild, which calls the other two, goes first.
    std::unique_ptr<store::ListFilesController> m_listFiles;
    std::unique_ptr<store::SendItemsController> m_sendItems;
    std::unique_ptr<store::RebuildController> m_rebuild;
    void RegisterWindowCommands();
    store::OutsideFolderSlots m_registeredFolders;
    store::ListPane m_workList;
    int m_workListSelectedRow = -1;
    int m_lastCopiedListId = 0;
    std::unique_ptr<MainListEvents> m_listEvents;
    QStackedWidget* m_listStack = nullptr;
    std::unique_ptr<ListPaneWidgets> m_listWidgets;
    std::string m_statusText;
    std::string m_statusLine;
    std::string m_receiveButtonCaption = "受信&R";
    QWidget* m_client = nullptr; // the client area: every child control sits on it
    std::unique_ptr<MainFonts> m_fonts;
    std::unique_ptr<MainControls> m_controls;
    SideView m_sideView;
    std::map<int, LayoutRect> m_layout; // the rectangles of the last layout
    int m_shownPage = -1;               // the view kind whose page is shown
    bool m_contentBrowserVisible = false;
    SplitDrag m_splitDrag = SplitDrag::None;
    store::CTreeListCtrl* m_folderTree = nullptr;
    std::unique_ptr<store::TreeRowContext> m_treeContext;
    std::unique_ptr<transport::TypedPasswords> m_typedPasswords;
    std::unique_ptr<MainReceiveHost> m_receiveHost;
    std::unique_ptr<MainSendHost> m_sendHost;
    std::unique_ptr<transport::ReceiveRunner> m_receiveRunner;
    platform::BackgroundJob m_receiveJob; // the receive run; its calls to this window go through it
    std::string m_statusTotalText;
    std::string m_statusCountText;
    common::CUrlHistoryTable m_urlHistory;
    common::CWebTabTable m_webTabs;

    int m_listRebuildReason = 1;
    bool m_previousRunAbnormal = false;
    bool m_madeEndMarker = false; // this run's start made the marker
    CLogin* m_login = nullptr;    // the start-up password dialog while it is shown
    int m_requestedRebuildReason = 0;
    bool m_startWithWebMail = false;
    bool m_endRequested = false;
    bool m_ended = false;
    bool m_runCounted = false;
    int64_t m_transferBytesExpected = 0;
    int64_t m_transferBytesDone = 0;

    QTimer m_receiveTimer; // timer 2: automatic receiving
    ReceiveTimer m_receiveTimerPlan;
    ViewHistory m_viewHistory;
    QTimer m_closeTimer; // timer 10: retries a close while workers run
    // Core commands.
    bool m_nextFolderQuestionOff = false; // the folder-change question is not asked again this run
    MailHistory m_mailHistory;
    void ShowFoundRow(int listId, int row);
    void SelectOnlyRow(int listId, int row) override;
    bool GoToFolderWithUnread(int ordinal);
    std::vector<uint32_t> RowFlagsOf(int listId) const;
    bool HasSelectableRow(int listId) const;
    void StepItem(bool down);
    bool NavigateToHistoryEntry(int listId, const std::string& path);

    // Deleting, the trash and the marks: controllers of their own, made with the window.
public:
    store::TrashController& trash() { return *m_trash; }
    store::DeleteController& deleting() { return *m_delete; }
    store::MarksController& marks() { return *m_marks; }
    // A folder's mail into the trash (the trash controller's step, for the transport windows).
    bool MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) override;
    // Selects row n (the last row when n is past the end) and shows it; an empty list shows the
    // empty page.
    void SelectRow(int listId, int n) override;
    void StopReadTimer() override;

private:
    friend class MainDeleteHost;
    std::unique_ptr<MainDeleteHost> m_deleteHost;
    std::unique_ptr<store::TrashController> m_trash;
    std::unique_ptr<MainReceiveSeams> m_receiveSeams;
    std::unique_ptr<store::DeleteController> m_delete;
    std::unique_ptr<store::DeleteAllController> m_deleteAll;
    std::unique_ptr<store::MarksController> m_marks;

    // Showing the selected mail: the mail display, a controller above the window (null when the
    // run has none); the draft edit's seam before another item shows.
public:
    MailDisplayPort* mailDisplay() const { return m_display; }
    void FinishDraftEditBeforeShow() {}

private:
    MailDisplayPort* m_display = nullptr;

    // The address list and the group pane: their rows and lookups are in
    // mainwnd/logic/AddressBookPanes.h, the commands in the address book's controllers.
public:
    // Fills the address list (1260) from the address book and tells the address-list controller.
    void LoadAddressList();

private:
    AddressListEvents* m_addressListEvents = nullptr; // the controller that hears of the list; null: none

public:
    // The incoming rules of a run and the remote switches they make (CMainRemote.cpp).
public:
    // The incoming rules of a receive run from the settings and lists as they stand now.
    std::unique_ptr<transport::RuleSeams> MakeRuleSeams();
    // A keyword mail switched the forwarding of folder `listId`: its settings take the bit and are
    // written at once (from any thread). False when they could not be written.
    bool SaveRemoteSwitch(int listId, const std::filesystem::path& settingsFile, bool forwardingOn);

    // The start-up clean-up and what the server dialog reads of the window (CMainCleanup.cpp).
public:
    // The snapshot of received mails a server listing looks the mails of `account` up in (from
    // any thread).
    transport::ReceivedMailSnapshot ReceivedMailSnapshotFor(int account) override;
    transport::TypedPasswords& serverTypedPasswords() override { return TypedPasswordStore(); }

private:
    // Automatic forwarding and held mail (CMainForward.cpp): the queued forwards go after a
    // receive run (SendQueuedForwardMails above); 32904 sends every held mail and 1618 the
    // selected rows of the unsent list, each after asking; 1615 edits the forwarding of the
    // folder the tree's menu was opened on.
public:
    int CountHeldMails() const;
    void OnSendHeld();            // 32904
    void OnSendSelectedHeld();    // 1618
    void OnEditForwardSettings(); // 1615
};

// The main window of the run among the application's windows; null before it is made and after
// it is gone.
CMain* FindMainWindow();

// True when a mail file's name says it is stored sealed.
bool IsMailFileScrambled(const std::string& path);

} // namespace mainwnd
