#pragma once
// The folder tree of the main window: made with the child controls, rebuilt from the folder table
// and the catalogue, its counts refreshed from the lists' own counters, rows selected from
// outside, and its clicks, double clicks, right clicks and drops carried out.

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/FolderTreeBuild.h"

#include "settings/BackupListView.h"

class QFont;
class QPoint;
class QWidget;

namespace frame {
class CommandTable;
class MainWindowPort;
} // namespace frame
namespace frame {
struct RunContext;
} // namespace frame

namespace store {

class CTreeListCtrl;
class DeleteController;
class SendItemsController;
class TransferController;
struct TreeRowContext;

class FolderTreeController {
public:
    // What the tree asks of the window beyond its port.
    struct WindowSteps {
        // A receive of one account, queued (a double click on its folder).
        std::function<void(int account)> receiveAccount;
        // The shown list's total text is dropped before another list opens.
        std::function<void()> forgetListTotal;
        // The menu of a row (its id, level and hidden fifth column) at a point: the chosen
        // command, 0 when none; unset: no menu.
        std::function<int(int id, int level, const std::string& column4, const QPoint& at)> showRowMenu;
        // The menu of a click on no row.
        std::function<void(const QPoint& at)> showNoRowMenu;
    };

    // What the rows of the other mail program's store ask of the part that reads it.
    struct OtherProgramSteps {
        // A folder of the store (its path) is shown in list 42000.
        std::function<void(const std::string& folder)> openFolder;
        // The selected rows of list 42000 were dropped on the row of a list.
        std::function<void(int targetListId)> importInto;
    };

    FolderTreeController(frame::RunContext& run, frame::MainWindowPort& window, DeleteController& deleting,
                         SendItemsController& sendItems, TransferController& transfer, WindowSteps steps);
    ~FolderTreeController();

    // Makes the control on `parent` once; the window's layout places it.
    void CreateFolderTree(QWidget* parent);
    // Set by the part that reads the other program's store; empty steps: its rows open an empty
    // list and take no drop.
    void SetOtherProgramSteps(OtherProgramSteps steps) { m_otherProgram = std::move(steps); }
    // Set by the web-mail side: the tabs as their rows show them; unset: no tab rows.
    using WebTabRowsFn = std::function<std::vector<WebTabRow>()>;
    void SetWebTabRows(WebTabRowsFn rows) { m_webTabRows = std::move(rows); }
    // The control; null before it is made and after its parent is gone.
    CTreeListCtrl* control() const;
    void FitFolderTreeColumns();

    // Rebuilt from the folder table and the catalogue (with keepState its expanded rows are kept)
    // in `font`, then its counts refreshed; `listRebuildReason` is the start's list rebuild reason.
    void RebuildFolderTree(bool keepState, int listRebuildReason, const QFont& font);
    void RefreshTreeCounts();
    // Counts written into rows: a list's row, a backup month's row (year x 65536 + month).
    void SetTreeRowCount(int listId, int count);
    void SetBackupTreeRowCount(int year, int month, int count);

    // A list's row selected (expanding collapsed branches).
    void SelectTreeRowForList(int listId);
    int SelectedTreeRow() const;
    void ExpandTreeRow(int row);
    // 1 when the row of that id is collapsed or absent, 2 when expanded.
    int GetTreeNodeState(int id) const;
    // The account of the selected row's folder; none when no folder row is selected.
    std::optional<int> GetSelectedFolderAccount() const;
    // Names and values of rows (empty texts when there is none).
    std::string GetTreeRowName(int listId) const;
    std::string GetSelectedTreeName() const;
    std::string GetSelectedTreeColumn4() const;
    bool IsSelectedTreeRowGroup() const;
    // Selecting rows from outside: a folder by name (it becomes current), a web tab, a backup
    // month by its year x 65536 + month; one row up or down, opened as a click opens it.
    void SelectFolderTreeRow(const std::string& name);
    void SelectWebMailTreeRow(int tab);
    // The state picture of web tab number `tab`'s row, shown or not, as the tab's page loads.
    void SetWebTabRowState(int tab, TreeRowState state);
    void SelectBackupTreeRow(int value);
    void SelectPrevFolder();
    void SelectNextFolder();
    // The keys' commands of the tree: the row above or below.
    void RegisterCommands(frame::CommandTable& table);

    // A row opened (clicked); true when a list was opened.
    bool OnOpenTreeFolder(int row);
    void OnFolderTreeDblClk(int row);
    // A right click on `row` (-1: no row) that `rowBeforePress` was selected before: the row's
    // menu; a command that shows the row's folder opens it first unless it was open, and the
    // others leave the row selected before.
    void OnFolderTreeRClick(int row, int rowBeforePress, const QPoint& at);
    // Rows of list `source` dropped on the row of list `target`.
    void OnDropOnFolderTree(int target, int source, bool copy);
    // Moves the account of the folder the context menu was opened for (0 top, 1 bottom, 2 one
    // down, 3 one up), then rebuilds the table and the tree.
    void MoveFolder(int direction);

private:
    void SelectAdjacentFolder(int step);

    frame::RunContext& m_run;
    frame::MainWindowPort& m_window;
    DeleteController& m_delete;
    SendItemsController& m_sendItems;
    TransferController& m_transfer;
    WindowSteps m_steps;
    OtherProgramSteps m_otherProgram;
    WebTabRowsFn m_webTabRows;
    QPointer<CTreeListCtrl> m_control; // a child of the window's client area
    std::unique_ptr<TreeRowContext> m_rowContext;
    settings::BackupViewState m_backupView; // the backup month's list file last loaded
};

} // namespace store
