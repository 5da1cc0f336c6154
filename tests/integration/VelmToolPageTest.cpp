// velm-tool page, run as a user would run it: the page the content view would load.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace {

// velm-tool page with its standard output and error together.
testsupport::ProcessRun RunPage(const std::string& mail, const std::filesystem::path& outDir) {
    // Joining stderr onto stdout lets each test check messages and printed paths in one string.
    testsupport::ProcessRun run = testsupport::RunVelmTool({"page", mail, outDir.string()});
    run.out += run.err;
    return run;
}

TEST(VelmToolPage, HtmlMailGivesItsPageWithTheSavedImage) {
    testsupport::TempDir dir;
    testsupport::ProcessRun run = RunPage(VELM_FIXTURES "/mail/py-html-cid.eml", dir / "out");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // The page path is all the tool prints; an HTML mail gives Temph0.htm, while a text mail gives
    // Tempn0.htm below.
    EXPECT_EQ(run.out, (dir / "out/Temph0.htm").string() + "\n");
    std::string page = testsupport::ReadFile(dir / "out/Temph0.htm");
    EXPECT_NE(page.find("charset=UTF-8"), std::string::npos);
    EXPECT_NE(page.find("<I>Subject</I></TD><TD>: New logo</TD>"), std::string::npos) << page;
    size_t src = page.find("<img src=\"file://");
    ASSERT_NE(src, std::string::npos) << page;
    size_t start = src + 17;
    std::string image = page.substr(start, page.find('"', start) - start);
    EXPECT_EQ(std::filesystem::path(image).filename(), "logo.png");
    // The src must name an image file actually written to disk, not just a name in the page.
    EXPECT_TRUE(std::filesystem::is_regular_file(image)) << image;
}

TEST(VelmToolPage, TextMailGivesThePageOfATextMail) {
    testsupport::TempDir dir;
    testsupport::ProcessRun run = RunPage(VELM_FIXTURES "/mail/nkf-jis.eml", dir / "out");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(run.out, (dir / "out/Tempn0.htm").string() + "\n");
    std::string page = testsupport::ReadFile(dir / "out/Tempn0.htm");
    EXPECT_NE(page.find("<div>議事録をお送りします。</div>"), std::string::npos) << page;
    EXPECT_NE(page.find("Re: 会議の議事録 (第2回)"), std::string::npos) << page;
}

TEST(VelmToolPage, MissingMailFails) {
    testsupport::TempDir dir;
    testsupport::ProcessRun run = RunPage((dir / "none.eml").string(), dir / "out");
    // A mail that cannot be read exits with 1 and a "cannot read" message.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("cannot read"), std::string::npos);
}

} // namespace
