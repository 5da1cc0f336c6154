// CMain's lists at start and their rebuild: every list read back from its list file in the
// start's order, the lists whose files are missing or unreadable rebuilt from the disk in one run,
// and the rebuild itself run on a worker thread behind a progress window that can cancel it, each
// rebuilt list swapped in on this thread as it comes (a backup month also written to its file).

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <thread>

#include "mainwnd/CMain.h"
#include "mainwnd/CProgressWnd.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/ListRebuild.h"
#include "store/ListRebuildScope.h"
#include "store/ListRebuildTexts.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CTreeListCtrl.h"

namespace mainwnd {

namespace {

// How often the wait for the rebuild looks at the progress window's cancel.
constexpr int kRebuildPollMs = 50;

} // namespace

store::SendItemFileEnv CMain::SendItemEnv() const {
    store::SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    return env;
}

bool CMain::LoadListFile(int listId) {
    return store::LoadListFile(m_run.lists, listId, m_run.settings.accounts, m_run.secrets).read();
}

void CMain::LoadListsFromListFiles() {
    // Every list whose file is missing or unreadable is rebuilt in one run at the end.
    std::vector<int> unread;
    if (!LoadListFile(store::kAddressListId))
        LoadAddressList();
    for (int listId : {store::kPendingListId, store::kSentListId, store::kDraftsListId}) {
        if (m_run.settings.displayItems.IsTreeItemShown(listId)) {
            if (!LoadListFile(listId))
                LoadSendItemList(listId);
        } else {
            std::error_code ec;
            std::filesystem::remove(store::GetListFilePath(m_run.lists, listId), ec);
        }
    }
    if (!LoadListFile(store::kTrashListId))
        unread.push_back(store::kTrashListId);
    if (m_run.settings.displayItems.IsTreeItemShown(store::kJunkListId) && !LoadListFile(store::kJunkListId))
        unread.push_back(store::kJunkListId);
    LoadListFile(store::kJunkSenderListId);
    LoadFolderListsAtStart(unread);
}

void CMain::LoadFolderListsAtStart(std::vector<int> unread) {
    const int savedBulk = m_run.flags.bulkChange.exchange(1);
    // Without the mail-folder group in the tree only the receive folders are shown.
    const int count = m_run.settings.displayItems.IsTreeItemShown(store::kTreeFolderGroupId)
                          ? kFolderCount
                          : CountServerFolders();
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        store::ListPane* entry = m_run.lists.folders().FindFolderByOrdinal(ordinal);
        if (!entry || !entry->inUse)
            continue;
        std::error_code ec;
        if (store::IsExternalFolder(entry, m_run.settings.accounts) &&
            !std::filesystem::is_directory(entry->folderPath, ec))
            continue;
        if (entry->folderPath.empty() ||
            !store::LoadPaneListFile(m_run.lists, *entry, m_run.settings.accounts, m_run.secrets).read())
            unread.push_back(entry->listId);
    }
    if (!unread.empty())
        RebuildListsOf(store::kRebuildEnvironmentChanged, unread);
    m_run.flags.bulkChange = savedBulk;
}

void CMain::LoadSendItemList(int listId) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    store::LoadSendItemList(*pane, m_run.lists.paths().mailRoot, pane->shownMailFile, SendItemEnv());
    pane->rows.loaded = true;
}

bool CMain::RebuildMailLists(int mode, int listId) {
    store::RebuildRequest request;
    request.mode = mode;
    request.listId = listId;
    if (listId == store::kBackupListId || listId == store::kTreeBackupId) {
        // The backup list is rebuilt only while its root is in the tree: the month, year or
        // every year of the selected tree row.
        request.listId = store::kBackupListId;
        if (m_run.settings.displayItems.IsTreeItemShown(store::kTreeBackupId) && m_folderTree)
            store::SetBackupTarget(
                request, store::BackupRebuildTargetOfRow(m_folderTree->tree(), m_folderTree->SelectedRow(),
                                                         m_run.lists.paths().backupFolder,
                                                         FindList(store::kBackupListId)->backupSubfolder));
    }
    return RunRebuild(std::move(request));
}

bool CMain::RebuildListsOf(int mode, const std::vector<int>& listIds) {
    store::RebuildRequest request;
    request.mode = mode;
    request.listIds = listIds;
    if (listIds.size() == 1) {
        request.listId = listIds.front();
        request.listIds.clear();
    }
    return RunRebuild(std::move(request));
}

