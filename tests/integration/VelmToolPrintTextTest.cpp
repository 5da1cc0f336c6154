// velm-tool print-text: a draft's text file printed into a PDF file and read back with pdftotext;
// the same text with LF or CR LF line ends makes the same pages, each numbered against the total.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "integration/VelmToolRun.h"
#include "platform/Codepage.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

namespace {

using testsupport::RunVelmTool;

// The "n/m ページ" lines of the printed pages, in order.
std::vector<std::string> PageLines(const std::string& text) {
    std::vector<std::string> lines;
    // The capture keeps only "n/m", such as "2/5", and regex_search finds it anywhere within the
    // line.
    const std::regex pageLine(R"((\d+/\d+) ページ)");
    for (const std::string& line : testsupport::Lines(text)) {
        std::smatch match;
        if (std::regex_search(line, match, pageLine))
            lines.push_back(match[1]);
    }
    return lines;
}

} // namespace

TEST(VelmToolPrintText, LfAndCrLfTextPrintTheSameNumberedPages) {
    testsupport::TempDir dir;
    std::string crlf, lf;
    // Forty lines, with the same text except for line ends, so that the small page below must
    // spread them over more than two pages.
    for (int i = 0; i < 40; ++i) {
        crlf += "かきくけこ line " + std::to_string(i) + "\r\n";
        lf += "かきくけこ line " + std::to_string(i) + "\n";
    }
    std::vector<std::vector<std::string>> printed;
    for (const std::string& text : {crlf, lf}) {
        // The file names come from printed.size(): text0 for the CR LF text and text1 for the LF
        // text.
        const auto input = dir / ("text" + std::to_string(printed.size()) + ".txt");
        const auto pdf = dir / ("text" + std::to_string(printed.size()) + ".pdf");
        // The file is written as CP932 bytes, and the PDF text is compared in UTF-8.
        testsupport::WriteFile(input, platform::Utf8ToCp932(text));
        const testsupport::ProcessRun run =
            RunVelmTool({"print-text", input.string(), "--pdf", pdf.string(), "--page", "100x60"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string pages = testsupport::PdfText(pdf);
        EXPECT_NE(pages.find("かきくけこ line 39"), std::string::npos) << pages;
        printed.push_back(PageLines(pages));
        // Stdout holds the number of pages printed, and every page must carry exactly one "n/m
        // ページ" line, numbered 1 to the total.
        const int total = std::stoi(run.out);
        ASSERT_GT(total, 2) << "a small page holds few lines";
        ASSERT_EQ(printed.back().size(), static_cast<size_t>(total)) << pages;
        for (int page = 1; page <= total; ++page)
            EXPECT_EQ(printed.back()[page - 1], std::to_string(page) + "/" + std::to_string(total));
    }
    // Both line ends must give the same page count and numbering.
    EXPECT_EQ(printed[0], printed[1]);
}

TEST(VelmToolPrintText, RefusesWhatItCannotPrint) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "text.txt", "text\r\n");
    const std::string pdf = (dir / "out.pdf").string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {"no output named", {"print-text", (dir / "text.txt").string()}, 2},
        {"a page size without a height",
         {"print-text", (dir / "text.txt").string(), "--pdf", pdf, "--page", "100"},
         2},
        {"a missing text file", {"print-text", (dir / "none.txt").string(), "--pdf", pdf}, 1},
        {"an output that cannot be written",
         {"print-text", (dir / "text.txt").string(), "--pdf", (dir / "no/such/folder/out.pdf").string()},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunVelmTool(c.args).exitCode, c.exitCode);
    }
}
