// velm-tool print-text: prints a text file as the drafts view prints a plain draft, with the same
// page layout, header and face, into a PDF file instead of on a printer.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Commands.h"
#include "PdfPrintTarget.h"
#include "common/AppSettings.h"
#include "common/PathUtil.h"
#include "reading/TextPrintRun.h"
#include "store/SendItemRecordFile.h"

namespace tool {

namespace {

// "WIDTHxHEIGHT" in millimetres.
bool ParsePageSize(const std::string& text, double& width, double& height) {
    // Example: "148x210" gives width 148, and `end` stops at the 'x'. Text with no 'x' right after
    // the first number fails here.
    char* end = nullptr;
    width = std::strtod(text.c_str(), &end);
    if (!end || *end != 'x')
        return false;
    height = std::strtod(end + 1, &end);
    // The height must take up the rest of the text, and both values must be positive. "210x" fails
    // because the empty height reads as 0.
    return end && *end == '\0' && width > 0 && height > 0;
}

int RunPrintText(const Arguments& args) {
    std::string input, pdf, page;
    // Options may appear anywhere, and the first free argument is the input. A second free
    // argument, or "--pdf" or "--page" with nothing after it once the input is set, exits with 2
    // and prints no message.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--pdf" && i + 1 < args.size())
            pdf = args[++i];
        else if (args[i] == "--page" && i + 1 < args.size())
            page = args[++i];
        else if (input.empty())
            input = args[i];
        else
            return 2;
    }
    // A missing input or a missing PDF path also exits with 2 without a message.
    if (input.empty() || pdf.empty())
        return 2;
    const std::optional<std::string> bytes = common::ReadWholeFile(input);
    if (!bytes) {
        std::fprintf(stderr, "print-text: cannot read %s\n", input.c_str());
        return 1;
    }
    // Without --page the page is A4 portrait, 210 by 297 millimetres.
    double width = 210, height = 297;
    if (!page.empty() && !ParsePageSize(page, width, height)) {
        std::fprintf(stderr, "print-text: the page size is WIDTHxHEIGHT in millimetres\n");
        return 2;
    }
    std::string error;
    // This is the only place the PDF module and its GUI library get loaded.
    const std::unique_ptr<PdfPrintTarget> target = OpenPdfTarget(pdf, width, height, error);
    if (!target) {
        std::fprintf(stderr, "print-text: %s\n", error.c_str());
        return 1;
    }
    reading::TextPrintJob job;
    job.text = store::DecodeSendItemText(*bytes);
    job.header.draftTitle = true;
    const std::time_t now = std::time(nullptr);
    // localtime_r fills the header's broken-down local time without the shared buffer that
    // localtime uses.
    localtime_r(&now, &job.header.now);
    job.header.fileName = input;
    const std::string family = target->MonospaceFamily();
    job.headerFont = reading::PrintHeaderFont(family);
    // The body face comes from a default-built AppSettings, since this command reads no data
    // folder.
    job.bodyFont = reading::PrintBodyFont(family, common::AppSettings().windowFont);
    // The page count is printed only after End has written the file.
    const int pages = reading::PrintTextPages(target->Surface(), job);
    if (!target->End()) {
        std::fprintf(stderr, "print-text: cannot write %s\n", pdf.c_str());
        return 1;
    }
    std::printf("%d\n", pages);
    return 0;
}

} // namespace

// Static, so the object is local to this file like the other commands' objects in their unnamed
// namespaces.
static const Command kPrintText{"print-text",
                                "print-text FILE --pdf OUT [--page WIDTHxHEIGHT]   print a draft's text file "
                                "(Shift-JIS, or UTF-8 after a byte-order mark) into a PDF file (page in mm, "
                                "A4 unless given); prints the page count",
                                RunPrintText};

} // namespace tool
