// Plain text to HTML: escaping, blanks, links that cannot break out of their attribute, and the
// preview lines of a text mail.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "parser/LinkMaker.h"
#include "parser/MailPage.h"

namespace {

using parser::EscapeTextForHtml;

TEST(EscapeTextForHtml, EscapesMarkupAndKeepsCharactersWhole) {
    // The second argument turns blanks into &nbsp; and the third makes mail links; both off here.
    EXPECT_EQ(EscapeTextForHtml("a<b>&\"c\"", false, false), "a&lt;b&gt;&amp;&quot;c&quot;");
    // Multibyte UTF-8 characters pass through whole and a newline becomes <br>.
    EXPECT_EQ(EscapeTextForHtml("日本語<テスト>\n次", false, false), "日本語&lt;テスト&gt;<br>次");
    // The embedded NUL is dropped.
    EXPECT_EQ(EscapeTextForHtml(std::string("a\0b", 3), false, false), "ab");
}

// A single blank between words stays a normal space so lines can wrap; a run of blanks and a blank
// at a line's start or end become &nbsp;, every blank of the run included.
TEST(EscapeTextForHtml, BlanksKeepTheirWidthWhileWordsStillWrap) {
    struct Case {
        const char* text;
        const char* html;
    } cases[] = {
        {"a b", "a b"},
        {"a  b", "a&nbsp;&nbsp;b"},
        {" indented", "&nbsp;indented"},
        {"trailing ", "trailing&nbsp;"},
        {"x\n  y", "x<br>&nbsp;&nbsp;y"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeTextForHtml(c.text, true, false), c.html) << c.text;
    // With the blanks flag off, a run of blanks stays as it is.
    EXPECT_EQ(EscapeTextForHtml("a  b", false, false), "a  b");
}

// An http link ends at a blank, non-ASCII text, the full-width blank or a line end, and '&' is
// escaped both in href and in the shown text; a file link keeps blanks and ends at '<' or a tab.
TEST(EscapeTextForHtml, WebAndFileAddressesBecomeLinks) {
    struct Case {
        const char* name;
        const char* text;
        const char* html;
    } cases[] = {
        {"ends at a blank", "see http://example.com/a?b=1&c=2 now",
         "see <A href=\"http://example.com/a?b=1&amp;c=2\" "
         "target=\"blank\">http://example.com/a?b=1&amp;c=2</A> now"},
        {"https, any case", "HTTPS://Example.com/x",
         "<A href=\"HTTPS://Example.com/x\" target=\"blank\">HTTPS://Example.com/x</A>"},
        {"ends at Japanese text", "http://example.com/へ",
         "<A href=\"http://example.com/\" target=\"blank\">http://example.com/</A>へ"},
        {"ends at the full-width blank", "http://example.com/　x",
         "<A href=\"http://example.com/\" target=\"blank\">http://example.com/</A>　x"},
        {"ends at a line end", "http://a.jp/x\nnext",
         "<A href=\"http://a.jp/x\" target=\"blank\">http://a.jp/x</A><br>next"},
        {"a scheme alone is no link", "http:// x", "http:// x"},
        {"file address keeps blanks, ends before < and tab", "file://server/My Docs/a.txt<b>\tx",
         "<A href=\"file://server/My Docs/a.txt\" target=\"blank\">file://server/My "
         "Docs/a.txt</A>&lt;b&gt;\tx"},
        {"backslash file address", "file:\\\\srv\\a b",
         "<A href=\"file:\\\\srv\\a b\" target=\"blank\">file:\\\\srv\\a b</A>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeTextForHtml(c.text, false, false), c.html) << c.name;
}

TEST(EscapeTextForHtml, AnAddressCannotInjectAnAttribute) {
    const char* hostile[] = {
        "http://x/\"onmouseover=\"alert(1)",      "http://x/'onmouseover='alert(1)",
        "http://x/><img src=x onerror=alert(1)>", "file://x/\" onmouseover=\"alert(1)",
        "http://x/&quot;onmouseover=alert(1)",
    };
    for (const char* text : hostile) {
        // Both flags are on so that every kind of link can be made.
        std::string html = EscapeTextForHtml(text, true, true);
        // Every quote of the output belongs to the markup the link maker writes itself.
        size_t quotes = 0;
        for (char c : html)
            quotes += c == '"';
        // Four quotes: the two around the href value and the two around the target value.
        EXPECT_EQ(quotes, 4u) << html;
        EXPECT_EQ(html.find("<img"), std::string::npos) << html;
        EXPECT_EQ(html.find("onmouseover=\""), std::string::npos) << html;
        EXPECT_EQ(html.find("' onmouseover"), std::string::npos) << html;
    }
}

TEST(EscapeTextForHtml, MailAddressesBecomeLinksOnlyWhenAsked) {
    // Only with the third argument set does an address become a mailto link; the comma after it
    // ends the address.
    EXPECT_EQ(EscapeTextForHtml("to taro.y@example.co.jp, thanks", false, true),
              "to <A href=\"mailto:taro.y@example.co.jp\">taro.y@example.co.jp</A>, thanks");
    EXPECT_EQ(EscapeTextForHtml("to taro@example.jp", false, false), "to taro@example.jp");
    // An address with this top-level domain is left as plain text even when links are asked for.
    EXPECT_EQ(EscapeTextForHtml("a@b.invalidtld", false, true), "a@b.invalidtld");
}

TEST(PreviewLines, EachLineBecomesADivQuotedLinesGrey) {
    // CR LF and LF both end a line; an empty line becomes <br>, and a line that starts with '>'
    // gets the grey style.
    std::string html = parser::ConvertTextToHtml("Hello  world\r\n\r\n> quoted <x>\nlast", 0);
    EXPECT_EQ(html, "<div>Hello&nbsp;&nbsp;world</div>\n"
                    "<br>\n"
                    "<div style=\"color : #808080;\">&gt; quoted &lt;x&gt;</div>\n"
                    "<div>last</div>\n");
    EXPECT_EQ(parser::QuotedLineToHtml("", false), "<br>\n");
    // kOptionMailtoLinks in the options word turns on mail links in preview lines.
    EXPECT_EQ(parser::ConvertTextToHtml("mail a@example.jp", common::kOptionMailtoLinks),
              "<div>mail <A href=\"mailto:a@example.jp\">a@example.jp</A></div>\n");
}

TEST(PreviewLines, PreviewFileFollowsTheOptionsAndStopsWhenSuperseded) {
    common::CParsedMail mail;
    parser::PageContext context;
    EXPECT_EQ(parser::BuildPreviewFile("a & b\r\nc", mail, context), "<div>a &amp; b</div>\n<div>c</div>\n");
    // With the shared display state set to 2 the build returns an empty string.
    std::atomic<int> state{2};
    context.displayState = &state;
    EXPECT_EQ(parser::BuildPreviewFile("a\r\nb", mail, context), "");
}

TEST(LinkMaker, TokenReadersStopAtTheirDelimiters) {
    // An address ends at a comma or at a non-ASCII character.
    EXPECT_EQ(parser::ReadAddressToken("a.b@c.jp,next"), "a.b@c.jp");
    EXPECT_EQ(parser::ReadAddressToken("a@b.jpあ"), "a@b.jp");
    // An http URL ends at a blank or a quote; a file URL keeps blanks and ends at a tab.
    EXPECT_EQ(parser::ReadHttpUrl("http://a/b c"), "http://a/b");
    EXPECT_EQ(parser::ReadHttpUrl("http://a/b\"c"), "http://a/b");
    EXPECT_EQ(parser::ReadFileUrl("file://a/b c\td"), "file://a/b c");
    std::string out;
    // A line with no link returns a count of 0 and leaves out empty.
    EXPECT_EQ(parser::MakeLinksInLine("no link", out), 0u);
    EXPECT_EQ(out, "");
}

} // namespace
