/*
 * Copies the mail environment to a chosen folder for the take-out command. OnTakeOut asks for the
 * parts and folder and confirms. It then checks the folder against the data and program folders,
 * creates it, and saves the settings and list files. Finally it runs the copy as a background job
 * and reports the result. m_job is tied to the takeOutBusy flag, and the command does nothing
 * while a take-out runs.
 */
#include "settings/widgets/TakeOutController.h"

#include <filesystem>
#include <system_error>

#include "common/SettingsFile.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MenuBarTable.h"
#include "platform/ProgramPath.h"
#include "settings/TakeOutMailEnvironment.h"
#include "settings/widgets/CGo.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"

namespace settings {

namespace fs = std::filesystem;
using platform::BackgroundJob;

TakeOutController::TakeOutController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window), m_job(window, &run.flags.takeOutBusy) {}

TakeOutController::~TakeOutController() = default;

std::unique_ptr<frame::CommandOwner> TakeOutController::Make(frame::RunContext& run,
                                                             frame::MainWindowPort& window) {
    return std::make_unique<TakeOutController>(run, window);
}

void TakeOutController::RegisterCommands(frame::CommandTable& table) {
    frame::CommandRow row;
    row.id = mainwnd::kCmdTakeOut;
    row.owner = "takeout";
    row.caption = "メール環境を持ち出す(&G)...";
    row.handler = [this](int) { OnTakeOut(); };
    table.Add(std::move(row));
}

// The copy reads the list files: the rows the window holds are written first.
void TakeOutController::SaveListFiles() {
    // Only a pane the window itself holds for its list id saves its selected rows; any other pane
    // saves with none.
    const store::SelectedRowsFn selected = [this](const store::ListPane& pane) {
        return m_window.FindList(pane.listId) == &pane ? m_window.SelectedRows(pane.listId)
                                                       : std::vector<int>{};
    };
    store::SaveAllListFiles(m_run.lists, selected, m_run.secrets, false);
}

void TakeOutController::OnTakeOut() {
    if (m_run.flags.takeOutBusy || m_job.IsRunning())
        return;
    frame::UserPrompts& prompts = *m_run.prompts;
    const bool broadcastShown = m_run.settings.displayItems.IsTreeItemShown(store::kTreeBroadcastId) != 0;
    CGo::Fields fields;
    fields.parts = static_cast<int>(m_run.settings.takeOutFlags);
    fields.folder = m_run.settings.takeOutFolder;
    fields.broadcastShown = broadcastShown;
    CGo dialog(CGo::Mode::TakeOut, fields, prompts, m_window.DialogParent());
    if (frame::RunDialog(prompts, dialog) != QDialog::Accepted)
        return;
    // The product folder is derived from the dialog's folder, and the user confirms it before
    // anything is checked or created.
    const fs::path product = settings::TakeOutProductFolder(dialog.folder());
    if (!prompts.AskOkCancel(product.string() + "\nにメール環境を作成しますか？"))
        return;
    settings::TakeOutOptions options =
        settings::TakeOutOptionsOfThisProgram(m_run.dataFolder, dialog.parts());
    // A product folder that overlaps the data folder or the program folder is refused before
    // anything is created.
    if (settings::FoldersOverlap(product, m_run.dataFolder) ||
        settings::FoldersOverlap(product, options.programFolder)) {
        prompts.ShowMessage(std::string(settings::kTakeOutOverlapMessage), frame::MessageIcon::Warning);
        return;
    }
    std::error_code ec;
    fs::create_directories(product, ec);
    // An error while the folder nonetheless exists does not stop the take-out; only a missing
    // folder does.
    if (ec && !fs::is_directory(product)) {
        prompts.ShowMessage(product.string() + "\n" + ec.message(), frame::MessageIcon::Warning);
        return;
    }
    // The chosen parts and folder are kept only once the folder exists. This happens before the
    // settings file is formatted, so the copy carries them too.
    m_run.settings.takeOutFlags = static_cast<uint32_t>(dialog.parts());
    m_run.settings.takeOutFolder = product.string();
    SaveListFiles();
    // The copy gets the settings as they are now, never the account passwords.
    options.settingsFile =
        common::FormatIniFile(m_run.settings, m_run.secrets, false, platform::GetComputerName());
    options.versionFile = common::FormatIniFilev(m_run.settings);
    // The job shares ownership of the take-out, which keeps it alive after this call while the
    // copy runs.
    auto takeOut = std::make_shared<settings::TakeOutMailEnvironment>(std::move(options), product);
    m_job.Start(
        *this, "リソースをコピー中",
        [this, takeOut](BackgroundJob::Context& context) {
            // Progress from the copy is passed to m_job.Report as text and percent.
            takeOut->SetProgress(
                [this](const std::string& text, int percent) { m_job.Report(text, percent); });
            return takeOut->Run(context.CancelToken());
        },
        [this](const settings::TakeOutResult& result) {
            m_window.UpdateStatusCounts();
            // Any error text is shown first, on its own.
            if (!result.error.empty())
                m_run.prompts->ShowMessage(result.error, frame::MessageIcon::Warning);
            // A cancelled copy is summarised with the information icon like a finished one; every
            // other status gets a warning.
            const bool good = result.status == settings::TakeOutStatus::Done ||
                              result.status == settings::TakeOutStatus::Cancelled;
            m_run.prompts->ShowMessage(settings::TakeOutSummary(result),
                                       good ? frame::MessageIcon::Information : frame::MessageIcon::Warning);
        });
}

} // namespace settings
