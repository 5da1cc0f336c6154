#include "store/widgets/RebuildController.h"

#include <algorithm>
#include <cstdlib>

#include "common/AppSettings.h"
#include "frame/UserPrompts.h"
#include "settings/OtherProgramFolderView.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListFilesReadTogether.h"
#include "store/ListIds.h"
#include "store/ListRebuildColumns.h"
#include "store/ListRebuildScope.h"
#include "store/ListRebuildTexts.h"
#include "store/PaneSettings.h"
#include "store/RowFiles.h"
#include "store/SendItemRebuild.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/ListFilesController.h"
#include "store/widgets/SendItemsController.h"

namespace store {

RebuildController::RebuildController(frame::RunContext& run, frame::MainWindowPort& port,
                                     ListFilesController& listFiles, SendItemsController& sendItems,
                                     AddressListSteps addressList)
    : m_run(run), m_port(port), m_listFiles(listFiles), m_sendItems(sendItems),
      m_addressList(std::move(addressList)), m_job(port, &run.flags.listBusy, &m_cancel) {}

RebuildController::~RebuildController() {
    Stop();
}

void RebuildController::Stop() {
    // The job reads the window's lists: it stops before they go.
    m_cancel = true;
    m_job.Stop();
}

void RebuildController::RegisterCommands(frame::CommandTable& table) {
    table.Add(store::kCmdRebuildAllLists, "rebuild", [this] { OnRebuildAllLists(); });
    table.Add(store::kCmdRebuildCurrentList, "rebuild", [this] { OnRebuildCurrentList(); });
    table.Add(store::kCmdRebuildAccountLists, "rebuild", [this] { OnRebuildAccountLists(); });
    table.Add(store::kCmdRebuildNothing, "rebuild", [] {});
}

bool RebuildController::LoadListFile(int listId) {
    return store::LoadListFile(m_run.lists, listId, m_run.settings.accounts, m_run.secrets).read();
}

void RebuildController::LoadListsFromListFiles(std::function<void()> done) {
    // Every list whose file is missing or unreadable is rebuilt in one run at the end.
    std::vector<int> unread;
    if (!LoadListFile(kAddressListId) && m_addressList.load)
        m_addressList.load();
    for (int listId : {kPendingListId, kSentListId, kDraftsListId}) {
        if (m_run.settings.displayItems.IsTreeItemShown(listId)) {
            if (!LoadListFile(listId))
                m_sendItems.LoadSendItemList(listId);
        } else {
            std::error_code ec;
            std::filesystem::remove(GetListFilePath(m_run.lists, listId), ec);
        }
    }
    if (!LoadListFile(kTrashListId))
        unread.push_back(kTrashListId);
    if (m_run.settings.displayItems.IsTreeItemShown(kJunkListId) && !LoadListFile(kJunkListId))
        unread.push_back(kJunkListId);
    LoadListFile(kJunkSenderListId);
    LoadFolderListsAtStart(unread, std::move(done));
}

void RebuildController::LoadFolderListsAtStart(std::vector<int> unread, std::function<void()> done) {
    const int savedBulk = m_run.flags.bulkChange.exchange(1);
    // Without the mail-folder group in the tree only the receive folders are shown.
    const int count = m_run.settings.displayItems.IsTreeItemShown(kTreeFolderGroupId)
                          ? kFolderCount
                          : m_run.lists.folders().CountServerFolders();
    // The folders' list files are read together, each taken into its list here in the folders'
    // order; a folder without a path or a readable file joins the rebuild.
    std::vector<ListPane*> folders;
    std::vector<const ListPane*> reading;
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        ListPane* entry = m_run.lists.folders().FindFolderByOrdinal(ordinal);
        if (!entry || !entry->inUse)
            continue;
        std::error_code ec;
        if (IsExternalFolder(entry, m_run.settings.accounts) &&
            !std::filesystem::is_directory(entry->folderPath, ec))
            continue;
        folders.push_back(entry);
        if (entry->folderPath.empty() || !HasListFile(entry->listId))
            continue;
        LoadPaneSettings(*entry, m_run.lists, m_run.settings.accounts, m_run.secrets);
        entry->filterHeld.Forget(); // the rows are read again
        reading.push_back(entry);
    }
    // Only the folder the start shows is read into rows; the others are counted for the tree and
    // read the first time they are wanted.
    std::vector<bool> rowsWanted;
    for (const ListPane* entry : reading)
        rowsWanted.push_back(entry->listId == m_run.view.currentFolderListId);
    std::vector<StartListFile> read = ReadStartListFiles(m_run.lists, reading, rowsWanted);
    std::size_t next = 0;
    for (ListPane* entry : folders) {
        const bool wasRead = next < reading.size() && reading[next] == entry;
        bool taken = false;
        if (wasRead && read[next].tallied) {
            DeferPaneListFile(m_run.lists, *entry, read[next].tally);
            taken = true;
        } else if (wasRead) {
            taken = TakeListFileRows(m_run.lists, *entry, m_run.settings.accounts, std::move(read[next].read))
                        .read();
        }
        if (wasRead)
            ++next;
        if (!taken)
            unread.push_back(entry->listId);
    }
    auto loaded = [this, savedBulk, done = std::move(done)](bool) {
        m_run.flags.bulkChange = savedBulk;
        if (done)
            done();
    };
    if (unread.empty() || !RebuildListsOf(kRebuildEnvironmentChanged, unread, loaded))
        loaded(false);
}

