/*
 * Runs the window's mail backups. It registers four commands, checks the backup folder and the
 * list, asks for options with CBackupDlg or CBackupOpt, and turns the chosen lists into
 * BackupListSource values. StartBackup counts their rows and starts m_job, giving it a copy of the
 * backup root; the worker calls BackupLists and reports percent through m_job. FinishBackup then
 * receives the outcome on the window's side. It applies the outcome to the lists, moves the
 * selection off deleted rows, refreshes the counts and tells the user. While m_job runs, both
 * backup paths return at once, so only one backup runs at a time.
 */
#include "settings/widgets/BackupController.h"

#include <QDesktopServices>
#include <QWidget>

#include <cstdio>
#include <system_error>

#include "common/AppSettings.h"
#include "common/OptionBits.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MenuBarTable.h"
#include "settings/BackupCaptions.h"
#include "settings/SettingsCommandIds.h"
#include "settings/widgets/CBackupDlg.h"
#include "settings/widgets/CBackupOpt.h"
#include "store/ListIds.h"

namespace fs = std::filesystem;

namespace settings {

namespace {

using frame::MessageIcon;
using platform::BackgroundJob;

// Stored in setupStartPage just before the settings command is sent, when the backup folder cannot
// be used.
constexpr int kBackupSettingsPage = 12;

} // namespace

BackupController::BackupController(frame::RunContext& run, frame::MainWindowPort& port,
                                   std::function<bool(const QUrl&)> openUrl)
    : m_run(run), m_port(port), m_openUrl(std::move(openUrl)), m_job(port) {
    // An empty function (the default, and what Make passes) falls back to QDesktopServices, so
    // m_openUrl is never empty when called.
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

BackupController::~BackupController() = default;

std::unique_ptr<frame::CommandOwner> BackupController::Make(frame::RunContext& run,
                                                            frame::MainWindowPort& port) {
    return std::make_unique<BackupController>(run, port);
}

void BackupController::RegisterCommands(frame::CommandTable& table) {
    // These two use the short form of Add, with no caption of their own.
    table.Add(mainwnd::kCmdBackupAll, "backup", [this] { OnBackupAll(); });
    table.Add(kCmdBackupCurrentList, "backup", [this] { OnBackupCurrentList(); });
    // The folder tree's context menu offers these two; the rows carry its captions.
    frame::CommandRow other;
    other.id = kCmdBackupOtherList;
    other.owner = "backup";
    other.caption = kBackupOtherListCaption;
    // The handler's int argument is not used.
    other.handler = [this](int) { OnBackupOtherList(); };
    table.Add(std::move(other));
    frame::CommandRow open;
    open.id = kCmdOpenBackupFolder;
    open.owner = "backup";
    open.caption = kOpenBackupFolderCaption;
    open.handler = [this](int) { OnOpenBackupFolder(); };
    table.Add(std::move(open));
}

fs::path BackupController::BackupRoot() const {
    return common::ResolveBackupFolder(m_run.settings.backupFolder, m_run.dataFolder);
}

void BackupController::OnBackupAll() {
    // Returns with no message while a backup job still runs.
    if (m_job.IsRunning())
        return;
    const fs::path root = BackupRoot();
    std::error_code ec;
    // The error_code overload keeps a failed check from throwing; on an error is_directory gives
    // false, which counts as an unusable folder.
    if (root.empty() || !fs::is_directory(root, ec)) {
        m_run.prompts->ShowMessage(kBackupFolderWrongText, MessageIcon::Warning);
        // The page is set before the settings command so it is already in place when that command
        // runs.
        m_run.view.setupStartPage = kBackupSettingsPage;
        m_port.OnCommand(settings::kBtnSettings);
        return;
    }
    std::string initialFolder;
    const int current = m_port.GetCurrentListId();
    // The initial folder comes only from a folder list whose pane exists and whose path is a
    // directory; otherwise it stays empty and no row is preselected.
    if (store::IsFolderListId(current))
        if (const store::ListPane* pane = m_port.FindList(current);
            pane && fs::is_directory(pane->folderPath, ec))
            initialFolder = pane->folderPath;
    CBackupDlg dialog(m_run.lists, m_run.secrets, initialFolder,
                      (m_run.settings.optionsWord & common::kOptionDeleteAfterBackup) != 0,
                      m_port.DialogParent());
    // 1 is QDialog::Accepted. Cancel leaves the saved switches as they were, since only
    // CBackupDlg::accept saves them.
    if (frame::RunDialog(*m_run.prompts, dialog) != 1)
        return;
    std::vector<settings::BackupListSource> sources;
    // PrepareBackupAll runs after the dialog has saved its switches. Each list id it returns is
    // turned into a BackupListSource here, on the window's thread, before the job starts.
    for (const int listId : settings::PrepareBackupAll(m_run.lists, m_run.secrets))
        sources.push_back(settings::SnapshotBackupList(m_run.lists, m_run.settings.accounts, listId));
    StartBackup(std::move(sources), dialog.deleteAfterBackup());
}

void BackupController::OnBackupCurrentList() {
    BackupOneList(m_port.GetCurrentListId());
}

void BackupController::OnBackupOtherList() {
    BackupOneList(m_run.view.menuTargetListId);
}

void BackupController::OnOpenBackupFolder() {
    const fs::path root = BackupRoot();
    // An empty root opens nothing, and the answer of the open function is dropped.
    if (!root.empty())
        m_openUrl(QUrl::fromLocalFile(QString::fromStdString(root.string())));
}

void BackupController::BackupOneList(int listId) {
    if (m_job.IsRunning())
        return;
    // If the backup item is hidden in the folder tree, single-list backups stop with a warning;
    // OnBackupAll has no such check.
    if (!m_run.settings.displayItems.IsTreeItemShown(store::kTreeBackupId)) {
        m_run.prompts->ShowMessage(kBackupDisabledText, MessageIcon::Warning);
        return;
    }
    // An empty backup folder would put the year folders wherever the program was started.
    const fs::path root = BackupRoot();
    // Unlike OnBackupAll, only emptiness is checked here, not whether the folder exists.
    if (root.empty()) {
        m_run.prompts->ShowMessage(kBackupFolderWrongText, MessageIcon::Warning);
        return;
    }
    const store::ListPane* pane = m_port.FindList(listId);
    // A missing pane, a pane of another id or an empty list ends the command silently, before any
    // dialog.
    if (!pane || pane->listId != listId || pane->rows.Count() == 0)
        return;
    // The dialog only shows the root's path; it does not change it.
    CBackupOpt dialog(root.string(), m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != 1)
        return;
    // A single source goes in the vector, and the remove choice becomes the job's delete flag.
    StartBackup({settings::SnapshotBackupList(m_run.lists, m_run.settings.accounts, listId)},
                dialog.removeAfterBackup());
}

void BackupController::StartBackup(std::vector<settings::BackupListSource> sources, bool deleteAfter) {
    // Sums the rows of all sources. For example, sources of 0 and 0 rows give 0, so the "nothing"
    // message shows and no job starts; 0 and 5 give 5, so the job starts.
    size_t total = 0;
    for (const settings::BackupListSource& source : sources)
        total += source.rows.size();
    if (total == 0) {
        m_run.prompts->ShowMessage(kBackupNothingText, MessageIcon::Information);
        return;
    }
    // Read again here and captured by value, so the worker keeps this path even if the setting
    // changes while it runs.
    const fs::path root = BackupRoot();
    // The sources are moved into the worker, and the second lambda hands the worker's
    // BackupOutcome to FinishBackup.
    m_job.StartInStatusLine(
        *m_port.DialogParent(),
        [this, root, sources = std::move(sources), deleteAfter](BackgroundJob::Context& context) {
            settings::BackupOptions options;
            options.deleteAfterBackup = deleteAfter;
            // The job's cancel token reaches BackupLists through options.
            options.cancel = context.CancelToken();
            options.progress = [this](int done, int all) {
                // The percent is done*100/all in 64-bit arithmetic, so the product cannot overflow
                // int. For example, done 3 of all 8 gives 300/8 = 37, and all 0 gives 0 instead of
                // a division by zero.
                m_job.ReportPercent(all > 0 ? static_cast<int>(done * 100LL / all) : 0);
            };
            return settings::BackupLists(root, sources, options);
        },
        [this](const settings::BackupOutcome& outcome) { FinishBackup(outcome); });
}

void BackupController::FinishBackup(const settings::BackupOutcome& outcome) {
    // otherVersionWrote follows upgradeRun and goes to ApplyBackupOutcome along with the outcome.
    store::MailFlagsContext context;
    context.otherVersionWrote = m_run.upgradeRun;
    settings::ApplyBackupOutcome(m_run.lists, m_run.settings.accounts, outcome, context);
    // Rows of the shown list went: show the row where the walk ended (the last one), or the empty
    // page, rather than a mail whose file is gone.
    const int current = m_port.GetCurrentListId();
    // A list that lost no rows, or that is not the shown one, leaves the selection alone.
    for (const settings::BackupListOutcome& list : outcome.lists) {
        if (list.listId == current && !list.deletedRows.empty()) {
            if (const store::ListPane* pane = m_port.FindList(current))
                m_port.SelectRow(current, pane->rows.Count());
        }
    }
    // Status counts are updated for every outcome, but the tree is rebuilt only when copies were
    // made.
    m_port.UpdateStatusCounts();
    // stopped takes precedence over any copies made before the stop.
    if (outcome.stopped) {
        m_port.RefreshTreeCounts();
        m_run.prompts->ShowMessage(kBackupFailedText, MessageIcon::Warning);
    } else if (outcome.copies > 0) {
        m_port.RebuildFolderTree(true);
        m_port.RefreshTreeCounts();
        // snprintf cuts the text to 159 bytes plus the terminator, and the count fills the %d of
        // kBackupDoneText.
        char text[160];
        std::snprintf(text, sizeof text, kBackupDoneText, outcome.copies);
        m_run.prompts->ShowMessage(text, MessageIcon::Information);
    } else {
        m_port.RefreshTreeCounts();
        m_run.prompts->ShowMessage(kBackupNothingText, MessageIcon::Information);
    }
}

} // namespace settings
