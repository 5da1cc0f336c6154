/*
 * Registers two commands that import another mail program's accounts and signatures. Each command
 * asks for files, gathers their entries and hands them to a dialog where the user picks what to
 * apply. The account command splits the chosen files into registry exports and account files, and
 * lists the exports' accounts before the files' accounts. After an accepted account dialog it
 * renames mail folders and reloads the window's folders, tree and history. The signature command
 * reads only the first chosen file. The run context and window port are held by reference and must
 * outlive the controller.
 */
#include "settings/ForeignImportController.h"

#include <QMessageBox>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "mainwnd/logic/ControlIds.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/MenuBarTable.h"
#include "mainwnd/logic/RunContext.h"
#include "mainwnd/logic/UserPrompts.h"
#include "settings/CInportServer.h"
#include "settings/CInportSign.h"
#include "store/RegistryExport.h"

namespace settings {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServersTitle = "サーバーのインポート";
constexpr const char* kServersFilter = "account files(*.oeaccount *.reg);;all files(*.*)";
constexpr const char* kSignaturesTitle = "署名のインポート";
constexpr const char* kSignaturesFilter = "registry exports(*.reg);;all files(*.*)";

// Lower-cased before comparing, so ".REG" and ".Reg" count as exports. Any other extension, or
// none, sends the file to the account-file reader.
bool IsRegistryExport(const fs::path& file) {
    return common::LowerCaseDbcs(file.extension().string()) == ".reg";
}

} // namespace

ForeignImportController::ForeignImportController(mainwnd::RunContext& run, mainwnd::MainWindowPort& port)
    : m_run(run), m_port(port) {}

std::unique_ptr<mainwnd::CommandOwner> ForeignImportController::Make(mainwnd::RunContext& run,
                                                                     mainwnd::MainWindowPort& port) {
    return std::make_unique<ForeignImportController>(run, port);
}

// Both lambdas capture this, so the table must not run them after the controller is gone.
void ForeignImportController::RegisterCommands(mainwnd::CommandTable& table) {
    table.Add(mainwnd::kCmdImportServers, "settings", [this] { OnImportServers(); });
    table.Add(mainwnd::kCmdImportSignatures, "settings", [this] { OnImportSignatures(); });
}

void ForeignImportController::OnImportServers() {
    const std::vector<std::string> files = m_run.prompts->ChooseFilesToOpen(kServersTitle, kServersFilter);
    // With no file chosen, nothing else happens.
    if (files.empty())
        return;
    std::vector<store::ForeignAccount> found;
    std::vector<fs::path> accountFiles;
    for (const std::string& file : files) {
        if (!IsRegistryExport(file)) {
            accountFiles.push_back(file);
            continue;
        }
        // An export that fails to load is passed over without a message; the remaining files are
        // still read.
        if (const std::optional<store::RegistryExport> exported = store::RegistryExport::Load(file)) {
            for (store::ForeignAccount& account : store::ListRegistryAccounts(*exported))
                found.push_back(std::move(account));
        }
    }
    // Account files are read in one batch after all exports. In the dialog, every registry account
    // therefore comes before every file account, whatever order the files were picked in.
    for (store::ForeignAccount& account : store::ListOeAccountFiles(accountFiles))
        found.push_back(std::move(account));

    QWidget* parent = m_port.DialogParent();
    // Yes and No map to their answers; any other result, such as closing the box, becomes Cancel.
    const auto ask = [parent](const std::string& question) {
        const QMessageBox::StandardButton answer =
            QMessageBox::information(parent, QStringLiteral("Velmarquist"), QString::fromStdString(question),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer == QMessageBox::Yes  ? store::ImportAnswer::Yes
               : answer == QMessageBox::No ? store::ImportAnswer::No
                                           : store::ImportAnswer::Cancel;
    };
    // Computed once so the dialog and the folder rename below work on the same root.
    const fs::path mailRoot = common::MailRoot(m_run.dataFolder);
    CInportServer dialog(std::move(found), m_run.settings.accounts, mailRoot, *m_run.prompts, ask, parent);
    // A rejected dialog leaves folders, tree and history as they were.
    if (m_run.prompts->RunDialog(dialog) != QDialog::Accepted)
        return;
    // The new accounts' folders, then the folder table, lists and tree that show them.
    for (const std::string& message : common::RenameMailFolder(mailRoot, m_run.settings.accounts))
        m_run.prompts->ShowMessage(message, mainwnd::MessageIcon::Warning);
    // The folder table is reloaded, then the tree rebuilt, then the view history cleared, in this
    // order.
    m_port.LoadMailFolders(2);
    m_port.RebuildFolderTree(false);
    m_port.ClearViewHistory();
}

void ForeignImportController::OnImportSignatures() {
    const std::vector<std::string> files =
        m_run.prompts->ChooseFilesToOpen(kSignaturesTitle, kSignaturesFilter);
    if (files.empty())
        return;
    std::vector<store::ForeignSignature> rows;
    // Only the first chosen file is read. An export that fails to load still opens the dialog,
    // with no rows. The file's folder becomes the root that file signatures must lie inside.
    if (const std::optional<store::RegistryExport> exported = store::RegistryExport::Load(files.front()))
        rows = store::ListRegistrySignatures(*exported, fs::path(files.front()).parent_path());
    CInportSign dialog(std::move(rows), common::MailRoot(m_run.dataFolder), *m_run.prompts,
                       m_port.DialogParent());
    m_run.prompts->RunDialog(dialog);
}

} // namespace settings
