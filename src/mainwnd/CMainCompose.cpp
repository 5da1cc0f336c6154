// The window's side of the compose window: the compose service closes the open window and opens a
// new one for a record, handed the window as the compose side sees it.

#include "mainwnd/CMain.h"
#include "mainwnd/CMainComposeSide.h"

namespace mainwnd {

bool CMain::CloseComposeWindow() {
    ComposeServices* compose = m_options.services.compose;
    return !compose || compose->CloseComposeWindow(*m_composeSide);
}

void CMain::CreateComposeWindow(const common::SendItemRecord& record) {
    if (ComposeServices* compose = m_options.services.compose)
        compose->CreateComposeWindow(*m_composeSide, record);
}

ComposeHost& CMain::composeHost() {
    return *m_composeSide;
}

} // namespace mainwnd
