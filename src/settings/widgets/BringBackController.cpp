/*
 * Runs the bring-back command. CGo collects the parts and the source folder; the folder is then
 * checked and confirmed, the choice is saved and folder filters are cleared. A
 * BringBackMailEnvironment then copies on a background job. Finish receives the job's
 * BringBackResult: it loads any new folders, adds rows for what came home, reloads the address
 * list when addresses came, and shows messages by status. takeOutBusy and m_job together keep a
 * second copy from starting.
 */
#include "settings/widgets/BringBackController.h"

#include <filesystem>

#include "addressbook/widgets/AddressBookPanes.h"
#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MenuBarTable.h"
#include "settings/BringBackMailEnvironment.h"
#include "settings/widgets/CGo.h"
#include "store/ListFilterApply.h"

namespace settings {

namespace fs = std::filesystem;
using frame::MessageIcon;
using platform::BackgroundJob;
using settings::BringBackResult;
using settings::BringBackStatus;

BringBackController::BringBackController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window), m_job(window, &run.flags.takeOutBusy) {}

BringBackController::~BringBackController() = default;

std::unique_ptr<frame::CommandOwner> BringBackController::Make(frame::RunContext& run,
                                                               frame::MainWindowPort& window) {
    return std::make_unique<BringBackController>(run, window);
}

void BringBackController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow row;
    row.id = mainwnd::kCmdBringBack;
    row.owner = "bringback";
    row.caption = "メール環境を持ち帰る(&R)...";
    row.handler = [this](int) { OnBringBack(); };
    table.Add(std::move(row));
}

// A filtered folder holds only the rows it shows; the mails it hides are home all the same.
void BringBackController::ClearFolderFilters() {
    bool cleared = false;
    // Every folder slot is visited, and only those in use with a non-zero view mode are cleared.
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = m_run.lists.folders().Entry(i);
        if (entry.inUse && entry.settings.viewMode != 0)
            cleared = store::ClearFilterOfList(m_run.lists, entry.listId, m_run.secrets) || cleared;
    }
    // Counts are refreshed once, and only when some filter was cleared.
    if (cleared) {
        m_window.UpdateStatusCounts();
        m_window.RefreshTreeCounts();
    }
}

void BringBackController::OnBringBack() {
    // One copy between home and a product folder at a time, either way.
    if (m_run.flags.takeOutBusy || m_job.IsRunning())
        return;
    frame::UserPrompts& prompts = *m_run.prompts;
    CGo::Fields fields;
    fields.parts = static_cast<int>(m_run.settings.bringBackFlags);
    fields.folder = m_run.settings.bringBackFolder;
    fields.dataFolder = m_run.dataFolder.string();
    CGo dialog(CGo::Mode::BringBack, fields, prompts, m_window.DialogParent());
    if (frame::RunDialog(prompts, dialog) != QDialog::Accepted)
        return;
    const std::string chosen = dialog.folder();
    // The source is derived from the chosen text and checked against the data folder before any
    // question, so a refused folder never reaches the confirmation.
    const fs::path source = settings::BringBackSourceFolder(chosen);
    if (settings::BringBackSourceRefused(source, m_run.dataFolder)) {
        prompts.ShowMessage(settings::BringBackRefusedText(chosen), MessageIcon::Warning);
        return;
    }
    if (!prompts.AskOkCancel(chosen + "\nからの持ち帰りを行いますか？"))
        return;
    // The parts and the folder are saved only after the user confirms; a cancel at either prompt
    // leaves the settings unchanged.
    m_run.settings.bringBackFlags = static_cast<uint32_t>(dialog.parts());
    m_run.settings.bringBackFolder = chosen;
    // Filters are cleared before the copy starts.
    ClearFolderFilters();

    settings::BringBackOptions options;
    options.dataFolder = m_run.dataFolder;
    options.source = source;
    options.parts = dialog.parts();
    options.home = settings::IndexHomeLists(m_run.lists, m_run.settings.accounts);
    options.otherVersionWrote = m_run.upgradeRun;
    // Held by a shared_ptr, so the worker lambda keeps the object alive for the whole run.
    auto bringBack = std::make_shared<settings::BringBackMailEnvironment>(std::move(options));
    m_job.Start(
        *this, "リソースをコピー中",
        [this, bringBack](BackgroundJob::Context& context) {
            // The progress callback is set on the worker's side and forwards text and percent to
            // m_job.
            bringBack->SetProgress(
                [this](const std::string& text, int percent) { m_job.Report(text, percent); });
            return bringBack->Run(context.CancelToken());
        },
        [this](BringBackResult result) { Finish(result); });
}

// What came home gets its rows, whatever way the run ended: the files stay either way.
void BringBackController::Finish(BringBackResult& result) {
    // New folders are loaded and the tree is rebuilt before AddBroughtRows runs.
    if (result.foldersCreated) {
        m_window.LoadMailFolders(2);
        m_window.RebuildFolderTree(true);
    }
    store::SendItemFileEnv env;
    env.mailRoot = common::MailRoot(m_run.dataFolder);
    env.dataFolder = m_run.dataFolder;
    settings::AddBroughtRows(m_run.lists, m_run.settings.accounts, result, env);
    // The address list is reloaded only when some addresses came.
    if (result.addresses > 0)
        addressbook::LoadAddressList(m_run, m_window);
    m_window.UpdateStatusCounts();
    m_window.RefreshTreeCounts();
    frame::UserPrompts& prompts = *m_run.prompts;
    switch (result.status) {
    case BringBackStatus::Refused:
        // Uses the saved folder, which OnBringBack stored before the job started.
        prompts.ShowMessage(settings::BringBackRefusedText(m_run.settings.bringBackFolder),
                            MessageIcon::Warning);
        return;
    case BringBackStatus::KeyDiffers:
        prompts.ShowMessage(settings::BringBackSummary(result), MessageIcon::Warning);
        return;
    case BringBackStatus::Failed:
        // A Failed run can show two boxes: its error text, when there is one, and then the
        // summary.
        if (!result.error.empty())
            prompts.ShowMessage(result.error, MessageIcon::Warning);
        prompts.ShowMessage(settings::BringBackSummary(result), MessageIcon::Warning);
        return;
    // Done and Cancelled share the information box; whatever a cancelled run brought has already
    // had its rows added above.
    case BringBackStatus::Done:
    case BringBackStatus::Cancelled:
        prompts.ShowMessage(settings::BringBackSummary(result), MessageIcon::Information);
        return;
    }
}

} // namespace settings
