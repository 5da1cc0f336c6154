/*
 * Runs SanitizeHtmlForEditing over a table of pages with their exact expected output. The first
 * row shows that an ordinary page passes byte for byte. The other rows show what is removed:
 * script, frame and plug-in elements, comments, event attributes and script-scheme link targets.
 * They also show how tag boundaries are read: a quoted '>', slashes between attributes, and raw
 * text inside noscript, style and textarea. Each row's name is printed with a failing comparison.
 */
#include <gtest/gtest.h>

#include "compose/HtmlSanitize.h"

using compose::SanitizeHtmlForEditing;

namespace {

// One case: a label for failure messages, the input page, and the exact sanitized result.
struct Row {
    const char* name;
    std::string page;
    std::string clean;
};

TEST(SanitizeHtmlForEditing, Table) {
    // In the slash row, src=x/onerror=alert(1) is one unquoted value, so the first img keeps it
    // whole. In the second img, onerror is a separate attribute and goes.
    const Row rows[] = {
        {"plain page unchanged",
         "<!DOCTYPE html><HTML><HEAD><META content=Author name=\"Velmarquist\">\r\n</HEAD>"
         "<BODY style=\"font-size: 10pt\" bgColor=#ffffff><div>日本語&nbsp;<img "
         "src=\"cid:x@y\"></div></BODY></HTML>",
         "<!DOCTYPE html><HTML><HEAD><META content=Author name=\"Velmarquist\">\r\n</HEAD>"
         "<BODY style=\"font-size: 10pt\" bgColor=#ffffff><div>日本語&nbsp;<img "
         "src=\"cid:x@y\"></div></BODY></HTML>"},
        {"script elements",
         "a<script>if (x < y) { document.write('</p>') }</script>b<SCRIPT src=x.js></SCRIPT >c", "abc"},
        {"unclosed script drops the rest", "a<script>alert(1)", "a"},
        {"event attributes", "<body onload=\"x()\" bgcolor=red><img src=a.png ONERROR=alert(1) alt='ok'/>",
         "<body bgcolor=red><img src=a.png alt='ok' />"},
        {"slashes as the browser reads them", "<img/src=x/onerror=alert(1)><img/src=x onerror=alert(1)>",
         "<img/src=x/onerror=alert(1)><img src=x>"},
        {"script links",
         "<a href=\"javascript:alert(1)\">x</a><a href=' JaVa&#x53;cript&colon;x'>y</a>"
         "<a href=\"java\tscript:x\">z</a><form action=vbscript:x></form><a href=\"https://ok\">w</a>",
         "<a>x</a><a href=' JaVa&#x53;cript&colon;x'>y</a><a>z</a><form></form><a href=\"https://ok\">w</a>"},
        {"frames and plug-ins",
         "<iframe src=\"https://x\"><p>in</p></iframe>1<object data=x><object>o</object>"
         "fallback</object>2<embed src=x.swf>3<applet code=x></applet>4",
         "1234"},
        {"comments", "a<!-- <script>x</script> -->b<!--->c<!-- x --!>d", "abcd"},
        {"noscript cannot hide a tag", "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\">",
         "<img src=x>\">"},
        {"style text cannot hide a tag",
         "<style>p{}</style><svg><style><img src=x onerror=alert(1)></style></svg>",
         "<style>p{}</style><svg><style>img src=x onerror=alert(1)></style></svg>"},
        {"textarea text escaped", "<textarea><b>x</b></textarea>", "<textarea>&lt;b>x&lt;/b></textarea>"},
        {"quoted greater-than stays in its tag", "<a title=\"x>y\" onclick=z>t</a>",
         "<a title=\"x>y\">t</a>"},
        {"lone less-than is text", "1 < 2 <3", "1 < 2 <3"},
    };
    // EXPECT_EQ does not stop the loop, so every row is checked even after a failure.
    for (const Row& row : rows)
        EXPECT_EQ(SanitizeHtmlForEditing(row.page), row.clean) << row.name;
}

} // namespace
