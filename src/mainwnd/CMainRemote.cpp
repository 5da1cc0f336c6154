// CMain's side of remote switching: the keyword dialog of a folder (command 7015), the incoming
// rules each receive run is given, and keeping a switch that a keyword mail made.

#include "mainwnd/CMain.h"
#include "mainwnd/CRemoteControl.h"
#include "mainwnd/UiThreadCall.h"
#include "store/PaneSettings.h"

namespace mainwnd {

void CMain::OnRemoteControl() {
    const int listId = GetCurrentListId();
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
    if (pane->accountIndex < common::kAccountCount)
        address = QString::fromStdString(m_run.settings.accounts[pane->accountIndex].senderAddress);
    CRemoteControl dialog(values, address, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings.forwarding.startKeyword = dialog.values().startKeyword.toStdString();
    settings.forwarding.stopKeyword = dialog.values().stopKeyword.toStdString();
    settings.forwardToggle = dialog.values().toggle ? 1 : 0;
    pane->settingsChanged = true;
    store::SavePaneSettings(*pane, m_run.lists, m_run.secrets);
}

std::unique_ptr<transport::RuleSeams> CMain::MakeRuleSeams() {
    return std::make_unique<transport::RuleSeams>(
        m_run.lists, m_run.settings, m_run.secrets,
        [this](int listId, const std::filesystem::path& settingsFile, bool forwardingOn) {
            return SaveRemoteSwitch(listId, settingsFile, forwardingOn);
        });
}

bool CMain::SaveRemoteSwitch(int listId, const std::filesystem::path& settingsFile, bool forwardingOn) {
    return CallOnUiThread(*this, [&] {
        store::ListPane* pane = m_run.lists.folders().FindInUseByListId(listId);
        // A folder that went during the run keeps the switch in its file only.
        if (!pane || store::PaneSettingsFile(m_run.lists, *pane) != settingsFile)
            return transport::SaveForwardingSwitch(settingsFile, forwardingOn, m_run.secrets);
        uint32_t& options = pane->settings.forwarding.options;
        const uint32_t before = options;
        options = forwardingOn ? (options | transport::kForwardingOn) : (options & ~transport::kForwardingOn);
        if (!store::SavePaneSettings(*pane, m_run.lists, m_run.secrets)) {
            options = before;
            return false;
        }
        return true;
    });
}

} // namespace mainwnd
