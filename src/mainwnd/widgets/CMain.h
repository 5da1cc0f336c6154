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

#include "addressbook/AddressEntry.h"
#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "compose/MailtoLink.h"
#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/RunFlags.h"
#include "frame/UserPrompts.h"
#include "frame/ViewState.h"
#include "frame/widgets/AddressListEvents.h"
#include "frame/widgets/ComposeHost.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "mainwnd/ViewHistory.h"
#include "parser/MailPage.h"
#include "platform/BackgroundJob.h"
#include "reading/WorkPages.h"
#include "store/DeletionQueue.h"
#include "store/ListIds.h"
#include "store/ListRebuild.h"
#include "store/ListSet.h"
#include "store/MailFlagsUpdate.h"
#include "store/SendItemRecordFile.h"
#include "transport/JunkRules.h"
#include "transport/ReceiveHost.h"
#include "transport/StartupSeams.h"

class QKeyEvent;
class QProgressBar;
class QStackedWidget;

namespace frame {
class DialogPrompts;
} // namespace frame

namespace transport {
class TypedPasswords;
} // namespace transport

namespace store {
class CColorList;
class CTreeListCtrl;
} // namespace store

namespace mainwnd {

class ButtonBar;
class CLogin;
class CNext;
class ListPaneWidgets;
class MailHistoryController;
class MainListEvents;
class ContextMenuController;
class NavigationController;
class ShortcutKeys;
class TrayController;
class WindowCommandsController;
class WindowLayout;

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

class CMain : public QMainWindow, public frame::MainWindow {
    Q_OBJECT
public:
    explicit CMain(frame::StartOptions options, QWidget* parent = nullptr);
    ~CMain() override;

    // The run's shared state, its prompts and its commands.
    QMainWindow& widget() override { return *this; }
    frame::RunContext& run() override { return m_run; }
    const frame::RunContext& run() const override { return m_run; }
    frame::UserPrompts& prompts() { return *m_run.prompts; }
    frame::CommandTable& commands() override { return m_commands; }
    // The controllers the window makes.
    const frame::WindowAreas& areas() const override { return *m_areas; }
    QWidget* DialogParent() override { return this; }
    const QFont* WindowFont() const override;

    // The start of a run, in its fixed order; see MainWindow.
    bool OnInitDialog(std::function<void()> started = {}, std::function<void()> windowReady = {}) override;
    bool Starting() const override { return m_starting; }
    // A close request: the window's close box, the tray menu, a signal. It may hide to the tray,
    // wait for workers (retried every 100 ms) or end the run.
    void OnCancel() override;
    // The desktop session ends: save what a normal end saves and remove the marker.
    void OnQueryEndSession() override;
    // A request from outside (SIGTERM) to end the run the way the program's own exit does.
    void RequestEnd() override;
    // A message from a second copy of the program: "show", or a "mailto:" text.
    void HandleInstanceMessage(const QString& message) override;

    // The list id of the in-use folder whose path equals `path` without regard to case; 0 when none.
    int FindFolderIdByPath(std::string_view path) const override;

    // Reads a stored mail with the mail parser (mode: LMF_... bits): fills `header`, writes
    // `textPath` and the attachments under `attfPath`; answers the text path or an empty text (no
    // mail, header only, or a display parse, which goes on to the reading services' display step).
    std::string LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                             const std::string& attfPath, common::CMailHeader& header);

    // List panes and their lookups (the store keeps the panes; these apply the run's state).
    store::ListPane* FindList(int listId) override { return m_run.lists.FindList(listId); }
    store::ListPane& FindListByPath(const std::string& filePath);
    // The list the window shows; an unset current folder becomes the first.
    int GetCurrentListId() override;
    // The shown view is a received-mail view whose list has a selected row.
    bool HasSelectedMailItem();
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
    // Copies a list's columns, rows, colour, folder and selected row into the hidden work list
    // (kept while the list is rebuilt); nothing when that list is the one copied last.
    void CopyListToWorkList(int listId);
    const store::ListPane& workList() const { return m_workList; }
    int workListSelectedRow() const { return m_workListSelectedRow; }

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
    const std::string& statusCountText() const { return m_statusCountText; }
    // Shows a view kind's list (force: also when it is shown); true when the page changed.
    bool SwitchToList(int viewKind, bool force, bool selectTree) override;
    // A row of a list became the selected row: it is remembered and shown.
    void UpdateItemView(int listId, int row) override;

