/*
 * Renders a redirected mail's page by parsing it up to twice. The first parse builds an HTML page.
 * If the header does not flag HTML, the mail is parsed again as text with a link list and HTML
 * line breaks, and RenderTextMailAsHtml turns that into a page.
 */
#include "compose/RedirectPage.h"

#include "common/AtomicFile.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"

namespace compose {

std::filesystem::path RenderRedirectPage(const RedirectPageRequest& request) {
    std::error_code ec;
    std::filesystem::create_directories(request.workFolder, ec);
    std::filesystem::create_directories(request.htmlPage.parent_path(), ec);
    parser::MailParseRequest parse;
    // The main window's two displays: an HTML mail's page, else the text as preview lines with
    // the attachment links.
    parse.mode = parser::LMF_HTMLPAGE;
    parse.mailPath = request.mailPath;
    parse.attfPath = request.partsFolder.string();
    std::string text;
    parse.textOut = &text;
    parse.page = request.context;
    parse.isScrambled = request.isScrambled;
    parse.secrets = request.secrets;
    common::CMailHeader header;
    common::CParsedMail parsed;
    parser::LoadMailFile(parse, header, parsed);
    // A mail that parses into no parts gets no page.
    if (parsed.parts.empty())
        return {};
    if (header.flags & common::kHeaderHasHtml) {
        if (!common::WriteWorkFile(request.htmlPage, text))
            return {};
        return request.htmlPage;
    }
    parse.mode = parser::LMF_LINKLIST | parser::LMF_HTMLBREAKS;
    // Cleared so the second parse starts from nothing the first one filled in.
    header = {};
    parsed = {};
    parser::LoadMailFile(parse, header, parsed);
    // The request is const, so the counter goes to the renderer as a local copy.
    int counter = request.pageCounter;
    std::filesystem::path page =
        parser::RenderTextMailAsHtml(text, header, request.context, request.workFolder, counter);
    return std::filesystem::exists(page, ec) ? page : std::filesystem::path();
}

} // namespace compose
