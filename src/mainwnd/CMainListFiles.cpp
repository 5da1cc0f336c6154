// CMain's list files: a changed list written a short while after its last change (and at once
// when the view changes), so that a run cut off loses no more than that; every list written back
// at the end of a run. Each file is replaced whole, and nothing is written while a rebuild runs.

#include <QStackedWidget>

#include "mainwnd/CMain.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/widgets/CColorList.h"

namespace mainwnd {

void CMain::SaveAllListFiles() {
    m_listSaveTimer.stop();
    const store::SelectedRowsFn selectedRows = [this](const store::ListPane& pane) {
        return m_listWidgets ? m_listWidgets->SelectedRows(&pane) : std::vector<int>{};
    };
    // The other program's folders come with their import; until then their view is not in use.
    for (const store::ListFileResult& result :
         store::SaveAllListFiles(m_run.lists, selectedRows, m_run.secrets, false)) {
        const std::string message = store::ListFileMessage(result);
        if (!message.empty())
            ShowMessageBox(this, QString::fromStdString(message), MessageIcon::Warning);
    }
}

void CMain::WatchListChanges() {
    if (!m_listWidgets || m_watchingListChanges)
        return;
    m_watchingListChanges = true;
    m_listSaveTimer.setSingleShot(true);
    connect(&m_listSaveTimer, &QTimer::timeout, this, &CMain::OnListSaveTimer);
    auto watch = [this](const store::ListPane& pane) {
        store::CColorList* control = m_listWidgets->ControlOf(&pane);
        if (!control)
            return;
        QAbstractItemModel* model = control->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, &CMain::OnListRowsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CMain::OnListRowsChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &CMain::OnListRowsChanged);
        connect(model, &QAbstractItemModel::modelReset, this, &CMain::OnListRowsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &CMain::OnListRowsChanged);
    };
    for (int listId : store::kSpecialListIds)
        if (const store::ListPane* pane = FindList(listId))
            watch(*pane);
    for (int i = 0; i < kFolderCount; ++i)
        watch(m_run.lists.folders().Entry(i));
    // Leaving a list writes what waits to be written.
    if (m_listStack)
        connect(m_listStack, &QStackedWidget::currentChanged, this, [this] {
            if (m_listSaveTimer.isActive())
                SaveChangedListFiles();
        });
}

void CMain::OnListRowsChanged() {
    if (!m_watchingListChanges)
        return;
    // A walk over thousands of rows reports each one: note the time and arm the timer once,
    // rather than re-arming it for every row.
    m_lastListChange.start();
    if (!m_listSaveTimer.isActive())
        m_listSaveTimer.start(kListSaveDelayMs);
}

void CMain::OnListSaveTimer() {
    const qint64 quiet = m_lastListChange.isValid() ? m_lastListChange.elapsed() : kListSaveDelayMs;
    if (quiet < kListSaveDelayMs) {
        m_listSaveTimer.start(static_cast<int>(kListSaveDelayMs - quiet));
        return;
    }
    SaveChangedListFiles();
}

void CMain::SaveChangedListFiles() {
    m_listSaveTimer.stop();
    if (m_run.flags.listBusy) {
        // A rebuild swaps its lists in: they are written once it is over.
        m_listSaveTimer.start(kListSaveDelayMs);
        return;
    }
    // Only rows that were read or built whole belong in a file; a list that could not be written
    // stays changed, for the end of the run to write and report.
    auto save = [this](store::ListPane& pane) {
        if (!pane.rows.loaded || !pane.rows.modified || !store::HasListFile(pane.listId))
            return;
        const std::vector<int> selected =
            m_listWidgets ? m_listWidgets->SelectedRows(&pane) : std::vector<int>{};
        store::SavePaneListFile(m_run.lists, pane, selected, m_run.secrets);
    };
    for (int listId : store::kSpecialListIds)
        if (store::ListPane* pane = FindList(listId))
            save(*pane);
    for (int i = 0; i < kFolderCount; ++i)
        if (store::ListPane& entry = m_run.lists.folders().Entry(i); entry.inUse)
            save(entry);
}

} // namespace mainwnd
