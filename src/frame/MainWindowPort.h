#pragma once
// What the main window does for the controllers of every subsystem: the shown list and its rows,
// the status texts, the folder tree's counts, switching views and posting commands. Controllers
// reach the window only through this, so they never include the window's own header.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QFont;
#include "compose/MailtoLink.h"

class QWidget;

namespace common {
struct CMailHeader;
struct SendItemRecord;
} // namespace common

namespace store {
class CColorList;
class CTreeListCtrl;
struct ListPane;
} // namespace store

namespace transport {
class TypedPasswords;
struct ReceivedMailSnapshot;
} // namespace transport

namespace frame {

class ProgressWindow;

struct Services;

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // The window, as the parent of dialogs, and the font its dialogs take (null before the
    // window's fonts exist).
    virtual QWidget* DialogParent() = 0;
    virtual const QFont* WindowFont() const = 0;
    // Posts a command to the window, handled after the current event.
    virtual void PostCommand(int id) = 0;
    // A progress popup over the window; `onCancel` runs on this thread when the user closes it.
    virtual std::unique_ptr<ProgressWindow> OpenProgressWindow(const std::string& caption,
                                                               std::function<void()> onCancel) = 0;

    // The list the window shows; an unset current folder becomes the first.
    virtual int GetCurrentListId() = 0;
    virtual store::ListPane* FindList(int listId) = 0;
    // The folder table: mode 2 rebuilds it from the accounts, "Recv" and "Folder.txt" and then
    // refreshes; mode 0 only refreshes the shown page and the status caption.
    virtual void LoadMailFolders(int mode) = 0;
    // The list id of the in-use folder whose path equals `path`; 0 when none.
    virtual int FindFolderIdByPath(std::string_view path) const = 0;
    // The list control of a list id; null before the panes exist.
    virtual store::CColorList* ListControl(int listId) const = 0;
    // The selected rows of a list, in row order.
    virtual std::vector<int> SelectedRows(int listId) const = 0;
    virtual std::string GetRowFilePath(int listId, int row) const = 0;
    virtual void SetRowFilePath(int row, int listId, const std::string& path) = 0;
    virtual uint32_t GetRowFlags(int listId, int row) const = 0;
    virtual int AddMailRow(common::CMailHeader& header, int listId, bool sorted) = 0;
    // Reads a stored mail with the mail parser (mode: LMF_... bits) into `header`; the text path
    // written, or an empty text.
    virtual std::string LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                     const std::string& attfPath, common::CMailHeader& header) = 0;
    // A mail of a folder into the trash, which gets a sorted row from `header` (whose path follows
    // the file); the folder's row stays for the caller. False when the file is missing or could
    // not be moved.
    virtual bool MoveMailFileToTrash(const std::string& path, common::CMailHeader& header) = 0;
    // Writes the header's state digits chosen by `mask` into its file's name and updates the row;
    // `failed`, when given, tells a rename that could not be made (file and row unchanged).
    virtual uint32_t RenameMailFileFlags(common::CMailHeader& header, int row, int listId, uint32_t mask,
                                         bool* failed = nullptr) = 0;
    // Records a list's sort column and direction and marks its header.
    virtual void SetSortColumn(int listId, int columnCount, int sortColumn, bool ascending) = 0;
    // Selects only that row without showing it.
    virtual void SelectOnlyRow(int listId, int row) = 0;
    // Selects row n (the last row when n is past the end) and shows it; an empty list shows the
    // empty page.
    virtual void SelectRow(int listId, int n) = 0;
    // A row of a list became the selected row: it is remembered and shown.
    virtual void UpdateItemView(int listId, int row) = 0;

    // Shows a view kind's list (force: also when it is shown); true when the page changed.
    virtual bool SwitchToList(int viewKind, bool force, bool selectTree) = 0;
    virtual void SwitchView(int view) = 0;
    virtual void UpdateButtonBar() = 0;
    // The child control of an id; null when it does not exist.
    virtual QWidget* Control(int id) const = 0;
    virtual void SetControlShown(int id, bool shown) = 0;
    // The text a control shows (a separator, a label, a button).
    virtual void SetControlText(int id, const std::string& text) = 0;
    // The content view's controls after its state changed.
    virtual void UpdateContentViewControls() = 0;

    // The status caption, the status line and the two counts of the shown list.
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetStatusLine(const std::string& text) = 0;
    virtual void UpdateStatusCounts() = 0;
    virtual void ShowReceiveProgress(int percent) = 0; // -1 hides the bar

    // The folder tree: rebuilt (keeping its expanded rows when asked), counts refreshed, a
    // list's count written into its row.
    virtual void RebuildFolderTree(bool keepState = false) = 0;
    virtual void RefreshTreeCounts() = 0;
    // Selects a list's row of the folder tree, expanding collapsed branches.
    virtual void SelectTreeRowForList(int listId) = 0;
    virtual void SetTreeRowCount(int listId, int count) = 0;
    // A backup month's row (year x 65536 + month) takes its count.
    virtual void SetBackupTreeRowCount(int year, int month, int count) = 0;
    // The folder tree control; null before it exists.
    virtual store::CTreeListCtrl* folderTree() const = 0;

    // Timer 2 of automatic receiving stopped, and started again as at the start of a run.
    virtual void StopReceiveTimer() = 0;
    virtual void ArmReceiveTimer() = 0;
    // Timer 2 started again as after a receive run.
    virtual void RearmReceiveTimer() = 0;

    // The one compose window: closed (false when the user keeps it), opened on a filled record.
    virtual bool CloseComposeWindow() = 0;
    virtual void CreateComposeWindow(const common::SendItemRecord& record) = 0;
    // A new compose window in a mode (through the compose launcher above the window), or a
    // redirect of the selected mail; nothing without the launcher.
    virtual void OpenComposeWindow(int mode, int signature, const std::string& to,
                                   const std::string& accountName,
                                   const std::optional<compose::MailtoFields>& mailto = std::nullopt) = 0;
    virtual void RedirectMail(const std::string& to, const std::string& accountName) = 0;

    // The name of the folder tree's selected row; empty when none is selected.
    virtual std::string GetSelectedTreeName() const = 0;

    // Stops the delay that marks the shown mail read.
    virtual void StopReadTimer() = 0;

    // Saves the settings files now.
    virtual bool SaveSettings() = 0;

    // The passwords typed in this run (the receive run, the send runs and the server dialog share
    // them), and the received mails a server listing looks the mails of `account` up in (from
    // any thread).
    virtual transport::TypedPasswords& serverTypedPasswords() = 0;
    virtual transport::ReceivedMailSnapshot ReceivedMailSnapshotFor(int account) = 0;

    // Runs a command now, as a button does.
    virtual void OnCommand(int id) = 0;
    // The services of the subsystems above the window that the application filled in.
    virtual Services& services() = 0;
    // The panes placed again after a part of the window was shown or hidden; whether the layout
    // gives the content view room.
    virtual void RelayoutPanes() = 0;
    // The client area's controls placed again for its size; the panes again after the tool view
    // was shown or hidden; the mail view's controls after the mail font's size changed.
    virtual void OnSize() = 0;
    virtual void RefreshToolView() = 0;
    virtual void ApplyMailFontSize() = 0;
    virtual bool IsContentBrowserLaidOut() const = 0;
    // The whole window laid out again, the folder tree's counts with it.
    virtual void LayoutWindow() = 0;
    // The fonts made again from the settings and given to the controls and lists.
    virtual void ApplyFontSettings() = 0;
    // A close request, as the window's close box makes it (ends the run when the settings say so).
    virtual void OnCancel() = 0;
    // A mail shown is recorded in the viewing history (an empty path: nothing is shown).
    virtual void AddViewHistory(int listId, const std::string& title, const std::string& path) = 0;
    // The viewing history emptied (its files moved with a renamed folder).
    virtual void ClearViewHistory() = 0;
    // The text the user selected in the content view; empty when none (or no view).
    virtual std::string SelectedContentText() = 0;
    // A search hit's word marked in the page the content view shows next (the hit's mail):
    // `text` as the hit holds it, the hit's place the first one after `lineStart` + text.
    virtual void MarkFoundText(const std::string& text, const std::string& lineStart, bool caseSensitive) = 0;
    // A drafts, sent or pending record shown in the text view (an empty path: none).
    virtual void ShowSendItemPreview(const std::string& recordPath) = 0;
    // The viewer windows showing mails of a list closed, before the list goes away (a deleted
    // or excluded folder); the broadcast page's roster choice filled again; a folder opened in
    // the desktop's file manager. A window without those parts does nothing.
    virtual void CloseViewersOfList(int /*listId*/) {}
    virtual void FillRosterCombo() {}
    virtual void OpenFolderInShell(const std::string& /*path*/) {}
};

} // namespace frame
