// CMain's entry to the mail parser: the parse request made from the window's state. A display
// parse goes through the mail display's worker (reading::MailDisplayController), which shows its page.

#include "mainwnd/widgets/CMain.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "reading/MailParseSetup.h"

namespace mainwnd {

std::string CMain::LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                const std::string& attfPath, common::CMailHeader& header) {
    const parser::MailParseRequest request = reading::MakeMailParseRequest(
        mode, mailPath, textPath, attfPath,
        reading::MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
    return parser::LoadMailFile(request, header);
}

} // namespace mainwnd
