// The page of an HTML mail: where the header table and the attachment links go, how sources
// are resolved, and that nothing active or remote survives.

#include <gtest/gtest.h>

#include <string>

#include "parser/HtmlSanitizer.h"
#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "support/TempDir.h"

namespace {

using parser::BuildHtmlPage;

// Each test gets a fresh temporary folder, header, parsed mail and context. SetUp fills parts 1
// and 2 and leaves parts 0 and 3 at their defaults, so a test can give part 3 a name, saved path
// or content id of its own and have it compete with part 1.
struct PageFixture : ::testing::Test {
    testsupport::TempDir dir;
    common::CMailHeader header;
    common::CParsedMail mail;
    // Both Table() and Page() get this same context, so the table a test expects is built the same
    // way as the one inside the page. Setting displayState here affects every later Page call in
    // that test.
    parser::PageContext context;
    std::string logoPath;
    std::string attachmentPath;

    void SetUp() override {
        header.fromName = "Sender";
        header.fromAddress = "sender@example.jp";
        header.toLine = "To: you@example.jp";
        header.subject = "Hello";
        // mail.header points at the fixture's own header, so changes to header after SetUp
        // (subject, from name, flags) reach the next Page call without being set again.
        mail.header = &header;
        mail.mode = parser::LMF_HTMLPAGE;
        // The attachment folder is the "Attf" folder inside the temporary folder. The file-link
        // test builds its expected URL from this string.
        mail.attachmentFolder = (dir / "Attf").string();
        // There are four parts. Index 0 stays empty and index 3 is filled only by the tests that
        // need it.
        mail.parts.resize(4);
        // part 1: an inline image, its name the full path of the saved image
        logoPath = (dir / "Attf/logo image.png").string();
        testsupport::WriteFile(logoPath, "png");
        mail.parts[1].name = logoPath;
        mail.parts[1].contentId = "logo@example.jp";
        // part 2: an attachment
        attachmentPath = (dir / "Attf/report.pdf").string();
        // 2048 bytes is the size that LinkListHasOneRuleAndALineForEachSavedPartInOrder expects
        // the link list to show as "2 K".
        testsupport::WriteFile(attachmentPath, std::string(2048, 'x'));
        // Part 2 keeps a bare display name and a separate savedPath, with the stored-as-file flag
        // set. The link list takes its URL from savedPath.
        mail.parts[2].name = "report.pdf";
        mail.parts[2].savedPath = attachmentPath;
        mail.parts[2].partFlags = common::SubHeader::kPartStoredAsFile;
    }

