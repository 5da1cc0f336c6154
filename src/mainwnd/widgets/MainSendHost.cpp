/*
 * Answers the send server's requests that need the window. The password prompt and the storing of
 * a POP password both run on the user-interface thread through CallOnUiThread, so neither the
 * dialog nor the settings are touched from the sender's thread.
 */
#include "mainwnd/widgets/MainSendHost.h"

#include "frame/RunContext.h"
#include "frame/widgets/MainWindowPort.h"
#include "frame/widgets/Services.h"
#include "frame/widgets/UiThreadCall.h"

namespace mainwnd {

transport::PasswordAnswer MainSendHost::AskPassword(const std::string& server) {
    return frame::CallOnUiThread(*m_window.DialogParent(), [this, &server] {
        return frame::AskPassword(m_window.services(), m_window.DialogParent(), server, false);
    });
}

void MainSendHost::StorePopPassword(int account, const std::string& password) {
    frame::CallOnUiThread(*m_window.DialogParent(), [this, account, &password] {
        // An account number outside the settings' range is ignored, and nothing is stored or
        // saved.
        if (account < 0 || account >= common::kAccountCount)
            return;
        m_run.settings.accounts.at(static_cast<std::size_t>(account)).popPassword = password;
        m_window.SaveSettings();
    });
}

} // namespace mainwnd
