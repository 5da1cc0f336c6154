/*
 * Both functions fill a fresh MailParseRequest and run LoadMailText with a local CParsedMail, so
 * no parse state outlives a call; they differ only in their mode bits and output targets.
 */
#include "parser/MailHeaderRead.h"

#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"

namespace parser {

void ReadMailHeader(const std::string& path, std::string_view head, common::CMailHeader& header) {
    MailParseRequest request;
    request.mode = LMF_RAWTEXT | LMF_HEADERONLY;
    request.mailPath = path;
    common::CParsedMail parsed;
    LoadMailText(request, head, header, parsed);
}

std::string ReadReceivedMail(const std::string& path, std::string_view mail, common::CMailHeader& header) {
    std::string text;
    MailParseRequest request;
    request.mode = LMF_RAWTEXT;
    request.mailPath = path;
    // LoadMailText writes the decoded text into this local string, which is then returned.
    request.textOut = &text;
    request.countAttachmentsOnly = true;
    common::CParsedMail parsed;
    LoadMailText(request, mail, header, parsed);
    return text;
}

} // namespace parser
