/*
 * Lets a send run ask for a server password and store a POP password, both on the UI thread of the
 * window's dialog parent. Stored passwords go into the run's settings, which the window then
 * saves.
 */
#include "mainwnd/MainSendHost.h"

#include "mainwnd/Services.h"
#include "mainwnd/UiThreadCall.h"
#include "mainwnd/logic/MainWindowPort.h"
#include "mainwnd/logic/RunContext.h"

namespace mainwnd {

transport::PasswordAnswer MainSendHost::AskPassword(const std::string& server) {
    return CallOnUiThread(*m_window.DialogParent(), [this, &server] {
        return mainwnd::AskPassword(m_window.services(), m_window.DialogParent(), server, false);
    });
}

void MainSendHost::StorePopPassword(int account, const std::string& password) {
    CallOnUiThread(*m_window.DialogParent(), [this, account, &password] {
        // An account index outside 0 to kAccountCount - 1 is ignored and nothing is saved.
        if (account < 0 || account >= common::kAccountCount)
            return;
        m_run.settings.accounts.at(static_cast<std::size_t>(account)).popPassword = password;
        m_window.SaveSettings();
    });
}

} // namespace mainwnd
