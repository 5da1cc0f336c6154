/*
 * Opens the server-operations dialog while holding receiveBusy so no receive run can start
 * meanwhile. The default account and the list-at-open option bit go into the dialog and whatever
 * it ends with is written back to the settings, whether or not it was accepted. Passwords typed in
 * the dialog are stored in the account settings and saved at once through callbacks.
 */
#include "transport/widgets/ServerController.h"

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "frame/UserPrompts.h"
#include "transport/ReceiveRun.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/CServer.h"

namespace transport {

ServerController::ServerController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void ServerController::RegisterCommands(frame::CommandTable& table) {
    // Both the button and the menu command run the same handler.
    for (int id : {transport::kBtnServer, transport::kCmdServerOperations})
        table.Add(id, "server", [this] { OnServerOperations(); });
}

void ServerController::OnServerOperations() {
    // A running receive gets a message; a failed claim below returns silently.
    if (m_run.flags.receiveBusy) {
        m_run.prompts->ShowMessage("メール受信中です。受信完了後に実行させて下さい",
                                   frame::MessageIcon::Information);
        return;
    }
    if (!ClaimReceive(m_run.flags.receiveBusy))
        return;
    // No receive run starts while the dialog is open.
    int chosen = m_run.settings.defaultAccountIndex;
    bool listAtOpen = (m_run.settings.optionsWord & common::kOptionServerListAtOpen) != 0;
    RunServerDialog(chosen, listAtOpen);
    // The option bit is set or cleared to match the dialog, so the settings always carry the last
    // choice.
    m_run.settings.defaultAccountIndex = chosen;
    if (listAtOpen)
        m_run.settings.optionsWord |= common::kOptionServerListAtOpen;
    else
        m_run.settings.optionsWord &= ~common::kOptionServerListAtOpen;
    // Releasing the flag lets receive runs start again.
    m_run.flags.receiveBusy = 0;
}

void ServerController::RunServerDialog(int& chosenServer, bool& listAtOpen) {
    CServer::Context context;
    context.settings.accounts = m_run.settings.accounts;
    context.settings.dataFolder = m_run.dataFolder;
    context.settings.workFolder = common::GetWorkTempFolder(m_run.dataFolder);
    context.typedPasswords = &m_window.serverTypedPasswords();
    context.snapshot = [this](int account) { return m_window.ReceivedMailSnapshotFor(account); };
    // The password is written into the account settings and saved immediately, not when the dialog
    // closes.
    context.storePassword = [this](int account, const std::string& password) {
        m_run.settings.accounts.at(static_cast<std::size_t>(account)).popPassword = password;
        m_window.SaveSettings();
    };
    // The dialog can poll the cancel state of a receive run through this callback.
    context.receiveCancelled = [this] { return m_run.flags.receiveCancelState.load() != 0; };
    context.optionsWord = m_run.settings.optionsWord;
    CServer dialog(std::move(context), m_window.DialogParent());
    dialog.SetChosenServer(chosenServer);
    dialog.SetListAtOpen(listAtOpen);
    dialog.exec();
    chosenServer = dialog.chosenServer();
    listAtOpen = dialog.listAtOpen();
}

} // namespace transport
