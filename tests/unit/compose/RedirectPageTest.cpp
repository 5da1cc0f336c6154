// The page of a redirected mail: an HTML mail's page goes into the HTML work page, a text mail's
// text into a text page; a mail that cannot be read gives no page.

#include <gtest/gtest.h>

#include "compose/RedirectPage.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Writes the given mail under Resv and puts the HTML work page, the work folder and the parts
// folder in the same temporary tree, so every file the render makes can be checked inside one
// folder.
compose::RedirectPageRequest Request(const testsupport::TempDir& dir, const std::string& mail) {
    compose::RedirectPageRequest request;
    request.mailPath = (dir / "Resv/copy.eml").string();
    WriteFile(request.mailPath, mail);
    request.htmlPage = dir / "Temp/Temph3.htm";
    request.workFolder = dir / "Temp";
    request.partsFolder = dir / "own/page";
    request.pageCounter = 6;
    return request;
}

// For an HTML mail the page returned is exactly the requested htmlPage path; the paragraph text
// must survive while the script element must not.
TEST(RedirectPageTest, HtmlMailGoesIntoTheHtmlWorkPageWithoutItsScript) {
    testsupport::TempDir dir;
    const auto page = compose::RenderRedirectPage(
        Request(dir, "From: a@example.jp\r\nSubject: h\r\nMIME-Version: 1.0\r\n"
                     "Content-Type: text/html; charset=us-ascii\r\n\r\n"
                     "<html><body><script>x()</script><p>html words</p></body></html>\r\n"));
    EXPECT_EQ(page, dir / "Temp/Temph3.htm");
    const std::string html = ReadFile(page);
    EXPECT_NE(html.find("html words"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

// A text page may take any name, so only its folder is checked; the angle brackets of the text
// come out as entities.
TEST(RedirectPageTest, TextMailGoesIntoATextPageAndAnUnreadableMailIntoNone) {
    testsupport::TempDir dir;
    const auto page = compose::RenderRedirectPage(
        Request(dir, "From: a@example.jp\r\nSubject: t\r\n\r\nplain <words>\r\n"));
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.parent_path(), dir / "Temp");
    EXPECT_NE(ReadFile(page).find("plain &lt;words&gt;"), std::string::npos);

    // The mail file is still written, but mailPath is pointed at a file never made, so the empty
    // result comes from the unreadable path alone.
    compose::RedirectPageRequest missing = Request(dir, "x");
    missing.mailPath = (dir / "gone.eml").string();
    EXPECT_TRUE(compose::RenderRedirectPage(missing).empty());
}

} // namespace
