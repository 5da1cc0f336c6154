/*
 * Covers the text helpers. HtmlToPlainText renders a page as CRLF text: it collapses blanks,
 * breaks at br and block ends, decodes references, hides title, style and script, and keeps pre
 * and textarea lines. TextToHtml escapes text so that HtmlToPlainText brings it back unchanged.
 * The remaining tests check br formatting, quoted-printable encoding, detection of the author meta
 * tag in the head, and the BODY tag built from a style. Table tests share Row, reading its second
 * field as input and its third as the expected output.
 */
#include <gtest/gtest.h>

#include "compose/HtmlText.h"

using namespace compose;

namespace {

struct Row {
    const char* name;
    std::string html;
    std::string text;
};

// Closing div, p, tr and li tags add a line end. A page whose only content is a br yields an empty
// string, and an unterminated tag drops everything after it.
TEST(HtmlToPlainText, Table) {
    const Row rows[] = {
        {"word spaces", "<p>Hello   big\tworld</p>", "Hello big world\r\n"},
        {"quoted body text", "He said \"yes\" <b>\"now\"</b>", "He said \"yes\" \"now\""},
        {"quote inside a tag", "<a title=\"a>b\" href='x'>link</a> end", "link end"},
        {"breaks", "a<br>b<BR/>c<br class=x>d</div>e</P>f</tr>g</li>h",
         "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh"},
        {"source line ends vanish", "<div>one</div>\r\n  <div>\r\ntwo</div>", "one\r\ntwo\r\n"},
        {"no blank at line ends", "a   <br>   b", "a\r\nb"},
        {"named references", "&lt;&gt;&amp;&quot;&nbsp;&nbsp;x&copy;&bogus;", "<>&\"  x\xC2\xA9&bogus;"},
        {"numeric references", "&#65;&#x3042;&#X1F600;&#0;&#x110000;",
         "A\xE3\x81\x82\xF0\x9F\x98\x80\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"hidden elements", "<title>T</title><style>p{x:1}</style><script>if(a<b)x()</script>body<!-- c -->!",
         "body!"},
        {"pre keeps lines", "<pre>\r\n  a  b\r\nc\n</pre>x", "  a  b\r\nc\r\nx"},
        {"textarea keeps lines", "<textarea>l1\r\n<b>l2</b></textarea>", "l1\r\n<b>l2</b>"},
        {"japanese", "<div>日本語の&nbsp;テキスト</div>", "日本語の テキスト\r\n"},
        {"only a break is empty", "<html><body><br></body></html>", ""},
        {"lone less-than", "1 < 2", "1 < 2"},
        {"unterminated tag drops the rest", "ok<a href=\"x", "ok"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(HtmlToPlainText(row.html), row.text) << row.name;
}

// Blanks become &nbsp; and each CRLF or lone LF becomes <br>. That is why the round trip keeps
// double blanks, leading blanks and trailing blanks.
TEST(TextToHtml, EscapesAndComesBack) {
    EXPECT_EQ(TextToHtml("a b\"&<>\r\nc\nd"), "a&nbsp;b&quot;&amp;&lt;&gt;<br>c<br>d");
    const std::string texts[] = {
        "He said \"yes\"  &  <b>not bold</b>\r\n\r\n  indented line ",
        "日本語　全角スペース and \"quotes\"\r\n最後",
        "",
    };
    for (const std::string& text : texts)
        EXPECT_EQ(HtmlToPlainText(TextToHtml(text)), text);
    // The new page wraps the text in a <div>; its end adds one line end.
    const std::string page = BuildNewHtmlPage(BuildBodyTag({}), "x \"y\"");
    EXPECT_EQ(HtmlToPlainText(page), "x \"y\"\r\n");
}

TEST(FormatHtmlLineBreaks, BothModes) {
    // Source mode adds a CRLF after each br of any letter case, including self-closed ones. Page
    // mode removes a CRLF that follows a br and leaves a lone CR or LF alone.
    EXPECT_EQ(FormatHtmlLineBreaks("a<br>b<BR>c<bR/>", LineBreakMode::Source), "a<br>\r\nb<BR>\r\nc<bR/>");
    EXPECT_EQ(FormatHtmlLineBreaks("a<br>\r\nb\rc\n", LineBreakMode::Page), "a<br>b\rc\n");
}

TEST(EncodeQuotedPrintable, Table) {
    // 80 characters force one soft break: 72 'a', then '=' and CRLF, then the remaining 8.
    const std::string long80(80, 'a');
    const Row rows[] = {
        {"plain", "abc", "abc"},
        {"equals and underscore", "a=b_c", "a=3Db=5Fc"},
        {"blank before line end and at the end", "a \r\nb\t", "a=20\r\nb=09"},
        {"inner blank stays", "a b", "a b"},
        {"soft break at 72", long80, std::string(72, 'a') + "=\r\n" + std::string(8, 'a')},
        {"8-bit and lone LF", "\xE3\x81\x82\n", "=E3=81=82=0A"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(EncodeQuotedPrintable(row.html), row.text) << row.name;
    // Escapes are never split and no line exceeds 76 characters.
    std::string mixed;
    // Every third character is '=', which encodes as =3D. Each other character is three UTF-8
    // bytes, which encode as nine escape characters. Line ends therefore fall where a split escape
    // would show.
    for (int i = 0; i < 500; ++i)
        mixed += (i % 3 == 0) ? "=" : "\xE6\x97\xA5";
    const std::string encoded = EncodeQuotedPrintable(mixed);
    std::size_t start = 0;
    for (std::size_t end = encoded.find("\r\n"); end != std::string::npos;
         end = encoded.find("\r\n", start)) {
        EXPECT_LE(end - start, 76u);
        // Fails when a line's last '=' is its second-to-last character, which would mean an escape
        // cut after its first hex digit.
        EXPECT_NE(encoded.substr(start, end - start).find_last_of('=') + 1, end - start - 1);
        start = end + 2;
    }
}

TEST(HasAuthorMetaTag, FindsTheMarkInTheHeadOnly) {
    // A page from BuildNewHtmlPage carries the mark. Tag case and quoting do not matter, but the
    // tag must sit inside head and outside comments, and the name value must match exactly.
    EXPECT_TRUE(HasAuthorMetaTag(BuildNewHtmlPage("<BODY>", "x")));
    EXPECT_TRUE(HasAuthorMetaTag("<html><head><meta content=\"Author\" name=\"Velmarquist\"></head>"));
    EXPECT_FALSE(HasAuthorMetaTag("<html><head></head><body><META content=Author name=\"Velmarquist\">"));
    EXPECT_FALSE(HasAuthorMetaTag("<head><!-- <META content=Author name=\"Velmarquist\"> --></head>"));
    EXPECT_FALSE(HasAuthorMetaTag("<head><meta name=\"Other\" content=Author></head>"));
}

TEST(BuildBodyTag, ValidCssAndColours) {
    BodyStyle style;
    style.pointSize = 12;
    style.defaultFontName = "Noto Sans CJK JP";
    style.background = 0x00336699; // blue 33, green 66, red 99
    style.textColor = 0x000000FF;
    style.weight = "light";
    // "light" maps to the numeric weight 300. Colours are written as #rrggbb from the stored
    // value's low byte up: 0x00336699 gives #996633 and 0xFF gives #ff0000.
    EXPECT_EQ(BuildBodyTag(style),
              "<BODY style=\"font-size: 12pt; font-weight: 300; font-family: 'Noto Sans CJK "
              "JP';\" bgColor=#996633 text=#ff0000>");
    // Quotes, angle brackets and slashes are removed from the font name. The background path
    // becomes a file URL with the blank as %20 and '#' as %23.
    style.fontName = "Evil'\"><script>";
    style.weight = "bold";
    style.backgroundImage = "/home/u/my bg#1.png";
    EXPECT_EQ(BuildBodyTag(style),
              "<BODY style=\"font-size: 12pt; font-weight: bold; font-family: 'Evilscript';\" "
              "bgColor=#996633 text=#ff0000 background=\"file:///home/u/my%20bg%231.png\">");
    // An empty weight gives "normal", and a CSS keyword passes through unchanged.
    EXPECT_EQ(CssFontWeight(""), "normal");
    EXPECT_EQ(CssFontWeight("lighter"), "lighter");
}

} // namespace