    // Drag and drop: the copy of a row's mail that a drag hands out (empty: the row stays out) and
    // emptying the drag folder after a drag.
    std::string PrepareDragFile(int listId, int row);
    void ClearDragFiles();

    // The receive run, its timer and the passwords typed in this run.
    void StopReceiveTimer() override;
    // The status line (1009) and the progress bar (1015) that the receive run drives.
    void RearmReceiveTimer() override;
    void SetStatusLine(const std::string& text) override;
    const std::string& statusLine() const override;
    void ShowReceiveProgress(int percent) override; // -1 hides the bar
    // Saves the settings files now.
    bool SaveSettings() override;
    // The list rebuild, the lists' files, and the drafts, sent and pending items.
    // A drafts, sent or pending record shown in the text view, for the mail display.
    void ShowSendItemPreview(const std::string& recordPath) override;
    frame::Services& services() override { return m_options.services; }

    // The folder tree and the copying and moving of mails into folders, controllers of their own;
    // the port's tree steps go to the tree.
    void RebuildFolderTree(bool keepState = false) override;
    void RefreshTreeCounts() override;
    void SelectTreeRowForList(int listId) override;
    store::CTreeListCtrl* folderTree() const override;
    void SetTreeRowCount(int listId, int count) override;
    void SetBackupTreeRowCount(int year, int month, int count) override;
    std::string GetSelectedTreeName() const override;

    // The layout and the button bar are classes of their own (WindowLayout, ButtonBar); the
    // port's layout steps go to them.
    void OnSize() override;
    void RelayoutPanes() override;
    void SwitchView(int view) override;
    void UpdateContentViewControls() override;
    bool IsContentBrowserLaidOut() const override;
    void UpdateButtonBar() override;
    QWidget* Control(int id) const override;

    // 0 none, 1 settings missing or last run cut off, 2 another version wrote the settings.
    int listRebuildReason() const { return m_listRebuildReason; }
    bool previousRunEndedAbnormally() const { return m_previousRunAbnormal; }
    // The reason of the last full list rebuild asked for at start; 0 when none was.
    int requestedRebuildReason() const { return m_requestedRebuildReason; }

    // The caption: "Velmarquist Version 1.30E [<program folder>]".
    QString Caption() const;