    // Table is rebuilt from the current header on each call, so after a test edits the header it
    // still compares against the exact table the page should hold.
    std::string Table() const { return parser::BuildHeaderTableHtml(header, true, context); }
    std::string Page(std::string_view html) { return BuildHtmlPage(html, mail, context); }
};

TEST_F(PageFixture, HeaderTableGoesBehindTheBodyTagUnlessTheModeSaysNo) {
    // The body's unquoted bgcolor comes back quoted. The string searched for is therefore the
    // rewritten body tag followed directly by the table.
    std::string page = Page("<html><body bgcolor=white text=\"#000\"><p>Hi</p></body></html>");
    std::string body = "<body bgcolor=\"white\" text=\"#000\">";
    ASSERT_NE(page.find(body + Table()), std::string::npos) << page;
    // find and rfind give the same position only when the table appears once. The ASSERT above has
    // already shown that it appears at all.
    EXPECT_EQ(page.find(Table()), page.rfind(Table())) << "one table only";

    // With LMF_NOHEADERTABLE added, a missing "Subject" is taken to mean no table anywhere. The
    // later <p> checks that the table is not moved there instead.
    mail.mode = parser::LMF_HTMLPAGE | parser::LMF_NOHEADERTABLE;
    page = Page("<html><body bgcolor=white text=\"#000\"><p>Hi</p><div>x</div></body></html>");
    EXPECT_EQ(page.find("Subject"), std::string::npos) << "no table behind the body, nor before a later <p>";
}

// In a fragment without a body tag, the table goes right before a leading div, table, font or bare
// P. It goes even after text ("x<table>"), and a div gets it even with LMF_NOHEADERTABLE set. A p
// with attributes or a span gets no table. The anchors also show that attributes come back quoted
// with their tag case kept.
TEST_F(PageFixture, HeaderTableOfABodylessFragment) {
    struct Case {
        const char* name;
        const char* html;
        int mode;
        // When before is true, the table must sit directly before anchor. When it is false, the
        // page must hold no table at all.
        bool before;
        const char* anchor;
    } cases[] = {
        {"div", "<div>text</div>", parser::LMF_HTMLPAGE, true, "<div>"},
        {"div without table mode", "<DIV class=a>text</DIV>",
         parser::LMF_HTMLPAGE | parser::LMF_NOHEADERTABLE, true, "<DIV class=\"a\">"},
        {"table", "x<table><tr><td>1</td></tr></table>", parser::LMF_HTMLPAGE, true, "<table>"},
        {"font", "<font color=red>a</font>", parser::LMF_HTMLPAGE, true, "<font color=\"red\">"},
        {"bare p", "<P>a</P>", parser::LMF_HTMLPAGE, true, "<P>"},
        {"p with attributes", "<p class=x>a</p>", parser::LMF_HTMLPAGE, false, ""},
        {"span", "<span>a</span>", parser::LMF_HTMLPAGE, false, ""},
    };
    for (const Case& c : cases) {
        // Each case sets its own mode, so the cases do not depend on their order.
        mail.mode = c.mode;
        std::string page = Page(c.html);
        if (c.before)
            EXPECT_NE(page.find(Table() + c.anchor), std::string::npos) << c.name << "\n" << page;
        else
            EXPECT_EQ(page.find("Subject"), std::string::npos) << c.name << "\n" << page;
    }
}

TEST_F(PageFixture, HeaderValuesAreEscapedInTheTable) {
    // The subject's tag, ampersand and double quotes must all come out as entities. The from name
    // is escaped the same way.
    header.subject = "<img src=x onerror=alert(1)> & \"q\"";
    header.fromName = "<b>Boss</b>";
    std::string page = Page("<body>x</body>");
    EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt; &amp; &quot;q&quot;"), std::string::npos) << page;
    // The escaped name is followed with no space by the sender address in escaped angle brackets.
    EXPECT_NE(page.find("&lt;b&gt;Boss&lt;/b&gt;&lt;sender@example.jp&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<img src=x"), std::string::npos);
}

TEST_F(PageFixture, PageDeclaresUtf8FirstAndKeepsALeadingDoctype) {
    std::string page = Page("<html><head><meta charset=shift_jis></head><body>本文</body></html>");
    // rfind with position 0 only looks for a match that starts at the beginning, so comparing the
    // result with 0 is a starts-with test.
    EXPECT_EQ(page.rfind(std::string(parser::kUtf8Meta), 0), 0u) << page;
    EXPECT_EQ(page.find("shift_jis"), std::string::npos);
    EXPECT_NE(page.find("本文"), std::string::npos);

    // A leading newline and doctype stay in front, and the UTF-8 meta goes directly after the
    // doctype rather than ahead of it.
    page = Page("\n<!DOCTYPE html>\n<html><body>x</body></html>");
    EXPECT_EQ(page.rfind("\n<!DOCTYPE html>" + std::string(parser::kUtf8Meta), 0), 0u) << page;
}

TEST_F(PageFixture, CidSourcesPointAtTheSavedPartFiles) {
    std::string logoUrl = parser::MakeFileUrl(logoPath);
    // The first source matches part 1's content id and becomes its file URL, and the unquoted alt
    // is quoted. The second id matches no part, so it keeps its text but is rewritten with double
    // quotes.
    std::string page = Page("<body><img src=\"cid:logo@example.jp\" alt=logo><img src='cid:other@x'></body>");
    EXPECT_NE(page.find("<img src=\"" + logoUrl + "\" alt=\"logo\">"), std::string::npos) << page;
    EXPECT_NE(logoUrl.find("logo%20image.png"), std::string::npos);
    EXPECT_NE(page.find("<img src=\"cid:other@x\">"), std::string::npos)
        << "an unknown content id keeps its source";

    // An unquoted background in a table cell: quoted, pointed at the image, later attributes kept.
    page = Page("<table><tr><td background=cid:logo@example.jp width=10 class=c>x</td></tr></table>");
    EXPECT_NE(page.find("<td background=\"" + logoUrl + "\" width=\"10\" class=\"c\">"), std::string::npos)
        << page;

    // Percent-escaped content ids (RFC 2392) and a content id that only begins another are told apart.
    mail.parts[3].name = (dir / "Attf/a.png").string();
    mail.parts[3].contentId = "logo";
    page = Page("<img src=\"cid:logo%40example.jp\"><img src=\"cid:logo\">");
    EXPECT_NE(page.find("<img src=\"" + logoUrl + "\"><img src=\"" + parser::MakeFileUrl(mail.parts[3].name) +
                        "\">"),
              std::string::npos)
        << page;
}

TEST_F(PageFixture, WebImagesAreNeverFetched) {
    std::string logoUrl = parser::MakeFileUrl(logoPath);
    // A web address whose last step names a part of the mail shows that part.
    std::string page = Page("<img src=\"http://img.example.com/a/LOGO IMAGE.png?x=1\">");
    EXPECT_NE(page.find("src=\"" + logoUrl + "\""), std::string::npos) << page;
    // Any other remote source becomes an inert image; remote backgrounds go.
    page =
        Page("<img src=\"https://tracker.example.com/t.gif\" width=1>"
             "<table background=\"http://tracker.example.com/bg.png\"><tr><td>x</td></tr></table>"
             "<img src=//tracker.example.com/p.gif><img src=\"ftp://x/y.png\"><img src=file:///etc/passwd>");
    EXPECT_EQ(page.find("tracker"), std::string::npos) << page;
    EXPECT_EQ(page.find("ftp:"), std::string::npos) << page;
    EXPECT_EQ(page.find("/etc/passwd"), std::string::npos) << page;
    // The https image keeps its width, but its source becomes kInertImageSource.
    EXPECT_NE(page.find("<img src=\"" + std::string(parser::kInertImageSource) + "\" width=\"1\">"),
              std::string::npos);
    // The remote background is removed entirely and leaves a bare table tag, not an emptied
    // attribute.
    EXPECT_NE(page.find("<table><tr>"), std::string::npos) << page;
    // Inline data images stay.
    page = Page("<img src=\"data:image/png;base64,iVBORw0KGgo=\">");
    EXPECT_NE(page.find("src=\"data:image/png;base64,iVBORw0KGgo=\""), std::string::npos) << page;
}

TEST_F(PageFixture, WhenSeveralPartsFitTheFirstPartWins) {
    // Part 3 comes after the logo (part 1): "logo" begins both web names below, and its content
    // id matches one source exactly and another only without case.
    const std::string laterPath = (dir / "Attf/later.png").string();
    // Part 3's name "logo" is the start of both web names below. Its URL comes from savedPath,
    // which is never written to disk.
    mail.parts[3].name = "logo";
    mail.parts[3].savedPath = laterPath;
    mail.parts[3].contentId = "LOGO@example.jp";
    const std::string logo = parser::MakeFileUrl(logoPath);
    const std::string later = parser::MakeFileUrl(laterPath);
    struct Case {
        const char* name;
        const char* source;
        std::string file;
    } cases[] = {
        {"both names begin the step", "http://x/a/Logo image.png", logo},
        {"only the shorter name", "http://x/a/logo.gif", later},
        {"exact content id", "cid:LOGO@example.jp", later},
        {"content id without case", "cid:Logo@Example.JP", logo},
    };
    for (const Case& c : cases) {
        std::string page = Page(std::string("<img src=\"") + c.source + "\">");
        EXPECT_NE(page.find("<img src=\"" + c.file + "\">"), std::string::npos) << c.name << "\n" << page;
    }
}

TEST_F(PageFixture, NothingActiveSurvives) {
    struct Case {
        const char* name;
        const char* html;
        const char* mustNotContain;
        const char* mustContain;
    } cases[] = {
        {"script", "<p>a<script>document.title='pwned'</script>b</p>", "pwned", "a"},
        {"script with > in code", "<SCRIPT type=x>if(a>b)x='pwned'</SCRIPT >b", "pwned", "b"},
        {"unclosed script", "a<script>pwned", "pwned", "a"},
        {"svg script", "<svg><script>pwned</script></svg>", "pwned", "<svg>"},
        {"style element", "<style>body{background:url(http://t/)}</style>x", "url(", "x"},
        {"event attribute", "<img src=x onerror=\"document.title='pwned'\">", "onerror", "<img"},
        {"event attribute any case", "<body ONLOAD=pwned()>", "pwned", "<body>"},
        {"event after slash", "<img/onerror=pwned src=x>", "pwned", "<img"},
        {"javascript href", "<a href=\"javascript:pwned()\">x</a>", "pwned", "<a>x</a>"},
        {"javascript href with entities", "<a href=\"jav&#x09;ascript&colon;pwned()\">x</a>", "pwned",
         "<a>x</a>"},
        {"javascript href with blanks", "<a href=\" \njavascript:pwned()\">x</a>", "pwned", "<a>x</a>"},
        {"vbscript href", "<a href='VBScript:pwned'>x</a>", "pwned", "<a>x</a>"},
        {"data html href", "<a href=\"data:text/html,pwned\">x</a>", "pwned", "<a>x</a>"},
        {"javascript in any attribute", "<svg><a xlink:href=\"javascript:pwned()\">x</a></svg>", "pwned",
         "<a>x</a>"},
        {"svg animation", "<svg><a><animate attributeName=href values=\"javascript:pwned()\"/>x</a></svg>",
         "pwned", "x"},
        {"iframe", "<iframe src=\"http://evil/\">pwned</iframe>after", "evil", "after"},
        {"iframe srcdoc", "<iframe srcdoc=\"<script>pwned</script>\"></iframe>", "pwned", ""},
        {"object", "<object data=\"http://evil/x.swf\"><param name=movie value=x>fallback</object>", "evil",
         "fallback"},
        {"embed", "<embed src=\"http://evil/x\">", "evil", ""},
        {"form", "<form action=\"http://evil/\"><input name=q></form>", "evil", "<input name=\"q\">"},
        {"base", "<base href=\"http://evil/\"><a href=\"x\">y</a>", "evil", "<a>y</a>"},
        {"link", "<link rel=stylesheet href=\"http://evil/s.css\">", "evil", ""},
        {"meta refresh", "<meta http-equiv=refresh content=\"0;url=http://evil/\">", "evil", ""},
        {"style attribute url",
         "<div style=\"background:url('http://evil/t.png') no-repeat;color:red\">x</div>", "evil",
         "background:none no-repeat;color:red"},
        {"style attribute escapes", "<div style=\"background:u\\72l(http://evil/)\">x</div>", "evil",
         "<div>"},
        {"style expression", "<div style=\"width:expression(pwned())\">x</div>", "pwned", "<div>"},
        {"style image-set", "<div style=\"background-image:image-set('http://evil/a.png' 1x)\">x</div>",
         "evil", "<div>"},
        {"srcset", "<img srcset=\"http://evil/a.png 1x\" src=cid:logo@example.jp>", "evil",
         "<img src=\"file://"},
        {"video poster", "<video poster=\"http://evil/p.png\"></video>", "evil", "<video>"},
        {"svg image", "<svg><image href=\"http://evil/a.png\"/></svg>", "evil", "<image />"},
        {"ping", "<a href=\"http://ok.example/\" ping=\"http://evil/\">x</a>", "evil", "http://ok.example/"},
        {"quote breaking out of a value", "<img alt='x\" onerror=\"pwned()' src=cid:logo@example.jp>",
         "onerror=\"", "alt=\"x&quot; onerror=&quot;pwned()\""},
        {"comment hiding markup", "<!-- x --><p>a</p><!--><img src=x onerror=pwned>-->", "pwned", "a"},
        {"conditional comment", "<!--[if gte mso 9]><xml><o:x>pwned</o:x></xml><![endif]-->b", "pwned", "b"},
        {"stray less-than", "a < b <3 <<script>pwned</script>", "pwned", "a &lt; b &lt;3 &lt;"},
        {"unterminated tag", "a<img src=x onerror=pwned", "pwned", "a"},
        {"odd tag name", "<a\"b onclick=pwned>x", "pwned", "x"},
    };
    for (const Case& c : cases) {
        std::string page = Page(c.html);
        EXPECT_EQ(page.find(c.mustNotContain), std::string::npos) << c.name << "\n" << page;
        EXPECT_NE(page.find(c.mustContain), std::string::npos) << c.name << "\n" << page;
    }
}

// Found by the fuzz target: a bare address attribute, and a NUL inside a value that would have
// joined "j" and "avascript:" once dropped.
TEST_F(PageFixture, FuzzFindings) {
    // A src with no value is dropped, and the attribute after it is kept and quoted. A background
    // with no value is dropped as well.
    std::string page = Page("<img src load=x><td background>");
    EXPECT_NE(page.find("<img load=\"x\"><td>"), std::string::npos) << page;
    // The explicit length of 35 keeps the embedded NUL and the rest of the string. Without it the
    // literal would end at the NUL.
    page = Page(std::string("<a plink:href=\"j\0avascript:x\">y</a>", 35));
    EXPECT_EQ(page.find("javascript:"), std::string::npos) << page;
    // The NUL comes out as the UTF-8 replacement character (EF BF BD) instead of vanishing, so "j"
    // and "avascript:" stay apart.
    EXPECT_NE(page.find("j\xEF\xBF\xBD"
                        "avascript:x"),
              std::string::npos)
        << page;
}

TEST_F(PageFixture, LinksKeepWebAndMailAddressesAndFileLinksPointIntoTheAttachmentFolder) {
    std::string page = Page("<a href=\"https://example.com/a?b=1&amp;c=2\" target=_blank>w</a>"
                            "<a href=mailto:a@example.jp>m</a><a href=\"#top\">t</a>");
    // The &amp; already in the href is kept as it is and not escaped a second time. The unquoted
    // target is quoted.
    EXPECT_NE(page.find("<a href=\"https://example.com/a?b=1&amp;c=2\" target=\"_blank\">w</a>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"mailto:a@example.jp\">m</a>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"#top\">t</a>"), std::string::npos);

    // A file link is reduced to its last step inside the attachment folder, as with report.pdf.
    // Links whose last step is "..", in slash or backslash form, lose their href and keep only
    // their text.
    page = Page("<a href=\"file:///C:/Users/x/Local%20Settings/report.pdf\">r</a>"
                "<a href=\"file:///tmp/..\">up</a><a href=\"file:\\\\server\\share\\..\">s</a>");
    EXPECT_NE(
        page.find("<a href=\"" + parser::MakeFileUrl(mail.attachmentFolder + "/report.pdf") + "\">r</a>"),
        std::string::npos)
        << page;
    EXPECT_NE(page.find("<a>up</a><a>s</a>"), std::string::npos) << page;
}

TEST_F(PageFixture, TitleIsDroppedAndPrintingGetsThePrintTitle) {
    std::string page = Page("<html><head><title>Mail title</title></head><body>x</body></html>");
    EXPECT_EQ(page.find("Mail title"), std::string::npos);
    // The title tag is checked in upper case too, so no title element of any case stays.
    EXPECT_EQ(page.find("<TITLE>"), std::string::npos);
    // With kHeaderPrinting set, the page holds kPrintTitle, and the mail's own title is still
    // dropped.
    header.flags |= parser::kHeaderPrinting;
    page = Page("<html><head><title>Mail title</title></head><body>x</body></html>");
    EXPECT_NE(page.find(std::string(parser::kPrintTitle)), std::string::npos) << page;
    EXPECT_EQ(page.find("Mail title"), std::string::npos);
}

TEST_F(PageFixture, LinkListGoesBeforeTheFirstBodyEndOrAtTheEnd) {
    // AppendLinkList gives the exact list text the page should contain for this mail.
    std::string list = parser::AppendLinkList(mail);
    std::string page = Page("<html><body>x</body></html>");
    EXPECT_NE(page.find(list + "</body></html>"), std::string::npos) << page;
    page = Page("<html><body>x</body></body></html>");
    // With two body ends, the list appears only once, before the first one.
    EXPECT_EQ(page.find(list), page.rfind(list)) << "listed once";
    page = Page("<div>fragment</div>");
    // The list's last position plus its length equals the page length, so in a fragment the list
    // ends the page.
    EXPECT_EQ(page.size() - page.rfind(list), list.size()) << page;
}

TEST_F(PageFixture, SupersededDisplayGivesNothing) {
    std::atomic<int> state{2};
    // With the shared state at 2, the build answers an empty string. Once it is 1, the same input
    // gives a page.
    context.displayState = &state;
    EXPECT_EQ(Page("<body>x</body>"), "");
    state = 1;
    EXPECT_NE(Page("<body>x</body>"), "");
}

TEST_F(PageFixture, LinkListHasOneRuleAndALineForEachSavedPartInOrder) {
    std::string second = (dir / "Attf/<b>&.txt").string();
    testsupport::WriteFile(second, "abc");
    // Part 3's name is "x.txt", but its line shows the escaped file name of savedPath. Part 1,
    // which has only a name and no saved path, gets no line.
    mail.parts[3].name = "x.txt";
    mail.parts[3].savedPath = second;
    std::string list = parser::AppendLinkList(mail);
    // There is one rule, then a div per part in part order. Each div has an unquoted target, the
    // size in the text after the link, and a CRLF line end.
    EXPECT_EQ(list, "<hr><div><a href=\"" + parser::MakeFileUrl(attachmentPath) +
                        "\" target=blank>report.pdf</a>(2 Kﾊﾞｲﾄ)</div>\r\n"
                        "<div><a href=\"" +
                        parser::MakeFileUrl(second) +
                        "\" target=blank>&lt;b&gt;&amp;.txt</a>(3 ﾊﾞｲﾄ)</div>\r\n");

    // A mail whose parts save nothing gets an empty string, with no rule.
    common::CParsedMail plain;
    plain.parts.resize(2);
    EXPECT_EQ(parser::AppendLinkList(plain), "");
}

TEST(MakeFileUrl, PercentEscapesEverythingButPlainPathCharacters) {
    // Spaces and the UTF-8 bytes of non-ASCII characters become upper-case %XX. Slashes and the
    // dot stay as they are.
    EXPECT_EQ(parser::MakeFileUrl("/tmp/a b/日本.png"), "file:///tmp/a%20b/%E6%97%A5%E6%9C%AC.png");
    EXPECT_EQ(parser::MakeFileUrl("/x/\"'<>#?%&;.txt"), "file:///x/%22%27%3C%3E%23%3F%25%26%3B.txt");
    std::string relative = parser::MakeFileUrl("rel/x.png");
    EXPECT_EQ(relative.rfind("file:///", 0), 0u);
    EXPECT_EQ(relative.substr(relative.size() - 10), "/rel/x.png");
}

} // namespace
