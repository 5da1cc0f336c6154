/*
 * Registers four commands: export, import, copy to the copy list, and paste from it. Export,
 * import and paste each return early while a job runs. Each gathers its input first (the user's
 * picks, the selected rows or the copy list's lines), then starts m_job with background work and a
 * finish function. Data the work reads is captured as shared or value copies, so it outlives the
 * starting call. The finish functions add arrived rows through AddArrivedRows under the
 * bulk-change guard, refresh counts through FinishJob and report failures. Copying to the copy
 * list runs at once, with no job.
 */
#include "store/widgets/MailExportController.h"

#include <system_error>

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "compose/ItemExport.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/MainWindowPort.h"
#include "store/ListIds.h"
#include "store/MailExport.h"
#include "store/MailExportCaptions.h"
#include "store/MailExportRun.h"
#include "store/MailRowBuilder.h"
#include "store/RowFiles.h"

namespace store {

namespace fs = std::filesystem;
using platform::BackgroundJob;

MailExportController::MailExportController(frame::RunContext& run, frame::ListRowsPort& rows,
                                           frame::StatusPort& status, frame::FolderTreePort& tree)
    : m_run(run), m_rows(rows), m_status(status), m_tree(tree), m_job(status) {}

MailExportController::~MailExportController() = default;

std::unique_ptr<frame::CommandOwner> MailExportController::Make(frame::RunContext& run,
                                                                frame::MainWindowPort& window) {
    // The one window serves as the rows, status and tree ports.
    return std::make_unique<MailExportController>(run, window, window, window);
}

void MailExportController::RegisterCommands(frame::CommandTable& table) {
    // Only the paste command gets an enabled check, which is false while HasPendingCopyList finds
    // nothing in the data folder.
    auto add = [&table, this](int id, const char* caption, void (MailExportController::*handler)()) {
        frame::CommandRow row;
        row.id = id;
        row.owner = "export";
        row.caption = caption;
        // The member-function pointer is captured, so one lambda form serves all four handlers.
        row.handler = [this, handler](int) { (this->*handler)(); };
        if (id == kCmdPasteCopyList)
            row.enabled = [this](const frame::ButtonState&) {
                return common::HasPendingCopyList(m_run.dataFolder);
            };
        table.Add(std::move(row));
    };
    add(kCmdExportSelected, kExportSelectedCaption, &MailExportController::OnExportSelected);
    add(kCmdImportMailFiles, kImportMailFilesCaption, &MailExportController::OnImportMailFiles);
    add(kCmdCopyToCopyList, kCopyToCopyListCaption, &MailExportController::OnCopyToCopyList);
    add(kCmdPasteCopyList, kPasteCopyListCaption, &MailExportController::OnPasteCopyList);
}

// Integer division: 37 of 120 files reports 30; a count of 0 reports 100.
std::function<void(int)> MailExportController::ProgressOf(int count) {
    // Only a changed percentage is posted, so ten thousand files post a hundred steps.
    return [this, count](int handled) { m_job.ReportPercent(count > 0 ? handled * 100 / count : 100); };
}

void MailExportController::FinishJob() {
    m_status.UpdateStatusCounts();
    m_tree.RefreshTreeCounts();
}

// Answers -1 when the list is no longer an in-use folder; otherwise it answers the store call's
// result. The guard's previous value is restored, not cleared.
int MailExportController::AddArrivedRows(int listId, std::vector<ArrivedMail>& mails) {
    ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
    if (!pane)
        return -1;
    const int savedGuard = m_run.flags.bulkChange.exchange(1);
    const int last =
        store::AddArrivedRows(*pane, mails, MakeMailRowContext(m_run.lists, m_run.settings.accounts));
    m_run.flags.bulkChange = savedGuard;
    return last;
}

// The mail root comes first, followed by each in-use folder entry that has a path.
std::vector<fs::path> MailExportController::MailFolders() const {
    std::vector<fs::path> folders{m_run.lists.paths().mailRoot};
    for (int i = 0; i < kFolderCount; ++i) {
        const ListPane& entry = m_run.lists.folders().Entry(i);
        if (entry.inUse && !entry.folderPath.empty())
            folders.emplace_back(entry.folderPath);
    }
    return folders;
}

// Nothing starts without a pane or a selection, or while a job runs; a cancelled folder pick also
// stops here.
void MailExportController::OnExportSelected() {
    const int listId = m_rows.GetCurrentListId();
    const ListPane* pane = m_rows.FindList(listId);
    const std::vector<int> rows = m_rows.SelectedRows(listId);
    if (!pane || rows.empty() || m_job.IsRunning())
        return;
    const std::string folder = m_run.prompts->ChooseFolder(kExportFolderCaption);
    if (folder.empty())
        return;
    // The export sources are built here, before Start, and the work reads only this shared vector.
    auto sources = std::make_shared<std::vector<ExportSource>>(
        ExportSourcesOfRows(m_run.lists, m_run.settings.accounts, *pane, rows));
    // The work builds items from a copy of the settings, which the window may change meanwhile.
    auto settings = std::make_shared<common::AppSettings>(m_run.settings);
    auto progress = ProgressOf(static_cast<int>(sources->size()));
    m_job.Start(
        *this, "メールをエクスポートしています",
        [this, sources, settings, folder, progress](BackgroundJob::Context& context) {
            // The context refers to *settings, which the lambda's shared pointer keeps alive for
            // the whole work.
            const compose::ItemExportContext itemContext{*settings, m_run.dataFolder, &m_run.secrets};
            auto exportItem = [&itemContext, &folder](const std::string& record) {
                const ItemMailFile written = compose::ExportItemFile(record, folder, 0, itemContext);
                return ExportedMail{written.path, written.error};
            };
            // ExportRows receives the job's cancel token and the progress callback built before
            // Start.
            return ExportRows(*sources, folder, m_run.secrets, exportItem, context.CancelToken(), progress);
        },
        [this](const RowExportResult& result) {
            // Counts refresh even on full success; the warning, built from both the written files
            // and the failures, shows only when something failed.
            FinishJob();
            if (result.failures.empty())
                return;
            store::MailExportRun run;
            run.written = result.written;
            run.failures = result.failures;
            m_run.prompts->ShowMessage(store::MailExportReport(run), frame::MessageIcon::Warning);
        });
}

void MailExportController::OnImportMailFiles() {
    // The popup's target list is used when it is a folder list; otherwise the shown list is.
    int listId = m_run.view.menuTargetListId;
    if (!IsFolderListId(listId))
        listId = m_rows.GetCurrentListId();
    const ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
    std::error_code ec;
    // The error_code overload answers false instead of throwing when the folder cannot be checked.
    if (!pane || !fs::is_directory(pane->folderPath, ec) || m_job.IsRunning())
        return;
    auto files = std::make_shared<std::vector<std::string>>(
        m_run.prompts->ChooseFilesToOpen(kImportFilesCaption, "eml files (*)"));
    if (files->empty())
        return;
    MailImportOptions options;
    // sequence points at the live setting in m_run.settings, not at a copy.
    options.sequence = &m_run.settings.sequenceNumber;
    // Imported files are sealed with the secrets only while the scramble option is set.
    if (m_run.settings.optionsWord & common::kOptionScrambleMailFiles)
        options.sealWith = &m_run.secrets;
    options.otherVersionWrote = m_run.upgradeRun;
    options.onProgress = ProgressOf(static_cast<int>(files->size()));
    // The path is copied, so the work never reads the pane.
    const fs::path folder = pane->folderPath;
    m_job.Start(
        *this, "メールファイルをインポートしています",
        [files, folder, options](BackgroundJob::Context& context) mutable {
            options.cancel = context.CancelToken();
            return ImportMailFiles(*files, folder, options);
        },
        [this, listId](MailImportResult result) {
            // Mails that arrived get rows even when a file failed; the message shows only when
            // failedFile is set.
            AddArrivedRows(listId, result.mails);
            FinishJob();
            if (!result.failedFile.empty())
                m_run.prompts->ShowMessage(kImportFailedText, frame::MessageIcon::Information);
        });
}

// Runs at once on this thread. Rows without a file path are skipped, and WriteCopyList is called
// even when no paths remain.
void MailExportController::OnCopyToCopyList() {
    const int listId = m_rows.GetCurrentListId();
    if (!m_rows.FindList(listId))
        return;
    std::vector<std::string> paths;
    for (int row : m_rows.SelectedRows(listId)) {
        std::string path = m_rows.GetRowFilePath(listId, row);
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    WriteCopyList(m_run.dataFolder, paths);
}

void MailExportController::OnPasteCopyList() {
    const int listId = m_rows.GetCurrentListId();
    const ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
    std::error_code ec;
    // The paste also needs the copy list file named by GetCopyListPath to exist; otherwise nothing
    // starts.
    if (!pane || !fs::is_directory(pane->folderPath, ec) || m_job.IsRunning() ||
        !fs::exists(common::GetCopyListPath(m_run.dataFolder, 1), ec))
        return;
    auto lines = std::make_shared<std::vector<std::string>>(ReadCopyList(m_run.dataFolder));
    CopyListPasteOptions options;
    options.mailFolders = MailFolders();
    options.listId = listId;
    options.otherVersionWrote = m_run.upgradeRun;
    // Each taken name is told as the paste meets it; the paste waits for the answer.
    options.onNameTaken = [this](const fs::path&) {
        if (BackgroundJob::Context* context = BackgroundJob::Context::Current())
            context->Ask(
                [this] { m_run.prompts->ShowMessage(kPasteNameTakenText, frame::MessageIcon::Information); });
    };
    const fs::path folder = pane->folderPath;
    // The paste shows no progress window.
    m_job.Start(
        *this, std::string(),
        [lines, folder, options](BackgroundJob::Context& context) mutable {
            options.cancel = context.CancelToken();
            return PasteCopyList(*lines, folder, options);
        },
        [this, listId](CopyListPasteResult result) {
            // The last added row is selected only while the target list is still the shown one; an
            // answer of -1 selects nothing.
            const int last = AddArrivedRows(listId, result.mails);
            if (last >= 0 && listId == m_rows.GetCurrentListId())
                m_rows.SelectRow(listId, last);
            FinishJob();
            if (!result.failures.empty()) {
                // Each failure is put on its own line beneath the heading text.
                std::string text = "ファイルコピーに失敗しました";
                for (const std::string& failure : result.failures)
                    text += "\n" + failure;
                m_run.prompts->ShowMessage(text, frame::MessageIcon::Warning);
            }
        });
}

} // namespace store
