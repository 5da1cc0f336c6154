// The compose launcher: the main window's side of starting a mail.

#include <cstdio>

#include "mainwnd/CMain.h"

namespace mainwnd {

void CMain::OpenComposeWindow(int mode, int signature, const std::string& to,
                              const std::string& accountName) {
    std::fprintf(stderr, "Velmarquist: compose launcher not available: mode %d signature %d account \"%s\"\n",
                 mode, signature, accountName.c_str());
    if (!CloseComposeWindow())
        return;
    common::SendItemRecord record;
    record.replyKind = mode;
    record.to = to;
    CreateComposeWindow(record);
}

void CMain::RedirectMail(const std::string& to, const std::string& accountName) {
    OpenComposeWindow(9, 0, to, accountName);
}

bool CMain::CloseComposeWindow() {
    ComposeServices* compose = m_options.services.compose;
    return !compose || compose->CloseComposeWindow(*this);
}

void CMain::CreateComposeWindow(const common::SendItemRecord& record) {
    if (ComposeServices* compose = m_options.services.compose)
        compose->CreateComposeWindow(*this, record);
}

} // namespace mainwnd
