// CMain's lists at start and their rebuild: every list read back from its list file in the
// start's order, the lists whose files are missing or unreadable rebuilt from the disk in one run,
// and the rebuild itself run as a background job behind a progress window that can cancel it, each
// rebuilt list swapped in on this thread as it comes (a backup month also written to its file).
// The start and the settings, which go on with the rebuilt lists, wait for its end.

#include <cstdlib>
#include <memory>

#include "mainwnd/CMain.h"
#include "mainwnd/CProgressWnd.h"
#include "mainwnd/ListPaneWidgets.h"
#include "mainwnd/MessageBox.h"
#include "mainwnd/logic/AddressBookPanes.h"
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

bool CMain::RebuildMailLists(int mode, int listId, RebuildDone done) {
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
    return RunRebuild(std::move(request), m_run.flags.startupUnfinished != 0, std::move(done));
}

bool CMain::RebuildListsOf(int mode, const std::vector<int>& listIds) {
    store::RebuildRequest request;
    request.mode = mode;
    request.listIds = listIds;
    if (listIds.size() == 1) {
        request.listId = listIds.front();
        request.listIds.clear();
    }
    return RunRebuild(std::move(request), true, {});
}

bool CMain::RunRebuild(store::RebuildRequest request, bool onThisThread, RebuildDone done) {
    StopReceiveTimer();
    if (m_run.flags.listBusy == 1) {
        // A rebuild already runs: this one does nothing, but the automatic receiving goes on.
        ApplyReceiveTimerStep(
            m_receiveTimerPlan.Start(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
        return false;
    }
    m_run.flags.listBusy = 1;
    RebuildRestore restore;
    restore.bulkChange = m_run.flags.bulkChange.exchange(1);
    restore.viewKind = m_run.view.viewKind;
    restore.folderIndex = m_run.view.currentFolderIndex;
    const int mode = request.mode;

    std::vector<int> settingsLists = request.listIds;
    if (settingsLists.empty() && request.listId != 0)
        settingsLists.push_back(request.listId);
    PrepareRebuildColumns(mode, settingsLists);

    m_rebuildCancel = false;
    request.upgradeRun = m_run.upgradeRun;
    request.optionsWord = m_run.settings.optionsWord;
    request.cancel = &m_rebuildCancel;

    m_rebuildProgress = std::make_unique<CProgressWnd>(m_options.profile);
    m_rebuildProgress->Create(this, QString::fromStdString(store::RebuildCaption(mode, m_run.upgradeRun)));
    m_rebuildProgress->SetRange(0, 100);
    ++m_rebuildProgressWindows;
    // The close box asks the rebuild to stop; the lists rebuilt so far stay.
    connect(m_rebuildProgress.get(), &CProgressWnd::cancelled, this, [this] { m_rebuildCancel = true; });

    // The rebuilt lists are swapped in on this thread, in their order and before the end.
    auto job = std::make_shared<platform::BackgroundJob::Context*>(nullptr);
    store::RebuildHooks hooks =
        MakeRebuildHooks([job](std::function<void()> step) { (*job)->Post(std::move(step)); }, onThisThread);
    const bool started = m_rebuildJob.Start(
        *this,
        [this, job, request = std::move(request),
         hooks = std::move(hooks)](platform::BackgroundJob::Context& context) {
            *job = &context;
            return store::RebuildMailLists(m_run.lists, m_run.settings.accounts, request, hooks);
        },
        [this, restore, done = std::move(done)](const store::RebuildResult& result) {
            FinishRebuild(result, restore, done);
        });
    if (!started) { // the last rebuild's end is still on its way
        store::RebuildResult refused;
        refused.refused = true;
        FinishRebuild(refused, restore, {});
        return false;
    }
    if (!onThisThread)
        return true;
    // The caller goes on with the rebuilt lists: the wait makes each report as it comes, the end
    // last, with no event loop.
    m_rebuildJob.Wait();
    return !m_lastRebuild.refused && !m_lastRebuild.cancelled;
}

store::RebuildHooks CMain::MakeRebuildHooks(std::function<void(std::function<void()>)> toWindow,
                                            bool paintNow) {
    store::RebuildHooks hooks;
    hooks.onProgress = [this, toWindow, paintNow](const store::RebuildProgress& step) {
        toWindow([this, step, paintNow] { ShowRebuildProgress(step, paintNow); });
    };
    hooks.onListRebuilt = [this, toWindow](int rebuiltId, std::unique_ptr<store::ListPane> rebuilt) {
        std::shared_ptr<store::ListPane> rows(std::move(rebuilt));
        toWindow([this, rebuiltId, rows] { AdoptRebuiltList(rebuiltId, *rows); });
    };
    hooks.onBackupMonthRebuilt = [this, toWindow](const std::filesystem::path& month,
                                                  std::unique_ptr<store::ListPane> rebuilt) {
        std::shared_ptr<store::ListPane> rows(std::move(rebuilt));
        toWindow([this, month, rows] { AdoptRebuiltBackupMonth(month, *rows); });
    };
    store::AddSendItemHooks(hooks, SendItemEnv());
    AddAddressListHook(m_run, hooks, &m_rebuildCancel);
    return hooks;
}

void CMain::ShowRebuildProgress(const store::RebuildProgress& step, bool paintNow) {
    if (!m_rebuildProgress)
        return;
    m_rebuildProgress->SetText(QString::fromStdString(step.text));
    m_rebuildProgress->SetPos(step.percent);
    // A rebuild waited for leaves no event loop to paint the window.
    if (paintNow)
        m_rebuildProgress->repaint();
}

bool CMain::FinishRebuild(const store::RebuildResult& result, const RebuildRestore& restore,
                          const RebuildDone& done) {
    if (m_rebuildProgress) {
        m_rebuildProgress->DestroyWindow();
        m_rebuildProgress.reset();
    }
    m_lastRebuild = result;

    m_run.view.currentFolderIndex = restore.folderIndex;
    m_run.view.viewKind = restore.viewKind;
    m_run.flags.bulkChange = restore.bulkChange;
    m_run.flags.listBusy = 0;
    if (!m_run.flags.startupUnfinished) {
        SwitchToList(restore.viewKind, true, true);
        RefreshTreeCounts();
        SetStatusLine(result.cancelled ? std::string() : store::kRebuildFinishedText);
    }
    // The rebuilt lists go to their files a short while after, as any changed list does.
    OnListRowsChanged();
    // Timer 2 starts again whatever the rebuild did.
    ApplyReceiveTimerStep(
        m_receiveTimerPlan.Start(m_run.settings.optionsWord, m_run.settings.checkIntervalMinutes));
    const bool finished = !result.refused && !result.cancelled;
    if (done)
        done(finished);
    return finished;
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
