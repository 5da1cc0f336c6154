// CMain's side of remote switching: the incoming rules each receive run is given, and keeping a
// switch that a keyword mail made.

#include "mainwnd/CMain.h"
#include "mainwnd/UiThreadCall.h"
#include "transport/RemoteControl.h"

namespace mainwnd {

std::unique_ptr<transport::RuleSeams> CMain::MakeRuleSeams() {
    return std::make_unique<transport::RuleSeams>(
        m_run.lists, m_run.settings, m_run.secrets,
        [this](int listId, const std::filesystem::path& settingsFile, bool forwardingOn) {
            return SaveRemoteSwitch(listId, settingsFile, forwardingOn);
        });
}

bool CMain::SaveRemoteSwitch(int listId, const std::filesystem::path& settingsFile, bool forwardingOn) {
    return CallOnUiThread(*this, [&] {
        return transport::SaveFolderForwardingSwitch(m_run.lists, listId, settingsFile, forwardingOn,
                                                     m_run.secrets);
    });
}

} // namespace mainwnd