bool CMain::RunRebuild(store::RebuildRequest request) {
    StopReceiveTimer();
    if (m_run.flags.listBusy == 1) {
        // A rebuild already runs: this one does nothing, but the automatic receiving goes on.
        ApplyReceiveTimerStep(
            m_receiveTimerPlan.Start(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
        return false;
    }
    m_run.flags.listBusy = 1;
    const int savedBulk = m_run.flags.bulkChange.exchange(1);
    const int viewKind = m_run.view.viewKind;
    const int folderIndex = m_run.view.currentFolderIndex;
    const int mode = request.mode;

    std::vector<int> settingsLists = request.listIds;
    if (settingsLists.empty() && request.listId != 0)
        settingsLists.push_back(request.listId);
    PrepareRebuildColumns(mode, settingsLists);

    m_rebuildCancel = false;
    request.upgradeRun = m_run.upgradeRun;
    request.optionsWord = m_run.settings.optionsWord;
    request.cancel = &m_rebuildCancel;

    CProgressWnd progress(m_options.profile);
    progress.Create(this, QString::fromStdString(store::RebuildCaption(mode, m_run.upgradeRun)));
    progress.SetRange(0, 100);
    ++m_rebuildProgressWindows;

    store::RebuildHooks hooks;
    QPointer<CProgressWnd> shownProgress(&progress);
    hooks.onProgress = [this, shownProgress](const store::RebuildProgress& step) {
        QMetaObject::invokeMethod(
            this,
            [shownProgress, step] {
                if (shownProgress) {
                    shownProgress->SetText(QString::fromStdString(step.text));
                    shownProgress->SetPos(step.percent);
                }
            },
            Qt::QueuedConnection);
    };
    hooks.onListRebuilt = [this](int rebuiltId, std::unique_ptr<store::ListPane> rebuilt) {
        std::shared_ptr<store::ListPane> rows(std::move(rebuilt));
        QMetaObject::invokeMethod(
            this, [this, rebuiltId, rows] { AdoptRebuiltList(rebuiltId, *rows); }, Qt::QueuedConnection);
    };
    hooks.onBackupMonthRebuilt = [this](const std::filesystem::path& month,
                                        std::unique_ptr<store::ListPane> rebuilt) {
        std::shared_ptr<store::ListPane> rows(std::move(rebuilt));
        QMetaObject::invokeMethod(
            this, [this, month, rows] { AdoptRebuiltBackupMonth(month, *rows); }, Qt::QueuedConnection);
    };
    store::AddSendItemHooks(hooks, SendItemEnv());
    AddAddressListHook(hooks);

    std::atomic<bool> done{false};
    store::RebuildResult result;
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(kRebuildPollMs);
    connect(&poll, &QTimer::timeout, &wait, [&] {
        if (progress.Cancelled())
            m_rebuildCancel = true;
        if (done)
            wait.quit();
    });
    poll.start();
    std::thread worker([&] {
        result = store::RebuildMailLists(m_run.lists, m_run.settings.accounts, request, hooks);
        done = true;
    });
    wait.exec();
    worker.join();
    // The lists handed back before the end are swapped in before anything looks at them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    progress.DestroyWindow();
    m_lastRebuild = result;

    m_run.view.currentFolderIndex = folderIndex;
    m_run.view.viewKind = viewKind;
    m_run.flags.bulkChange = savedBulk;
    m_run.flags.listBusy = 0;
    if (!m_run.flags.startupUnfinished) {
        SwitchToList(viewKind, true, true);
        RefreshTreeCounts();
        SetStatusLine(result.cancelled ? std::string() : store::kRebuildFinishedText);
    }
    // The rebuilt lists go to their files a short while after, as any changed list does.
    OnListRowsChanged();
    // Timer 2 starts again whatever the rebuild did.
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.Start(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
    return !result.refused && !result.cancelled;
}

void CMain::AdoptRebuiltList(int listId, store::ListPane& rebuilt) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    store::AdoptRebuiltRows(*pane, rebuilt);
    SetSortColumn(listId, pane->columns.Count(), pane->sortColumn(), pane->sortAscending());
    StretchListColumnById(listId);
}

void CMain::AdoptRebuiltBackupMonth(const std::filesystem::path& monthFolder, store::ListPane& rebuilt) {
    store::ListPane* pane = FindList(store::kBackupListId);
    if (!pane)
        return;
    store::AdoptRebuiltRows(*pane, rebuilt);
    pane->backupSubfolder = rebuilt.backupSubfolder;
    SetSortColumn(store::kBackupListId, pane->columns.Count(), pane->sortColumn(), pane->sortAscending());
    StretchListColumnById(store::kBackupListId);
    // Each month goes to its own list file now: the next month takes the list's place.
    const std::vector<int> selected = m_listWidgets ? m_listWidgets->SelectedRows(pane) : std::vector<int>{};
    const store::ListFileResult written =
        store::SavePaneListFile(m_run.lists, *pane, selected, m_run.secrets);
    if (const std::string message = store::ListFileMessage(written); !message.empty())
        ShowMessageBox(this, QString::fromStdString(message), MessageIcon::Warning);
    // "<year>年/<month>月": the month's tree row carries year x 65536 + month.
    const int month = std::atoi(monthFolder.filename().string().c_str());
    const int year = std::atoi(monthFolder.parent_path().filename().string().c_str());
    SetBackupTreeRowCount(year, month, pane->rows.Count());
}

void CMain::OnRebuildAllLists() {
    if (m_run.prompts->AskOkCancel(store::kRebuildConfirmText, common::kProductName))
        RebuildMailLists(store::kRebuildByUser, 0);
}

void CMain::OnRebuildCurrentList() {
    RebuildMailLists(store::kRebuildByUser, GetCurrentListId());
}

void CMain::OnRebuildAccountLists() {
    if (menuTargetListId != 0)
        RebuildMailLists(store::kRebuildByUser, menuTargetListId);
}

} // namespace mainwnd