bool RebuildController::RebuildMailLists(int mode, int listId, RebuildDone done) {
    RebuildRequest request;
    request.mode = mode;
    request.listId = listId;
    if (listId == kBackupListId || listId == kTreeBackupId) {
        // The backup list is rebuilt only while its root is in the tree: the month, year or
        // every year of the selected tree row.
        request.listId = kBackupListId;
        CTreeListCtrl* tree = m_port.folderTree();
        if (m_run.settings.displayItems.IsTreeItemShown(kTreeBackupId) && tree)
            SetBackupTarget(request, BackupRebuildTargetOfRow(
                                         tree->tree(), tree->SelectedRow(), m_run.lists.paths().backupFolder,
                                         m_port.FindList(kBackupListId)->backupSubfolder));
    }
    return RunRebuild(std::move(request), std::move(done));
}

bool RebuildController::RebuildListsOf(int mode, const std::vector<int>& listIds, RebuildDone done) {
    RebuildRequest request;
    request.mode = mode;
    request.listIds = listIds;
    if (listIds.size() == 1) {
        request.listId = listIds.front();
        request.listIds.clear();
    }
    return RunRebuild(std::move(request), std::move(done));
}

bool RebuildController::RunRebuild(RebuildRequest request, RebuildDone done) {
    m_port.StopReceiveTimer();
    if (m_run.flags.listBusy == 1) {
        // A rebuild already runs: this one does nothing, but the automatic receiving goes on.
        m_port.ArmReceiveTimer();
        return false;
    }
    m_run.flags.listBusy = 1;
    RebuildRestore restore;
    restore.bulkChange = m_run.flags.bulkChange.exchange(1);
    restore.viewKind = m_run.view.viewKind;
    restore.folderIndex = m_run.view.currentFolderIndex;
    restore.quiet = m_run.flags.startupUnfinished != 0;
    const int mode = request.mode;

    std::vector<int> settingsLists = request.listIds;
    if (settingsLists.empty() && request.listId != 0)
        settingsLists.push_back(request.listId);
    auto settingsWrites =
        std::make_shared<const std::vector<PaneSettingsWrite>>(PrepareRebuildColumns(mode, settingsLists));

    m_cancel = false;
    m_fileTextShown = false;
    request.upgradeRun = m_run.upgradeRun;
    request.optionsWord = m_run.settings.optionsWord;
    request.cancel = &m_cancel;

    // The close box asks the rebuild to stop; the lists rebuilt so far stay. The window repaints
    // itself: the job leaves the event loop running.
    ++m_progressWindows;

    // The rebuilt lists are swapped in on this thread, in their order and before the end.
    auto job = std::make_shared<platform::BackgroundJob::Context*>(nullptr);
    RebuildHooks hooks =
        MakeRebuildHooks([job](std::function<void()> step) { (*job)->Post(std::move(step)); });
    const bool started = m_job.Start(
        *this, RebuildCaption(mode, m_run.upgradeRun),
        [this, job, request = std::move(request), hooks = std::move(hooks),
         settingsWrites](platform::BackgroundJob::Context& context) {
            *job = &context;
            // A first start writes some fifty folders' settings files, each synced: not on the
            // window's thread, which shows the progress window meanwhile. A file the window saves
            // after taking these (a column widened meanwhile) keeps the window's newer settings.
            for (const PaneSettingsWrite& write : *settingsWrites)
                WritePaneSettings(write, m_run.secrets);
            return store::RebuildMailLists(m_run.lists, m_run.settings.accounts, request, hooks);
        },
        [this, restore, done = std::move(done)](const RebuildResult& result) {
            FinishRebuild(result, restore, done);
        });
    if (!started) { // the last rebuild's end is still on its way
        for (const PaneSettingsWrite& write : *settingsWrites)
            WritePaneSettings(write, m_run.secrets);
        RebuildResult refused;
        refused.refused = true;
        FinishRebuild(refused, restore, {});
        return false;
    }
    return true;
}

