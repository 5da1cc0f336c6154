/*
 * Edits the start and stop keywords and the toggle switch of the current folder's forwarding. The
 * folder must be in the folder id range, in use, top-level and forwarding somewhere, or the
 * command does nothing. The values go through CRemoteControl and, only on OK, back into the
 * folder's settings, which are then saved.
 */
#include "transport/widgets/RemoteController.h"

#include "store/ListIds.h"
#include "store/PaneSettings.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/CRemoteControl.h"

namespace transport {

RemoteController::RemoteController(frame::RunContext& run, frame::MainWindowPort& window)
    : m_run(run), m_window(window) {}

void RemoteController::RegisterCommands(frame::CommandTable& table) {
    table.Add(transport::kCmdRemoteControl, "remote", [this] { OnRemoteControl(); });
}

void RemoteController::OnRemoteControl() {
    const int listId = m_window.GetCurrentListId();
    // Ids outside the folder range, such as the junk or trash lists, are ignored.
    if (listId < store::kFirstFolderListId || listId > store::kLastFolderListId)
        return;
    store::ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
    // The keywords belong to a top-level folder that forwards somewhere.
    if (!pane || pane->nestingLevel > 0 || pane->settings.forwarding.forwardTo.empty())
        return;
    store::FolderSettings& settings = pane->settings;
    CRemoteControl::Values values;
    values.startKeyword = QString::fromStdString(settings.forwarding.startKeyword);
    values.stopKeyword = QString::fromStdString(settings.forwarding.stopKeyword);
    values.toggle = settings.forwardToggle != 0;
    QString address;
    // An account index out of range leaves the sender address empty in the dialog.
    if (pane->accountIndex < common::kAccountCount)
        address = QString::fromStdString(m_run.settings.accounts[pane->accountIndex].senderAddress);
    CRemoteControl dialog(values, address, m_window.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings.forwarding.startKeyword = dialog.values().startKeyword.toStdString();
    settings.forwarding.stopKeyword = dialog.values().stopKeyword.toStdString();
    settings.forwardToggle = dialog.values().toggle ? 1 : 0;
    // settingsChanged is set before SavePaneSettings writes the pane out.
    pane->settingsChanged = true;
    store::SavePaneSettings(*pane, m_run.lists, m_run.secrets);
}

} // namespace transport
