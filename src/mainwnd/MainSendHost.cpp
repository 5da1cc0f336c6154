#include "mainwnd/MainSendHost.h"

#include "mainwnd/CMain.h"
#include "mainwnd/UiThreadCall.h"

namespace mainwnd {

transport::PasswordAnswer MainSendHost::AskPassword(const std::string& server) {
    return CallOnUiThread(
        m_main, [this, &server] { return mainwnd::AskPassword(m_main.services(), &m_main, server, false); });
}

void MainSendHost::StorePopPassword(int account, const std::string& password) {
    CallOnUiThread(m_main, [this, account, &password] {
        if (account < 0 || account >= common::kAccountCount)
            return;
        m_main.settings().accounts.at(static_cast<std::size_t>(account)).popPassword = password;
        m_main.SaveSettings();
    });
}

} // namespace mainwnd
