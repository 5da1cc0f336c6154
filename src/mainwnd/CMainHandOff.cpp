// A "mailto:" command line and the show request reaching the running copy.

#include "mainwnd/CMain.h"

#include <QLoggingCategory>

#include <fstream>
#include <strings.h>

#include "common/AtomicFile.h"
#include "mainwnd/logic/ComposeLaunch.h"

namespace mainwnd {
namespace {

constexpr size_t kMailtoPrefixLength = 7;

// Off unless QT_LOGGING_RULES turns it on ("velmarquist.handoff.info=true"): the links handled.
Q_LOGGING_CATEGORY(handOffLog, "velmarquist.handoff", QtWarningMsg)

} // namespace

void CMain::HandleInstanceMessage(const QString& message) {
    std::string text = message.toStdString();
    if (text.size() >= kMailtoPrefixLength &&
        strncasecmp(text.c_str(), "mailto:", kMailtoPrefixLength) == 0) {
        // The same road as a copy started with a "mailto:" command line: the file, then command 1262.
        if (!common::WriteFileAtomically(HandOffPath(), text))
            std::remove(HandOffPath().c_str());
        PostCommand(kCmdOpenHandOffFile);
    }
    // Bring the window to the front; the desktop may still decide to only flag it.
    if (isHidden() || isMinimized())
        showNormal();
    raise();
    activateWindow();
    PostCommand(kMsgActivateFromOtherInstance);
}

void CMain::OnOpenHandOffFile() {
    auto bytes = common::ReadFileBytes(HandOffPath());
    if (!bytes || bytes->empty())
        return;
    m_run.commandLine =
        bytes->size() > kMailtoPrefixLength ? bytes->substr(kMailtoPrefixLength) : std::string();
    // The address goes to To; the link's Cc, subject and body into the new mail with it.
    const MailtoFields link = ParseMailto(m_run.commandLine);
    qCInfo(handOffLog, "hand-off to \"%s\"", link.to.c_str());
    OpenComposeWindow(kComposeNew, kSignatureOfShownFolder, link.to, std::string(), link);
    // The new mail comes to the front, the main window goes behind it.
    lower();
}

void CMain::OnActivateFromOtherInstance() {
    RemoveTrayIcon();
}

} // namespace mainwnd
