// The plain text of an HTML body.

#include <gtest/gtest.h>

#include "parser/MailPage.h"

namespace {

// Each call gets a fresh parsed mail for HtmlToText to use.
std::string Text(std::string_view html, bool keepBreaks) {
    common::CParsedMail mail;
    return parser::HtmlToText(html, mail, keepBreaks);
}

// Block tags such as p, br, tr and div become CR LF. Script, style, comment and title content is
// dropped even when it holds '>' or tags. References are decoded, and a '>' outside a tag stays.
TEST(HtmlToText, PlainText) {
    struct Case {
        const char* name;
        const char* html;
        const char* text;
    } cases[] = {
        {"paragraphs and breaks", "<p>one</p><p class=x>two<br>three</p>", "\r\none\r\n\r\ntwo\r\nthree\r\n"},
        {"rows and divs", "<table><tr><td>a</td></tr></table><div>b</div>", "a\r\nb\r\n"},
        {"script with > in its code", "x<script>if (a > b) { c = '<p>'; }</script>y", "xy"},
        {"style", "<style>p > b { color: red }</style>z", "z"},
        {"references", "a&nbsp;b &amp; c &lt;d&gt; &#26085;&#x672C;", "a b & c <d> 日本"},
        {"comment", "a<!-- <p> hidden > still -->b", "ab"},
        {"title", "<head><title>Newsletter</title></head>body", "body"},
        {"stray >", "a > b", "a > b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.html, false), c.text) << c.name;
}

// With keepBreaks, breaks come out as "<br>" instead of CR LF, and references stay encoded.
// Newlines inside and outside pre turn into "<br>", and other tags are dropped with their
// attributes.
TEST(HtmlToText, KeepingBreaks) {
    EXPECT_EQ(Text("<p>a &amp; b</p>", true), "<br>a &amp; b<br>");
    EXPECT_EQ(Text("<pre>x\ny</pre>z\nw", true), "x<br>y<br>z<br>w");
    EXPECT_EQ(Text("<b onclick=x>bold</b><img src=x onerror=y>", true), "bold");
}

} // namespace
