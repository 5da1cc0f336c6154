// CMain's lists at start and their rebuild: every list read back from its list file in the
// start's order, a list whose file is missing or unreadable rebuilt from the disk, and the rebuild
// itself run on a worker thread behind a progress window that can cancel it, each rebuilt list
// swapped in on this thread as it comes.

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <thread>

#include "mainwnd/CMain.h"
#include "mainwnd/CProgressWnd.h"
#include "store/ListFileLoad.h"
#include "store/ListFilePaths.h"
#include "store/ListIds.h"
#include "store/ListRebuild.h"
#include "store/ListRebuildTexts.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/SendItemRebuild.h"
#include "store/SendItemRecordFile.h"

namespace mainwnd {

namespace {

// How often the wait for the rebuild looks at the progress window's cancel.
constexpr int kRebuildPollMs = 50;

} // namespace

store::SendItemFileEnv CMain::SendItemEnv() const {
    store::SendItemFileEnv env;
    env.mailRoot = m_lists.paths().mailRoot;
    env.dataFolder = m_dataFolder;
    return env;
}

bool CMain::LoadListFile(int listId) {
    return store::LoadListFile(m_lists, listId, m_settings.accounts, m_secrets).read();
}

void CMain::LoadListsFromListFiles() {
    // The address list's own fallback is the address book, which comes with its part.
    LoadListFile(store::kAddressListId);
    for (int listId : {store::kPendingListId, store::kSentListId, store::kDraftsListId}) {
        if (m_settings.displayItems.IsTreeItemShown(listId)) {
            if (!LoadListFile(listId))
                LoadSendItemList(listId);
        } else {
            std::error_code ec;
            std::filesystem::remove(store::GetListFilePath(m_lists, listId), ec);
        }
    }
    if (!LoadListFile(store::kTrashListId))
        RebuildMailLists(store::kRebuildEnvironmentChanged, store::kTrashListId);
    if (m_settings.displayItems.IsTreeItemShown(store::kJunkListId) && !LoadListFile(store::kJunkListId))
        RebuildMailLists(store::kRebuildEnvironmentChanged, store::kJunkListId);
    LoadListFile(store::kJunkSenderListId);
    LoadFolderListsAtStart();
}

void CMain::LoadFolderListsAtStart() {
    const int savedBulk = m_flags.bulkChange.exchange(1);
    // Without the mail-folder group in the tree only the receive folders are shown.
    const int count = m_settings.displayItems.IsTreeItemShown(store::kTreeFolderGroupId)
                          ? kFolderCount
                          : CountServerFolders();
    std::vector<int> unread;
    for (int ordinal = 0; ordinal < count; ++ordinal) {
        store::ListPane* entry = m_lists.folders().FindFolderByOrdinal(ordinal);
        if (!entry || !entry->inUse)
            continue;
        std::error_code ec;
        if (store::IsExternalFolder(entry, m_settings.accounts) &&
            !std::filesystem::is_directory(entry->folderPath, ec))
            continue;
        if (entry->folderPath.empty() ||
            !store::LoadPaneListFile(m_lists, *entry, m_settings.accounts, m_secrets).read())
            unread.push_back(entry->listId);
    }
    for (int listId : unread)
        RebuildMailLists(store::kRebuildEnvironmentChanged, listId);
    m_flags.bulkChange = savedBulk;
}

void CMain::LoadSendItemList(int listId) {
    store::ListPane* pane = FindList(listId);
    if (!pane)
        return;
    store::LoadSendItemList(*pane, m_lists.paths().mailRoot, pane->shownMailFile, SendItemEnv());
    pane->rows.loaded = true;
}

bool CMain::RebuildMailLists(int mode, int listId) {
    StopReceiveTimer();
    if (m_flags.listBusy == 1) {
        // A rebuild already runs: this one does nothing, but the automatic receiving goes on.
        ApplyReceiveTimerStep(
            m_receiveTimerPlan.Start(m_settings.optionsWord, m_settings.checkIntervalMinutes));
        return false;
    }
    m_flags.listBusy = 1;
    const int savedBulk = m_flags.bulkChange.exchange(1);
    const int viewKind = m_view.viewKind;
    const int folderIndex = m_view.currentFolderIndex;

    m_rebuildCancel = false;
    store::RebuildRequest request;
    request.mode = mode;
    request.listId = listId;
    request.upgradeRun = m_upgradeRun;
    request.cancel = &m_rebuildCancel;

    CProgressWnd progress(m_options.profile);
    progress.Create(this, QString::fromStdString(store::RebuildCaption(mode, m_upgradeRun)));
    progress.SetRange(0, 100);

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
            this,
            [this, rebuiltId, rows] {
                if (store::ListPane* pane = FindList(rebuiltId))
                    store::AdoptRebuiltRows(*pane, *rows);
            },
            Qt::QueuedConnection);
    };
    store::AddSendItemHooks(hooks, SendItemEnv());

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
        result = store::RebuildMailLists(m_lists, m_settings.accounts, request, hooks);
        done = true;
    });
    wait.exec();
    worker.join();
    // The lists handed back before the end are swapped in before anything looks at them.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    progress.DestroyWindow();
    m_lastRebuild = result;

    m_view.currentFolderIndex = folderIndex;
    m_view.viewKind = viewKind;
    m_flags.bulkChange = savedBulk;
    m_flags.listBusy = 0;
    if (!m_flags.startupUnfinished) {
        SwitchToList(viewKind, true, true);
        RefreshTreeCounts();
        SetStatusLine(result.cancelled ? std::string() : store::kRebuildFinishedText);
    }
    // Timer 2 starts again whatever the rebuild did.
    ApplyReceiveTimerStep(m_receiveTimerPlan.Start(m_settings.optionsWord, m_settings.checkIntervalMinutes));
    return !result.refused && !result.cancelled;
}

void CMain::OnRebuildAllLists() {
    if (askOkCancel(store::kRebuildConfirmText, common::kProductName))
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
