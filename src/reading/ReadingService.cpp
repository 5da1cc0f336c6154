#include "reading/ReadingService.h"

#include "common/MailItem.h"
#include "common/PathUtil.h"
#include "mainwnd/CMain.h"
#include "parser/LoadMailMode.h"
#include "parser/MailHeaderRead.h"
#include "store/ListIds.h"

namespace reading {

namespace {

// True when the mail file's name says it is stored sealed (its third flag digit).
bool IsMailFileScrambled(const std::string& path) {
    std::string name = common::GetFileNameOfPath(path);
    if (!common::HasMailFileNameFlags(name))
        return false;
    int replyState = 0, mark = 0;
    return (common::DecodeMailFileNameFlags(name, 0, replyState, mark, false) & common::kMailFlagScrambled) !=
           0;
}

} // namespace

std::string ReadingService::LoadMailFile(mainwnd::CMain& main, int mode, const std::string& mailPath,
                                         const std::string& textPath, const std::string& attfPath,
                                         common::CMailHeader& header) {
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mailPath;
    request.textPath = textPath;
    request.attfPath = attfPath;
    // Seam: the list lookup by path belongs to the list panes of a later issue; until then the
    // mail's list is the in-use folder that holds it (0 when none does).
    const int listId = main.FindFolderIdByPath(common::GetFolderOfPath(mailPath));
    if (listId == store::kOtherProgramsListId)
        request.headerOnlyLineCap = parser::kOtherProgramsHeaderLines;
    request.page.listId = listId;
    request.page.optionsWord = main.settings().optionsWord;
    request.isScrambled = IsMailFileScrambled;
    request.secrets = &main.secrets();
    std::string result = parser::LoadMailFile(request, header);
    if ((mode & parser::LMF_DISPLAY) && result.empty() && common::FileExists(mailPath))
        OnMailDisplayed(main, request, header);
    return result;
}

void ReadingService::OnMailDisplayed(mainwnd::CMain&, const parser::MailParseRequest&, common::CMailHeader&) {
}

void ReadingService::ReadMailHeader(const std::string& path, std::string_view head, common::CMailHeader& header) {
    parser::ReadMailHeader(path, head, header);
}

} // namespace reading
