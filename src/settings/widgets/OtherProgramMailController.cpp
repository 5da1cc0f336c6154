/*
 * Wires the other mail program's store into the window. The constructor installs a
 * message-extraction hook in the run context and the tree's open and drop steps, and the
 * destructor stops the job and removes both. Each import first plans one source per row (a mail
 * file path or a ".dbx" take-out) on the window's thread. A background job then takes the messages
 * out and copies them, asking the window's thread to record each taken-out row. The job's finish
 * step adds the rows, refreshes the counts and tells the user of duplicates, failures and skipped
 * messages; the import paths return early while a job is running.
 */
#include "settings/widgets/OtherProgramMailController.h"

#include <filesystem>
#include <system_error>

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/StartOptions.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/MenuBarTable.h"
#include "mainwnd/PopupCommands.h"
#include "settings/ExternalMailImport.h"
#include "settings/OtherProgramStore.h"
#include "settings/OtherProgramStoreSearch.h"
#include "settings/widgets/CWinMail.h"
#include "store/ListIds.h"
#include "store/MailImport.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/FolderTreeController.h"

namespace settings {

namespace fs = std::filesystem;
using platform::BackgroundJob;
using namespace mainwnd::popupcmd;

namespace {

constexpr int kOtherList = store::kOtherProgramsListId;
constexpr const char* kFoldersOffText = "メールフォルダが無効になっているためインポートできません。";
constexpr const char* kProgressCaption = "メールのインポート";
constexpr const char* kChooseStoreCaption = "他のメールソフトの保存フォルダを選択してください";
constexpr const char* kStoreMissingText = "他のメールソフトの保存フォルダが見つかりません。\n"
                                          "保存フォルダを選択しますか？";
constexpr const char* kNoStoreInFolderText =
    "選択したフォルダに他のメールソフトのメールが見つかりません。\n\n";
// The share of an import's progress bar that taking the rows' mails out of the store fills.
constexpr int kTakeOutShare = 50;

} // namespace

OtherProgramMailController::OtherProgramMailController(frame::RunContext& run, frame::MainWindowPort& port,
                                                       store::FolderTreeController* tree)
    : m_run(run), m_port(port), m_tree(tree), m_job(port) {
    // Other code reaches a store row's message through this controller's lists; the destructor
    // clears the hook so it cannot call into a destroyed controller.
    m_run.extractStoreMessage = [this](const std::string& folder, const std::string& text) {
        return settings::ExtractDbxRowMessage(m_run.lists, folder, text);
    };
    // With no tree, no steps are handed out; those given here capture `this` and are taken back in
    // the destructor.
    if (m_tree) {
        store::FolderTreeController::OtherProgramSteps steps;
        steps.openFolder = [this](const std::string& folder) { OpenExternalFolder(folder); };
        steps.importInto = [this](int target) { ImportExternalMailsToFolder(target); };
        m_tree->SetOtherProgramSteps(std::move(steps));
    }
}

OtherProgramMailController::~OtherProgramMailController() {
    // Stopped first, since the job's work and finish lambdas capture `this` and read `m_run`.
    m_job.Stop();
    m_run.extractStoreMessage = nullptr;
    if (m_tree)
        m_tree->SetOtherProgramSteps({});
}

std::unique_ptr<frame::CommandOwner> OtherProgramMailController::Make(frame::ControllerWiring& wiring) {
    return std::make_unique<OtherProgramMailController>(wiring.run, wiring.port, &wiring.areas.tree);
}

void OtherProgramMailController::RegisterCommands(frame::CommandTable& table) {
    table.Add(kImportOtherItem, "imports", [this] { ImportExternalFolder(); });
    table.Add(kImportOtherToDrafts, "imports", [this] { ImportExternalDrafts(); });
    table.Add(kImportOtherFolder, "imports", [this] { ImportWholeExternalFolder(); });
    table.Add(kImportOtherFolderToDrafts, "imports", [this] { ImportWholeExternalToDrafts(); });
    table.Add(mainwnd::kCmdChooseOtherStore, "imports", [this] { ChooseStoreFolder(); });
}

void OtherProgramMailController::OpenExternalFolder(const std::string& folder) {
    // The previous busy value comes back from `exchange` and is restored after the read, so an
    // outer busy state is kept rather than reset to zero.
    const int savedBusy = m_run.flags.listBusy.exchange(1);
    // The bar moves only when the percentage does: a store of many messages reads them by the
    // hundred thousand.
    int shown = -1;
    const settings::OtherFolderProgress progress = [this, &shown](std::size_t done, std::size_t total) {
        // Example: 3 of 200 messages read gives 300 / 200 = 1 percent; a total of 0 gives 0
        // instead of dividing by zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
        if (percent != shown)
            m_port.ShowReceiveProgress(shown = percent);
        return true;
    };
    settings::OpenOtherProgramFolder(m_run.lists, m_run.settings.accounts, m_run.secrets, folder, m_view,
                                     progress);
    // Passed -1 once the read ends, a value no percentage takes.
    m_port.ShowReceiveProgress(-1);
    m_run.flags.listBusy = savedBusy;
    // The tree row gets the count of rows the read left in the list.
    m_port.SetTreeRowCount(kOtherList, m_run.lists.FindList(kOtherList)->rows.Count());
}

bool OtherProgramMailController::ChooseStoreFolder() {
    const std::string chosen = m_run.prompts->ChooseFolder(kChooseStoreCaption);
    // An empty answer is a cancelled dialog: nothing is changed or saved.
    if (chosen.empty())
        return false;
    // Resolves the chosen folder to the store inside or below it; empty when there is none.
    const fs::path found = settings::StoreInChosenFolder(chosen);
    if (found.empty()) {
        m_run.prompts->ShowMessage(kNoStoreInFolderText + chosen, frame::MessageIcon::Warning);
        return false;
    }
    // Only a different store rewrites the mirror paths and marks the kept lists stale; choosing
    // the same store again still saves and rebuilds the tree.
    if (found.string() != m_run.settings.otherMailStoreDir) {
        m_run.settings.otherMailStoreDir = found.string();
        settings::FillOtherProgramPaths(m_run.lists.paths(), m_run.settings.otherMailStoreDir);
        // Lists kept of another store under the same mirror names are not this store's.
        settings::MarkOtherProgramListsStale(m_run.settings.otherMailStoreDir, m_run.lists.paths().mailRoot);
    }
    m_port.SaveSettings();
    m_port.RebuildFolderTree(false);
    return true;
}

bool OtherProgramMailController::StoreFound() {
    // A type of `kNone` is the only case treated as missing.
    if (settings::LocateOtherProgramStore(m_run.settings.otherMailStoreDir, m_run.lists.paths().mailRoot)
            .type != settings::OtherStoreType::kNone)
        return true;
    // The rows shown came from a store that is gone: once another is chosen, its tree is opened anew.
    if (m_run.prompts->AskOkCancel(kStoreMissingText))
        ChooseStoreFolder();
    return false;
}

bool OtherProgramMailController::MailFoldersShown() const {
    // Imports need the folder group shown in the tree; otherwise the user is told and nothing
    // happens.
    if (m_run.settings.displayItems.IsTreeItemShown(store::kTreeFolderGroupId))
        return true;
    m_run.prompts->ShowMessage(kFoldersOffText, frame::MessageIcon::Information);
    return false;
}

// Runs on the window's thread, since it reads the lists: a row with a file yields its path, a
// ".dbx" row yields a take-out plan, and a row with neither is dropped, so the result can be
// shorter than `rows`.
std::vector<OtherProgramMailController::RowSource>
OtherProgramMailController::PlanSources(const std::vector<int>& rows) {
    std::vector<RowSource> sources;
    sources.reserve(rows.size());
    for (int row : rows) {
        RowSource source;
        source.path = store::GetRowFilePath(m_run.lists, m_run.settings.accounts, kOtherList, row,
                                            [&](const std::string& folder, const std::string& text) {
                                                // The message is not taken out here: only its plan
                                                // is kept for the job, and the empty string goes
                                                // back as the text.
                                                source.takeOut =
                                                    settings::PlanDbxTakeOut(m_run.lists, folder, text);
                                                return std::string();
                                            });
        if (!source.path.empty() || source.takeOut)
            sources.push_back(std::move(source));
    }
    return sources;
}

OtherProgramMailController::TakenOutFiles
OtherProgramMailController::TakeOutOnJob(const store::StorePaths& paths, std::vector<RowSource>& sources,
                                         BackgroundJob::Context& context, int share) {
    TakenOutFiles taken;
    taken.files.reserve(sources.size());
    // A cancel ends the loop between rows; the files gathered so far are still returned.
    for (std::size_t k = 0; k < sources.size() && !context.Cancelled(); ++k) {
        RowSource& source = sources[k];
        if (source.takeOut) {
            // The file is written here; its row is told on the window's thread.
            if (const std::optional<settings::TakenOutMessage> message =
                    settings::TakeOutDbxMessage(paths, *source.takeOut))
                source.path = context.Ask([this, &source, &message] {
                    return settings::RecordTakenOutMessage(m_run.lists, *source.takeOut, *message);
                });
            else
                ++taken.skipped;
        }
        if (!source.path.empty())
            taken.files.push_back(std::move(source.path));
        // Example: with `share` 50 and 4 sources the bar reads 12, 25, 37 and 50 after each row.
        m_job.ReportPercent(static_cast<int>((k + 1) * static_cast<std::size_t>(share) / sources.size()));
    }
    return taken;
}

void OtherProgramMailController::TellSkipped(int skipped) {
    if (skipped > 0)
        m_run.prompts->ShowMessage(settings::SkippedMessagesText(skipped), frame::MessageIcon::Warning);
}

void OtherProgramMailController::ImportExternalFolder() {
    ImportRowsToChosenFolder(m_port.SelectedRows(kOtherList));
}

void OtherProgramMailController::ImportExternalDrafts() {
    ImportRowsToDrafts(m_port.SelectedRows(kOtherList));
}

void OtherProgramMailController::OnEveryRow(
    void (OtherProgramMailController::*import)(const std::vector<int>&)) {
    const std::vector<int> selected = m_port.SelectedRows(kOtherList);
    // Every row index in list order, 0 to Count - 1.
    std::vector<int> rows(static_cast<std::size_t>(m_run.lists.FindList(kOtherList)->rows.Count()));
    for (std::size_t k = 0; k < rows.size(); ++k)
        rows[k] = static_cast<int>(k);
    (this->*import)(rows);
    // Afterwards only the first of the rows selected before stays selected, or none (-1) when none
    // was; no list control skips this.
    if (store::CColorList* list = m_port.ListControl(kOtherList))
        list->SelectSingleRow(selected.empty() ? -1 : selected.front());
}

void OtherProgramMailController::ImportWholeExternalFolder() {
    OnEveryRow(&OtherProgramMailController::ImportRowsToChosenFolder);
}

void OtherProgramMailController::ImportWholeExternalToDrafts() {
    OnEveryRow(&OtherProgramMailController::ImportRowsToDrafts);
}

void OtherProgramMailController::ImportRowsToChosenFolder(const std::vector<int>& rows) {
    if (!MailFoldersShown() || m_job.IsRunning() || !StoreFound())
        return;
    // An empty list or no rows ends quietly, after the checks that may have told the user
    // something.
    if (m_run.lists.FindList(kOtherList)->rows.Count() == 0 || rows.empty())
        return;
    const store::FolderTable& table = m_run.lists.folders();
    std::vector<CWinMail::FolderChoice> choices;
    // Only folders from the first ordinal past the server folders up to `kFolderCount` that are in
    // use are offered.
    for (int ordinal = table.CountServerFolders(); ordinal < store::kFolderCount; ++ordinal) {
        const store::ListPane& entry = table.Entry(ordinal);
        if (entry.inUse)
            choices.push_back({entry.displayName, entry.folderPath});
    }
    // The tree may be built again for a new folder: the source's name is taken first.
    const std::string sourceName = m_port.GetSelectedTreeName();
    CWinMail dialog(*m_run.prompts, sourceName, std::move(choices), m_run.lists.paths().mailRoot,
                    table.CountFolders(), m_run.settings.colorStyle, m_port.DialogParent());
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return;
    if (dialog.newFolder()) {
        // A folder made in the dialog exists only after the folders are reloaded and the tree
        // rebuilt, so the target is looked up by path only afterwards.
        m_port.LoadMailFolders(2);
        m_run.view.currentFolderIndex = -1;
        m_port.RebuildFolderTree(true);
        m_port.RefreshTreeCounts();
    }
    const int target = m_port.FindFolderIdByPath(dialog.target());
    // A target id of 0 ends the import without a message.
    if (target == 0)
        return;
    // Past 50 mails a progress window shows the import, and its close box stops it.
    const bool shown = rows.size() > static_cast<std::size_t>(settings::kImportProgressWindowThreshold);
    // From the dialog: the count imported is told at the end, and no row is selected.
    StartImport(PlanSources(rows), target, shown ? sourceName + " をインポート中..." : std::string(), true,
                false);
}

void OtherProgramMailController::ImportExternalMailsToFolder(int targetListId) {
    if (!MailFoldersShown() || m_job.IsRunning() || !StoreFound())
        return;
    const store::ListPane* target = m_run.lists.folders().FindInUseByListId(targetListId);
    std::error_code ec;
    // The `error_code` form makes a failing check count as not a folder instead of throwing.
    if (!target || !fs::is_directory(target->folderPath, ec)) {
        m_run.prompts->ShowMessage(std::string("フォルダが無効になっているためインポートできません。\n\n") +
                                       (target ? target->folderPath : std::string()),
                                   frame::MessageIcon::Information);
        return;
    }
    // A drop runs with no progress window and no count message, and selects the last row added.
    StartImport(PlanSources(m_port.SelectedRows(kOtherList)), targetListId, std::string(), false, true);
}

void OtherProgramMailController::StartImport(std::vector<RowSource> sources, int targetListId,
                                             const std::string& progressText, bool tellCount,
                                             bool selectAdded) {
    // The target is looked up again here; a gone folder or no sources ends before any job starts.
    const store::ListPane* target = m_run.lists.folders().FindInUseByListId(targetListId);
    if (!target || sources.empty())
        return;
    store::MailImportOptions options;
    options.sequence = &m_run.settings.sequenceNumber;
    // Files are sealed with the secrets only while that option bit is set.
    if (m_run.settings.optionsWord & common::kOptionScrambleMailFiles)
        options.sealWith = &m_run.secrets;
    options.otherVersionWrote = m_run.upgradeRun;
    // Taking the messages out of the store fills the first half of the bar, the copies the rest.
    const int count = static_cast<int>(sources.size());
    options.onProgress = [this, count](int handled) {
        // Example: with 4 sources and 2 handled the bar reads 50 + 2 * 50 / 4 = 75; `count` is
        // never 0, as empty sources returned above.
        m_job.ReportPercent(kTakeOutShare + handled * (100 - kTakeOutShare) / count);
    };
    struct Imported {
        std::optional<settings::ExternalImportResult> result;
        int skipped = 0;
    };
    // A caption is passed only along with progress text.
    m_job.Start(
        *this, progressText.empty() ? std::string() : kProgressCaption,
        [this, sources = std::move(sources), paths = m_run.lists.paths(),
         folder = fs::path(target->folderPath), options,
         progressText](BackgroundJob::Context& context) mutable -> Imported {
            m_job.Report(progressText, 0);
            const TakenOutFiles taken = TakeOutOnJob(paths, sources, context, kTakeOutShare);
            // A cancel or no files gives no result, but the skipped count still reaches the user.
            if (context.Cancelled() || taken.files.empty())
                return {std::nullopt, taken.skipped};
            // The cancel token reaches the copy step too, so the close box stops the copying as
            // well.
            options.cancel = context.CancelToken();
            return {settings::ImportExternalMails(taken.files, folder, options), taken.skipped};
        },
        [this, targetListId, tellCount, selectAdded](Imported imported) {
            if (imported.result)
                FinishImport(std::move(*imported.result), targetListId, tellCount, selectAdded);
            TellSkipped(imported.skipped);
        });
}

void OtherProgramMailController::FinishImport(settings::ExternalImportResult result, int targetListId,
                                              bool tellCount, bool selectAdded) {
    // The count comes from the result even if the folder is gone and no rows are added.
    const int added = static_cast<int>(result.mails.size());
    int last = -1;
    if (store::ListPane* pane = m_run.lists.folders().FindInUseByListId(targetListId)) {
        // The bulk-change flag is held at 1 while rows are added and its earlier value restored
        // after.
        const int savedGuard = m_run.flags.bulkChange.exchange(1);
        last = store::AddArrivedRows(*pane, result.mails,
                                     store::MakeMailRowContext(m_run.lists, m_run.settings.accounts));
        m_run.flags.bulkChange = savedGuard;
    }
    // Selection happens only when the target is the list on screen and a row was added.
    if (selectAdded && last >= 0 && targetListId == m_port.GetCurrentListId())
        m_port.SelectRow(targetListId, last);
    m_port.UpdateStatusCounts();
    m_port.RefreshTreeCounts();
    // Each mail already there and each failure gets its own message box.
    for (const std::string& source : result.alreadyThere)
        m_run.prompts->ShowMessage(settings::AlreadyImportedText(fs::path(source).filename().string()),
                                   frame::MessageIcon::Information);
    for (const std::string& source : result.failed)
        m_run.prompts->ShowMessage(source + "\n" + store::kImportFailedText, frame::MessageIcon::Warning);
    if (tellCount && added > 0)
        m_run.prompts->ShowMessage(settings::ImportedCountText(added), frame::MessageIcon::Information);
}

void OtherProgramMailController::ImportRowsToDrafts(const std::vector<int>& rows) {
    // Without a drafts list there is nowhere to put them, so nothing starts.
    if (!m_run.lists.FindList(store::kDraftsListId) || m_job.IsRunning() || !StoreFound())
        return;
    // Without a progress window: the drafts are few, and made on the window's thread at the end.
    m_job.Start(
        *this, std::string(),
        [this, sources = PlanSources(rows),
         paths = m_run.lists.paths()](BackgroundJob::Context& context) mutable {
            // With a share of 100 the take-out fills the whole bar.
            TakenOutFiles taken = TakeOutOnJob(paths, sources, context, 100);
            if (context.Cancelled())
                taken.files.clear();
            return taken;
        },
        [this](const TakenOutFiles& taken) {
            ImportDraftFiles(taken.files);
            TellSkipped(taken.skipped);
        });
}

void OtherProgramMailController::ImportDraftFiles(const std::vector<std::string>& sources) {
    store::ListPane* drafts = m_run.lists.FindList(store::kDraftsListId);
    if (!drafts)
        return;
    store::SendItemFileEnv env;
    env.mailRoot = m_run.lists.paths().mailRoot;
    env.dataFolder = m_run.dataFolder;
    const fs::path draftsFolder = env.mailRoot / common::kYsndFolder;
    int count = 0;
    for (const std::string& source : sources) {
        // A mail that fails to become a draft is skipped and not counted.
        const std::optional<std::string> record = settings::ImportMailAsDraft(source, draftsFolder, env);
        if (!record)
            continue;
        common::SendItemRecord read;
        // The new record is read back to build the row added to the drafts list.
        store::ReadSendItemRecord(*record, read, env);
        store::AddSendItemRow(*drafts, read, true);
        ++count;
    }
    // When nothing was added there is no refresh and no message.
    if (count == 0)
        return;
    m_port.RefreshTreeCounts();
    m_run.prompts->ShowMessage(settings::ImportedCountText(count), frame::MessageIcon::Information);
}

} // namespace settings
