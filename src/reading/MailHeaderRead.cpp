/*
 * Runs the mail parser over text the caller has already read: once for the header alone, and once
 * for the raw text. Both requests carry the first folder list's id.
 */
#include "reading/MailHeaderRead.h"

#include "reading/LoadMailMode.h"
#include "reading/MailParser.h"
#include "store/ListIds.h"

namespace reading {

void ReadMailHeader(const std::string& path, std::string_view head, common::CMailHeader& header) {
    MailParseRequest request;
    request.mode = LMF_RAWTEXT | LMF_HEADERONLY;
    request.mailPath = path;
    request.listId = store::kFirstFolderListId;
    common::CParsedMail parsed;
    LoadMailText(request, head, header, parsed);
}

std::string ReadReceivedMail(const std::string& path, std::string_view mail, common::CMailHeader& header) {
    std::string text;
    MailParseRequest request;
    request.mode = LMF_RAWTEXT;
    request.mailPath = path;
    request.textOut = &text;
    // Attachments are only counted, not written out, while the raw text is gathered.
    request.countAttachmentsOnly = true;
    request.listId = store::kFirstFolderListId;
    common::CParsedMail parsed;
    LoadMailText(request, mail, header, parsed);
    return text;
}

} // namespace reading
