// A "mailto:" command line and the show request reaching the running copy.

#include "compose/MailtoLink.h"
#include "frame/RunSettings.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/TrayController.h"

#include <fstream>

#include "common/AtomicFile.h"
#include "compose/ComposeLaunchIds.h"

namespace mainwnd {

void CMain::HandleInstanceMessage(const QString& message) {
    // While the start rebuilds the lists, a message waits for the start's end.
    if (m_starting) {
        m_messagesAfterStart.push_back(message);
        return;
    }
    std::string text = message.toStdString();
    if (compose::IsMailtoLink(text)) {
        // The same road as a copy started with a "mailto:" command line: the file, then command 1262.
        if (!common::WriteFileAtomically(HandOffPath(m_run), text))
            std::remove(HandOffPath(m_run).c_str());
        PostCommand(compose::kCmdOpenHandOffFile);
    }
    // Bring the window to the front; the desktop may still decide to only flag it.
    if (m_run.flags.inTray)
        m_tray->RestoreFromTray();
    else if (isHidden() || isMinimized())
        showNormal();
    raise();
    activateWindow();
}

} // namespace mainwnd