    // Posts a command or a message to this window, handled after the current event.
    void PostCommand(int id) override;
    std::unique_ptr<frame::ProgressWindow> OpenProgressWindow(const std::string& caption,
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
    // A right click on a list pane: its menu at the point (ContextMenuController).
    void ShowListMenu(int listId, const QPoint& globalPos);
    // A key pressed in the window before its control sees it; true when it ends there.
    bool RouteKeyPress(const QKeyEvent& event);

    // The compose window: the open one closed (false when the user keeps it), a filled record
    // handed to a new one; what the compose side reads of the window
    // (CMainCompose.cpp, CMainComposeSide.cpp).
    bool CloseComposeWindow();
    void CreateComposeWindow(const common::SendItemRecord& record);
    // The address book's controllers open compose windows through the launcher above the window.
    void OpenComposeWindow(int mode, int signature, const std::string& to, const std::string& accountName,
                           const std::optional<compose::MailtoFields>& mailto = std::nullopt) override;
    void RedirectMail(const std::string& to, const std::string& accountName) override;

    // Core commands: navigation, the viewing history of shown mails and the window's own
    // commands are controllers of their own (NavigationController, MailHistoryController,
    // WindowCommandsController); a mail shown goes into the history.
    void AddViewHistory(int listId, const std::string& title, const std::string& path) override;
    void ClearViewHistory() override;
    void CloseViewersOfList(int listId) override;
    void FillRosterCombo() override;
    void OpenFolderInShell(const std::string& path) override;
    std::string SelectedContentText() override;
    void MarkFoundText(const std::string& text, const std::string& lineStart, bool caseSensitive) override;
    // The panes again after the tool view was shown or hidden.
    void RefreshToolView() override;

private:
protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Start of a run, in parts (CMainStart.cpp).
    void CheckEndMarker();
    // Asks for the start-up password; true when the right one was typed.
    bool RunStartupLogin();
    // The lists from their files or rebuilt; `next` runs once they are in.
    void LoadStartLists(std::function<void()> next);
    // Lays out the window before its lists come, with the views hidden that the user chose.
    void LayOutStartWindow();
    // The start after the lists: the remembered view, the timers, the command line, the layout.
    void FinishStart(const frame::ViewState& remembered);
    void ArmReceiveTimer() override;
    void HandleCommandLine();

    // End of a run (CMainEnd.cpp).
    void EndDialog();
    void OnDestroy();
    void SaveAtEnd();

    void RemoveEndMarker();

    // The fonts and the layout (WindowLayout); the view switch the back command returns to.
    void ApplyMailFontSize() override;
    void RecordViewSwitch();
    void ApplyFontSettings() override;
    void LayoutWindow() override;
    // How records are read and written in this data folder.
    store::SendItemFileEnv SendItemEnv() const;

    void SetControlShown(int id, bool shown) override;
    void SetControlText(int id, const std::string& text) override;

    // Lists (CMainLists.cpp).
    void CreateListPanes();
    void LoadAllPaneSettings();
    // The lists of the start read from the mail files: every folder, the trash and the junk list.

    frame::StartOptions m_options;
    frame::RunContext m_run;
    std::unique_ptr<frame::DialogPrompts> m_dialogPrompts; // the prompts when the options give none
    frame::CommandTable m_commands;
    class ComposeSide; // the window as the compose side sees it (CMainComposeSide.h)
    std::unique_ptr<ComposeSide> m_composeSide;
    std::vector<std::unique_ptr<frame::CommandOwner>> m_controllers;
    // The store's controllers and the receive run, made by the options' maker; they go after the
    // window's own controllers and controls.
    frame::StoreAreasPtr m_store{nullptr, nullptr};
    void RegisterWindowCommands();
    store::ListPane m_workList;
    int m_workListSelectedRow = -1;
    int m_lastCopiedListId = 0;
    std::unique_ptr<MainListEvents> m_listEvents;
    QStackedWidget* m_listStack = nullptr;
    std::unique_ptr<ListPaneWidgets> m_listWidgets;
    std::string m_statusText;
    std::unique_ptr<WindowLayout> m_windowLayout;
    std::unique_ptr<ButtonBar> m_buttonBar;
    std::unique_ptr<TrayController> m_tray;
    std::unique_ptr<frame::WindowAreas> m_areas;
    std::string m_statusTotalText;
    std::string m_statusCountText;

    int m_listRebuildReason = 1;
    bool m_previousRunAbnormal = false;
    bool m_madeEndMarker = false; // this run's start made the marker
    CLogin* m_login = nullptr;    // the start-up password dialog while it is shown
    int m_requestedRebuildReason = 0;
    bool m_endRequested = false;
    bool m_starting = false;                   // from OnInitDialog until the start is done
    std::function<void()> m_whenStarted;       // what the start's end runs
    std::vector<QString> m_messagesAfterStart; // from other copies while the start ran
    bool m_ended = false;
    bool m_runCounted = false;

    ViewHistory m_viewHistory;
    QTimer m_closeTimer; // timer 10: retries a close while workers run
    // Core commands.
    std::unique_ptr<NavigationController> m_navigation;
    std::unique_ptr<MailHistoryController> m_history;
    std::unique_ptr<WindowCommandsController> m_windowCommands;
    std::unique_ptr<ContextMenuController> m_contextMenus;
    std::unique_ptr<ShortcutKeys> m_keys; // the keyboard table
    void SelectOnlyRow(int listId, int row) override;

    // Deleting, the trash and the marks: store controllers of their own.
public:
    // A folder's mail into the trash (the trash controller's step, for the transport windows).
    bool MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) override;
    // Selects row n (the last row when n is past the end) and shows it; an empty list shows the
    // empty page.
    void SelectRow(int listId, int n) override;
    void StopReadTimer() override;

    // The address list and the group pane: their rows and lookups are in
    // addressbook/widgets/AddressBookPanes.h, the commands in the address book's controllers.
public:
    // Fills the address list (1260) from the address book and tells the address-list controller.
    void LoadAddressList() override;
    void OpenWebContextMenu(int code, int argument, const QPoint& globalPos) override;

    // What the server dialog reads of the receive run.
public:
    transport::ReceivedMailSnapshot ReceivedMailSnapshotFor(int account) override;
    transport::TypedPasswords& serverTypedPasswords() override;
};

} // namespace mainwnd