RebuildHooks RebuildController::MakeRebuildHooks(std::function<void(std::function<void()>)> toWindow) {
    RebuildHooks hooks;
    hooks.onProgress = [this](const RebuildProgress& step) {
        m_job.Report(step.text, step.percent);
        if (!step.fileText.empty()) {
            m_fileTextShown = true;
            m_job.ReportStatusLine(step.fileText);
        }
    };
    hooks.onListRebuilt = [this, toWindow](int rebuiltId, std::unique_ptr<ListPane> rebuilt) {
        std::shared_ptr<ListPane> rows(std::move(rebuilt));
        toWindow([this, rebuiltId, rows] { AdoptRebuiltList(rebuiltId, *rows); });
    };
    hooks.onBackupMonthRebuilt = [this, toWindow](const std::filesystem::path& month,
                                                  std::unique_ptr<ListPane> rebuilt) {
        std::shared_ptr<ListPane> rows(std::move(rebuilt));
        toWindow([this, month, rows] { AdoptRebuiltBackupMonth(month, *rows); });
    };
    // The shown folder of the other program's store is read from the store again.
    hooks.loadOtherProgram = [this](ListPane& fresh, const ItemHandledFn&,
                                    const std::function<void(const std::string&)>&) {
        return settings::ReadOtherProgramFolder(m_run.lists, m_run.settings.accounts, fresh);
    };
    AddSendItemHooks(hooks, m_sendItems.SendItemEnv());
    if (m_addressList.addHooks)
        m_addressList.addHooks(hooks);
    return hooks;
}

bool RebuildController::FinishRebuild(const RebuildResult& result, const RebuildRestore& restore,
                                      const RebuildDone& done) {
    m_lastRebuild = result;

    m_run.view.currentFolderIndex = restore.folderIndex;
    m_run.view.viewKind = restore.viewKind;
    m_run.flags.bulkChange = restore.bulkChange;
    m_run.flags.listBusy = 0;
    if (!restore.quiet) {
        m_port.SwitchToList(restore.viewKind, true, true);
        m_port.RefreshTreeCounts();
        m_port.SetStatusLine(result.cancelled ? std::string() : kRebuildFinishedText);
    } else if (m_fileTextShown) {
        m_port.SetStatusLine(std::string()); // the file the rebuild was at goes
    }
    m_fileTextShown = false;
    // The rebuilt lists go to their files a short while after, as any changed list does.
    m_listFiles.OnListRowsChanged();
    // Timer 2 starts again whatever the rebuild did.
    m_port.ArmReceiveTimer();
    const bool finished = !result.refused && !result.cancelled;
    if (done)
        done(finished);
    return finished;
}

