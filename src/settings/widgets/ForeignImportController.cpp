/*
 * Adds two commands that import another mail program's data. For servers, the user picks files.
 * Each `.reg` file is loaded as a registry export and its accounts are listed. All other files are
 * read together as account files. Every account found goes to `CInportServer`, whose Yes/No/Cancel
 * questions come through a message box. When that dialog is accepted, account folders are renamed
 * and the main window reloads its folders, tree and history. For signatures, only the first picked
 * file is read, and `CInportSign` shows what it holds.
 */
#include "settings/widgets/ForeignImportController.h"

#include <QMessageBox>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "frame/RunContext.h"
#include "frame/UserPrompts.h"
#include "frame/widgets/DialogRunner.h"
#include "frame/widgets/MainWindowPort.h"
#include "mainwnd/MenuBarTable.h"
#include "settings/RegistryExport.h"
#include "settings/widgets/CInportServer.h"
#include "settings/widgets/CInportSign.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServersTitle = "サーバーのインポート";
constexpr const char* kServersFilter = "account files(*.oeaccount *.reg);;all files(*.*)";
constexpr const char* kSignaturesTitle = "署名のインポート";
constexpr const char* kSignaturesFilter = "registry exports(*.reg);;all files(*.*)";

// The extension is lowercased first, so ".REG" matches too; a file with no extension counts as an
// account file.
bool IsRegistryExport(const fs::path& file) {
    return common::LowerCaseDbcs(file.extension().string()) == ".reg";
}

} // namespace

ForeignImportController::ForeignImportController(frame::RunContext& run, frame::MainWindowPort& port)
    : m_run(run), m_port(port) {}

std::unique_ptr<frame::CommandOwner> ForeignImportController::Make(frame::RunContext& run,
                                                                   frame::MainWindowPort& port) {
    return std::make_unique<ForeignImportController>(run, port);
}

void ForeignImportController::RegisterCommands(frame::CommandTable& table) {
    // Both handlers capture `this`, so the table must not run them after this controller is gone.
    table.Add(mainwnd::kCmdImportServers, "settings", [this] { OnImportServers(); });
    table.Add(mainwnd::kCmdImportSignatures, "settings", [this] { OnImportSignatures(); });
}

void ForeignImportController::OnImportServers() {
    const std::vector<std::string> files = m_run.prompts->ChooseFilesToOpen(kServersTitle, kServersFilter);
    if (files.empty())
        return;
    std::vector<settings::ForeignAccount> found;
    std::vector<fs::path> accountFiles;
    for (const std::string& file : files) {
        // Accounts from registry exports come first, in pick order; accounts from all other files
        // are appended after them, whatever their place in the pick.
        if (!IsRegistryExport(file)) {
            accountFiles.push_back(file);
            continue;
        }
        // A `.reg` file that fails to load adds nothing and raises no message.
        if (const std::optional<settings::RegistryExport> exported = settings::RegistryExport::Load(file)) {
            for (settings::ForeignAccount& account : settings::ListRegistryAccounts(*exported))
                found.push_back(std::move(account));
        }
    }
    for (settings::ForeignAccount& account : settings::ListOeAccountFiles(accountFiles))
        found.push_back(std::move(account));

    QWidget* parent = m_port.DialogParent();
    // An answer that is neither Yes nor No, such as closing the box, becomes Cancel.
    const auto ask = [parent](const std::string& question) {
        const QMessageBox::StandardButton answer =
            QMessageBox::information(parent, QStringLiteral("Velmarquist"), QString::fromStdString(question),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer == QMessageBox::Yes  ? settings::ImportAnswer::Yes
               : answer == QMessageBox::No ? settings::ImportAnswer::No
                                           : settings::ImportAnswer::Cancel;
    };
    const fs::path mailRoot = common::MailRoot(m_run.dataFolder);
    CInportServer dialog(std::move(found), m_run.settings.accounts, mailRoot, *m_run.prompts, ask, parent);
    // Any result other than Accepted returns here, so a cancelled import leaves the folders and
    // the window as they were.
    if (frame::RunDialog(*m_run.prompts, dialog) != QDialog::Accepted)
        return;
    // The new accounts' folders, then the folder table, lists and tree that show them.
    for (const std::string& message : common::RenameMailFolder(mailRoot, m_run.settings.accounts))
        m_run.prompts->ShowMessage(message, frame::MessageIcon::Warning);
    // This runs after the folder renames above. The folders are loaded first, then the tree is
    // rebuilt from them, then the view history is cleared.
    m_port.LoadMailFolders(2);
    m_port.RebuildFolderTree(false);
    m_port.ClearViewHistory();
}

void ForeignImportController::OnImportSignatures() {
    const std::vector<std::string> files =
        m_run.prompts->ChooseFilesToOpen(kSignaturesTitle, kSignaturesFilter);
    if (files.empty())
        return;
    std::vector<settings::ForeignSignature> rows;
    // Only the first picked file is used. If it fails to load, the dialog still opens with no
    // rows.
    if (const std::optional<settings::RegistryExport> exported =
            settings::RegistryExport::Load(files.front()))
        rows = settings::ListRegistrySignatures(*exported, fs::path(files.front()).parent_path());
    CInportSign dialog(std::move(rows), common::MailRoot(m_run.dataFolder), *m_run.prompts,
                       m_port.DialogParent());
    // The result is ignored, because nothing in the window is refreshed after a signature import.
    frame::RunDialog(*m_run.prompts, dialog);
}

} // namespace settings
