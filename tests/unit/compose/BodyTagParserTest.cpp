// The body-tag reader: each value the tag states is taken in the forms the program and other
// writers use; anything unreadable keeps the value it had.

#include <gtest/gtest.h>

#include "compose/BodyTagParser.h"
#include "compose/LinkAddress.h"

using compose::BodyDefaults;
using compose::ParseBodyTag;

namespace {

// Presets points and fontName so the tests can see which values a tag replaced. Other fields keep
// BodyDefaults' own values, which the tests show as textColor 0, backgroundColor 0xFFFFFF and
// weight "normal".
BodyDefaults Start() {
    BodyDefaults values;
    values.points = 12;
    values.fontName = "Keep";
    return values;
}

TEST(BodyTagParserTest, ReadsEveryValueOfAProgramPage) {
    const std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD>\r\n"
        "<META content=Author name=\"Velmarquist\">\r\n</HEAD>\r\n"
        "<BODY style=\"font-size: 14pt; font-weight: bolder; font-family: 'IPA Gothic';\" "
        "bgColor=#f5e7fc text=#A52A2A background=\"file:///home/u/bg.png\">\r\n<div>x</div></BODY></HTML>";
    BodyDefaults values = Start();
    ParseBodyTag(page, values);
    EXPECT_EQ(values.points, 14);
    EXPECT_EQ(values.weight, "bolder");
    EXPECT_EQ(values.fontName, "IPA Gothic");
    EXPECT_EQ(values.backgroundColor, 0xFCE7F5u); // red f5, green e7, blue fc
    EXPECT_EQ(values.textColor, 0x2A2AA5u);
    EXPECT_EQ(values.backgroundImage, "/home/u/bg.png");
}

TEST(BodyTagParserTest, TagWithoutStyleKeepsTheDefaultsItDoesNotState) {
    BodyDefaults values = Start();
    // Lower-case attribute names are read, and #000080 becomes 0x800000.
    ParseBodyTag("<html><body bgcolor=\"#000080\"><p>text=#ff0000</p></body></html>", values);
    EXPECT_EQ(values.backgroundColor, 0x800000u);
    EXPECT_EQ(values.textColor, 0u); // text after the tag's ">" is not read
    EXPECT_EQ(values.points, 12);
    EXPECT_EQ(values.fontName, "Keep");
    EXPECT_EQ(values.weight, "normal");
}

// Five digits, a colour name, px units, a non-hex digit, a missing number before pt and an empty
// style each leave the old values.
TEST(BodyTagParserTest, UnreadableValuesKeepTheOldOnes) {
    struct Case {
        const char* tag;
    } cases[] = {
        {"<body text=#12345 bgColor=red style=\"font-size: 12px\">"}, // five digits, a name, pixels
        {"<body text=#gg0000 style=\"font-size: pt\">"},
        {"<body style=\"\">"},
    };
    for (const Case& c : cases) {
        BodyDefaults values = Start();
        ParseBodyTag(c.tag, values);
        EXPECT_EQ(values.textColor, 0u) << c.tag;
        EXPECT_EQ(values.backgroundColor, 0xFFFFFFu) << c.tag;
        EXPECT_EQ(values.points, 12) << c.tag;
    }
}

TEST(BodyTagParserTest, FindsTheBodyTagOnlyOutsideQuotesAndOnlyWithAttributes) {
    BodyDefaults values = Start();
    // "<body" inside a quoted value is skipped, and the bare <body> has no attributes, so nothing
    // changes.
    ParseBodyTag("<p title=\"<body text=#ff0000>\">x</p><body>y</body>", values);
    EXPECT_EQ(values.textColor, 0u);
    // The tag name matches in any case, and CRLF separates it from its attributes; values still
    // holds the first call's results.
    ParseBodyTag("<HEAD></HEAD><Body\r\ntext=\"#00ff00\">", values);
    EXPECT_EQ(values.textColor, 0x00FF00u);
}

TEST(BodyTagParserTest, CssFormsOfOtherWriters) {
    BodyDefaults values = Start();
    // Blanks before the colon, quoted weight, unquoted last value in the style attribute.
    ParseBodyTag("<body style=\"font-weight : 'bold'; font-family: Arial\" text=#000001>", values);
    EXPECT_EQ(values.weight, "bold");
    EXPECT_EQ(values.fontName, "Arial");
    EXPECT_EQ(values.textColor, 0x010000u);

    // The browser's own form of a page it hands back: the family in escaped double quotes.
    ParseBodyTag("<body style=\"font-size: 12pt; font-family: &quot;Noto Sans CJK JP&quot;, serif;\">",
                 values);
    EXPECT_EQ(values.fontName, "Noto Sans CJK JP");
    EXPECT_EQ(values.points, 12);
}

TEST(BodyTagParserTest, BackgroundImageForms) {
    struct Case {
        const char* tag;
        const char* image;
    } cases[] = {
        {"<body background=\"file:///C:/img/a b.gif\">", "C:/img/a b.gif"},
        {"<body background=FILE:///tmp/x.png text=#000000>", "/tmp/x.png"},
        {"<body background=\"file:////tmp/y.png\">", "/tmp/y.png"},
        {"<body background=rel/z.gif>", "rel/z.gif"},
        {"<body background=\"file:///tmp/a%20b%25.gif\">", "/tmp/a b%.gif"},
        {"<body background=\"file:///tmp/100%.gif\">", "/tmp/100%.gif"},
    };
    for (const Case& c : cases) {
        BodyDefaults values;
        ParseBodyTag(c.tag, values);
        EXPECT_EQ(values.backgroundImage, c.image) << c.tag;
    }
}

// Mixed case is accepted, and the output is lower-case in the same byte order. A rejected string
// leaves the colour at 7.
TEST(BodyTagParserTest, ColourTextRoundTrip) {
    uint32_t color = 0;
    EXPECT_TRUE(compose::HexToColor("A52a2A", color));
    EXPECT_EQ(compose::ColorToHex(color), "a52a2a");
    color = 7;
    EXPECT_FALSE(compose::HexToColor("a52a2", color));
    EXPECT_FALSE(compose::HexToColor("a52a2z", color));
    EXPECT_EQ(color, 7u);
}

// Script, data and about schemes are refused in any case, even with leading blanks or a tab inside
// the scheme name, and so are empty and blank-only addresses. Web, mail and ftp schemes, relative
// paths, a colon after "/" or "?", and fragments are accepted.
TEST(LinkAddressTest, RefusesScriptAddressesInAnyDisguise) {
    for (const char* bad : {"javascript:alert(1)", "JavaScript:x", " java\tscript:x", "vbscript:x",
                            "data:text/html,<script>", "about:blank", "", "   "})
        EXPECT_FALSE(compose::IsAllowedLinkAddress(bad)) << bad;
    for (const char* good : {"http://example.jp/", "HTTPS://a", "mailto:a@b.jp", "ftp://x", "page.htm",
                             "/abs/path.htm?a=b:c", "#top"})
        EXPECT_TRUE(compose::IsAllowedLinkAddress(good)) << good;
}

} // namespace
