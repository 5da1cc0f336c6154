// velm-tool page: the HTML page the content view would load for a mail, written into a folder.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Commands.h"
#include "common/MailRecords.h"
#include "common/PathUtil.h"
#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "parser/MailParser.h"

namespace tool {

namespace {

// The display worker's two requests: the HTML page of an HTML mail, the preview lines of a text mail.
constexpr int kHtmlDisplayMode = parser::LMF_DISPLAY | parser::LMF_HTMLPAGE;
constexpr int kTextDisplayMode = 0x81B;

int RunPage(const Arguments& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velm-tool page MAIL OUTDIR\n");
        return 2;
    }
    const std::string& mailPath = args[0];
    const std::filesystem::path outDir = args[1];
    if (!common::FileExists(mailPath)) {
        std::fprintf(stderr, "cannot read %s\n", mailPath.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir / "Attf", ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s\n", outDir.c_str());
        return 1;
    }
    parser::MailParseRequest request;
    request.mode = kHtmlDisplayMode;
    request.mailPath = mailPath;
    request.textPath = (outDir / "Temph0.htm").string();
    request.attfPath = (outDir / "Attf").string();
    common::CMailHeader header;
    parser::LoadMailFile(request, header);
    std::filesystem::path page = request.textPath;
    if (!(header.flags & common::kHeaderHasHtml)) {
        // A text mail is shown as its preview lines in the page of a text mail.
        request.mode = kTextDisplayMode;
        request.textPath = (outDir / "Temp.txt").string();
        header = common::CMailHeader();
        parser::LoadMailFile(request, header);
        auto text = common::ReadWholeFile(request.textPath);
        int counter = -1;
        page =
            parser::RenderTextMailAsHtml(text ? *text : std::string(), header, request.page, outDir, counter);
    }
    if (!common::FileExists(page)) {
        std::fprintf(stderr, "cannot write the page of %s\n", mailPath.c_str());
        return 1;
    }
    std::printf("%s\n", page.c_str());
    if (header.flags & common::kHeaderLinkMismatch)
        std::printf("%s\n", std::string(parser::kLinkMismatchInfo).c_str());
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const Command kPage{
    "page", "page MAIL OUTDIR                the HTML page the content view would load for MAIL", RunPage};

} // namespace
} // namespace tool