std::vector<PaneSettingsWrite> RebuildController::PrepareRebuildColumns(int mode,
                                                                        const std::vector<int>& listIds) {
    std::vector<PaneSettingsWrite> writes;
    // A later write of the same file replaces an earlier one: the file ends as the last said.
    auto write = [this, &writes](const ListPane& pane) {
        PaneSettingsWrite taken = TakePaneSettings(pane, m_run.lists);
        auto same = std::find_if(writes.begin(), writes.end(),
                                 [&taken](const PaneSettingsWrite& made) { return made.file == taken.file; });
        if (same != writes.end())
            *same = std::move(taken);
        else
            writes.push_back(std::move(taken));
    };
    for (ListPane* pane : RebuildSettingsLists(m_run.lists, listIds)) {
        if (mode == kRebuildByUser)
            write(*pane);
        else
            LoadPaneSettings(*pane, m_run.lists, m_run.settings.accounts, m_run.secrets);
        ApplySavedColumnWidths(*pane);
        if (CColorList* control = m_port.ListControl(pane->listId))
            control->ApplyPaneLook();
        if (IsFolderListId(pane->listId)) {
            StretchListColumnById(pane->listId);
            write(*pane);
        }
    }
    return writes;
}

void RebuildController::StretchListColumnById(int listId) {
    ListPane* pane = m_port.FindList(listId);
    CColorList* control = m_port.ListControl(listId);
    if (!pane || !control)
        return;
    const int column = StretchColumnOf(*pane);
    if (column < 0)
        return;
    // A list that is not the page in view has the size of the page it will be shown in.
    int width = control->viewport()->width();
    if (!control->isVisible() && control->parentWidget())
        width = control->parentWidget()->width() - (control->width() - control->viewport()->width());
    if (StretchListColumn(*pane, column, pane->columns.Count() - 1, width))
        control->ApplyPaneLook();
}

void RebuildController::AdoptRebuiltList(int listId, ListPane& rebuilt) {
    ListPane* pane = m_port.FindList(listId);
    if (!pane)
        return;
    AdoptRebuiltRows(*pane, rebuilt);
    m_port.SetSortColumn(listId, pane->columns.Count(), pane->sortColumn(), pane->sortAscending());
    StretchListColumnById(listId);
}

void RebuildController::AdoptRebuiltBackupMonth(const std::filesystem::path& monthFolder, ListPane& rebuilt) {
    ListPane* pane = m_port.FindList(kBackupListId);
    if (!pane)
        return;
    AdoptRebuiltRows(*pane, rebuilt);
    pane->backupSubfolder = rebuilt.backupSubfolder;
    m_port.SetSortColumn(kBackupListId, pane->columns.Count(), pane->sortColumn(), pane->sortAscending());
    StretchListColumnById(kBackupListId);
    // Each month goes to its own list file now: the next month takes the list's place.
    const std::vector<int> selected = m_port.SelectedRows(kBackupListId);
    const ListFileResult written = SavePaneListFile(m_run.lists, *pane, selected, m_run.secrets);
    if (const std::string message = ListFileMessage(written); !message.empty())
        m_run.prompts->ShowMessage(message, frame::MessageIcon::Warning);
    // "<year>年/<month>月": the month's tree row carries year x 65536 + month.
    const int month = std::atoi(monthFolder.filename().string().c_str());
    const int year = std::atoi(monthFolder.parent_path().filename().string().c_str());
    m_port.SetBackupTreeRowCount(year, month, pane->rows.Count());
}

void RebuildController::OnRebuildAllLists() {
    if (m_run.prompts->AskOkCancel(kRebuildConfirmText, common::kProductName))
        RebuildMailLists(kRebuildByUser, 0);
}

void RebuildController::OnRebuildCurrentList() {
    RebuildMailLists(kRebuildByUser, m_port.GetCurrentListId());
}

void RebuildController::OnRebuildAccountLists() {
    if (m_run.view.menuTargetListId != 0)
        RebuildMailLists(kRebuildByUser, m_run.view.menuTargetListId);
}

} // namespace store
