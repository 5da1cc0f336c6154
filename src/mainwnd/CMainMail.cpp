// CMain's entry to the mail parser: the parse request made from the window's state. A display
// parse goes through the mail display's worker (reading::MailDisplayController), which shows its page.
// A row's sender comes from its columns, or from its mail's header when the list shows none.

#include "mainwnd/CMain.h"
#include "mainwnd/logic/MailParseSetup.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "store/ListColumns.h"

namespace mainwnd {

std::string CMain::LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                const std::string& attfPath, common::CMailHeader& header) {
    const parser::MailParseRequest request = MakeMailParseRequest(
        mode, mailPath, textPath, attfPath,
        MailParseContext{m_run.lists.folders(), m_run.settings.optionsWord, &m_run.secrets});
    return parser::LoadMailFile(request, header);
}

void CMain::RowSender(int listId, int row, std::string& name, std::string& address) {
    const store::ListPane* pane = FindList(listId);
    const int addressColumn = store::MailColumnOf(pane->columns, store::MailDatum::kFromAddress);
    if (addressColumn >= 0) {
        address = pane->rows.Cell(row, addressColumn);
        name = pane->rows.Cell(row, store::MailColumnOf(pane->columns, store::MailDatum::kFromName));
        return;
    }
    common::CMailHeader header;
    LoadMailFile(parser::LMF_HEADERONLY, GetRowFilePath(listId, row), "", "", header);
    name = header.fromName;
    address = header.fromAddress;
}

} // namespace mainwnd
