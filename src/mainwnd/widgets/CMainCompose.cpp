// The window's side of the compose window: the compose service closes the open window and opens a
// new one for a record, handed the window as the compose side sees it; the address book's
// controllers reach the launcher through here.

#include "frame/widgets/ComposeLauncher.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/CMainComposeSide.h"

namespace mainwnd {

bool CMain::CloseComposeWindow() {
    frame::ComposeServices* compose = m_options.services.compose;
    return !compose || compose->CloseComposeWindow(*m_composeSide);
}

void CMain::CreateComposeWindow(const common::SendItemRecord& record) {
    if (frame::ComposeServices* compose = m_options.services.compose)
        compose->CreateComposeWindow(*m_composeSide, record);
}

void CMain::OpenComposeWindow(int mode, int signature, const std::string& to, const std::string& accountName,
                              const std::optional<compose::MailtoFields>& mailto) {
    if (frame::ComposeLauncher* launcher = m_composeSide->composeLauncher())
        launcher->OpenComposeWindow(mode, signature, to, accountName, mailto);
}

void CMain::RedirectMail(const std::string& to, const std::string& accountName) {
    if (frame::ComposeLauncher* launcher = m_composeSide->composeLauncher())
        launcher->RedirectMail(to, accountName);
}

} // namespace mainwnd
