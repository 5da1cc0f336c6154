// CMain's entry to the mail parser: the parse request made from the window's state. A display
// parse goes through the display worker (CMainDisplay.cpp), which shows its page.

#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "store/ListIds.h"

namespace mainwnd {

// True when the mail file's name says it is stored sealed (its third flag digit).
bool IsMailFileScrambled(const std::string& path) {
    std::string name = common::GetFileNameOfPath(path);
    if (!common::HasMailFileNameFlags(name))
        return false;
    int replyState = 0, mark = 0;
    return (common::DecodeMailFileNameFlags(name, 0, replyState, mark, false) & common::kMailFlagScrambled) !=
           0;
}

std::string CMain::LoadMailFile(int mode, const std::string& mailPath, const std::string& textPath,
                                const std::string& attfPath, common::CMailHeader& header) {
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mailPath;
    request.textPath = textPath;
    request.attfPath = attfPath;
    // Seam: the full list lookup by path (special lists too) is not built yet; the mail's list is
    // the in-use folder that holds it (0 when none does).
    const int listId = FindFolderIdByPath(common::GetFolderOfPath(mailPath));
    if (listId == store::kOtherProgramsListId)
        request.headerOnlyLineCap = parser::kOtherProgramsHeaderLines;
    request.page.listId = listId;
    request.page.optionsWord = m_settings.optionsWord;
    request.isScrambled = IsMailFileScrambled;
    request.secrets = &m_secrets;
    return parser::LoadMailFile(request, header);
}

} // namespace mainwnd
