#include "store/widgets/ListFilesController.h"

#include <QStackedWidget>

#include "frame/UserPrompts.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"

namespace store {

ListFilesController::ListFilesController(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {}

bool ListFilesController::IsShownPane(const ListPane& pane) const {
    // A folder entry out of use has no list of its own: its id finds another.
    return m_port.FindList(pane.listId) == &pane;
}

std::vector<int> ListFilesController::SelectedRowsOf(const ListPane& pane) const {
    return IsShownPane(pane) ? m_port.SelectedRows(pane.listId) : std::vector<int>{};
}

void ListFilesController::SaveAllListFiles() {
    m_listSaveTimer.stop();
    const SelectedRowsFn selectedRows = [this](const ListPane& pane) { return SelectedRowsOf(pane); };
    // The other program's folders come with their import; until then their view is not in use.
    for (const ListFileResult& result :
         store::SaveAllListFiles(m_run.lists, selectedRows, m_run.secrets, false)) {
        const std::string message = ListFileMessage(result);
        if (!message.empty())
            m_run.prompts->ShowMessage(message, frame::MessageIcon::Warning);
    }
}

void ListFilesController::WatchListChanges(QStackedWidget* listStack) {
    if (m_watchingListChanges)
        return;
    m_watchingListChanges = true;
    m_listSaveTimer.setSingleShot(true);
    QObject::connect(&m_listSaveTimer, &QTimer::timeout, &m_listSaveTimer, [this] { OnListSaveTimer(); });
    auto watch = [this](const ListPane& pane) {
        CColorList* control = IsShownPane(pane) ? m_port.ListControl(pane.listId) : nullptr;
        if (!control)
            return;
        QAbstractItemModel* model = control->model();
        auto changed = [this] { OnListRowsChanged(); };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_listSaveTimer, changed);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &m_listSaveTimer, changed);
        QObject::connect(model, &QAbstractItemModel::dataChanged, &m_listSaveTimer, changed);
        QObject::connect(model, &QAbstractItemModel::modelReset, &m_listSaveTimer, changed);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, &m_listSaveTimer, changed);
    };
    for (int listId : kSpecialListIds)
        if (const ListPane* pane = m_port.FindList(listId))
            watch(*pane);
    for (int i = 0; i < kFolderCount; ++i)
        watch(m_run.lists.folders().Entry(i));
    // Leaving a list writes what waits to be written.
    if (listStack)
        QObject::connect(listStack, &QStackedWidget::currentChanged, &m_listSaveTimer, [this] {
            if (m_listSaveTimer.isActive())
                SaveChangedListFiles();
        });
}

void ListFilesController::OnListRowsChanged() {
    if (!m_watchingListChanges)
        return;
    // A walk over thousands of rows reports each one: note the time and arm the timer once,
    // rather than re-arming it for every row.
    m_lastListChange.start();
    if (!m_listSaveTimer.isActive())
        m_listSaveTimer.start(kListSaveDelayMs);
}

void ListFilesController::OnListSaveTimer() {
    const qint64 quiet = m_lastListChange.isValid() ? m_lastListChange.elapsed() : kListSaveDelayMs;
    if (quiet < kListSaveDelayMs) {
        m_listSaveTimer.start(static_cast<int>(kListSaveDelayMs - quiet));
        return;
    }
    SaveChangedListFiles();
}

void ListFilesController::SaveChangedListFiles() {
    m_listSaveTimer.stop();
    if (m_run.flags.listBusy) {
        // A rebuild swaps its lists in: they are written once it is over.
        m_listSaveTimer.start(kListSaveDelayMs);
        return;
    }
    // Only rows that were read or built whole belong in a file; a list that could not be written
    // stays changed, for the end of the run to write and report.
    auto save = [this](ListPane& pane) {
        if (!pane.rows.loaded || !pane.rows.modified || !HasListFile(pane.listId))
            return;
        SavePaneListFile(m_run.lists, pane, SelectedRowsOf(pane), m_run.secrets);
    };
    for (int listId : kSpecialListIds)
        if (ListPane* pane = m_port.FindList(listId))
            save(*pane);
    for (int i = 0; i < kFolderCount; ++i)
        if (ListPane& entry = m_run.lists.folders().Entry(i); entry.inUse)
            save(entry);
}

} // namespace store
