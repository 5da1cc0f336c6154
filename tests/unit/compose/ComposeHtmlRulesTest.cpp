// The HTML side of the compose window without a window: colour commands, font-size steps, the
// body-tag replacement and the work pages.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "compose/ComposeHtmlRules.h"
#include "support/TempDir.h"

namespace {

using namespace compose;

// Text colour commands start at 6400 and background colour commands at 6300. The cases probe the
// first and last command of each range and the commands just outside it (6416, 6310, 6299, 6499),
// which must all give kNone.
TEST(ComposeHtmlRulesTest, ColourCommandsPickTheirTableRow) {
    struct Case {
        int command;
        HtmlColorTarget target;
        const char* hex;
    } const cases[] = {
        {6400, HtmlColorTarget::kText, "000000"},
        {6409, HtmlColorTarget::kText, "ff0000"},
        {6403, HtmlColorTarget::kText, "808000"},
        {6415, HtmlColorTarget::kText, "ffffff"},
        {6416, HtmlColorTarget::kNone, ""},
        {6300, HtmlColorTarget::kBackground, "f5e7fc"},
        {6309, HtmlColorTarget::kBackground, "ffffff"},
        {6310, HtmlColorTarget::kNone, ""},
        {6299, HtmlColorTarget::kNone, ""},
        {6499, HtmlColorTarget::kNone, ""},
    };
    for (const Case& c : cases) {
        const HtmlColorChoice choice = HtmlColorForCommand(c.command);
        EXPECT_EQ(choice.target, c.target) << c.command;
        // A kNone choice carries no colour, so its rgb is not compared.
        if (c.target != HtmlColorTarget::kNone) {
            EXPECT_EQ(HtmlColorText(choice.rgb), c.hex) << c.command;
        }
    }
    // The table sizes match the command ranges above: 6400 to 6415 is sixteen text rows and 6300
    // to 6309 is ten background rows. Row 3 is the row that command 6403 selects.
    EXPECT_EQ(TextColorTable().size(), 16u);
    EXPECT_STREQ(TextColorTable()[3].name, " ｵﾘｰﾌﾞ");
    EXPECT_EQ(BackColorTable().size(), 10u);
}

// Sizes clamp at 7 and at 1, as the last two checks show. With no size in the selection, the step
// starts from 3, so +1 gives 4 and -1 gives 2.
TEST(ComposeHtmlRulesTest, FontSizeStepsFromThreeWhenTheSelectionHasNone) {
    EXPECT_EQ(NextHtmlFontSize(std::nullopt, +1), 4);
    EXPECT_EQ(NextHtmlFontSize(std::nullopt, -1), 2);
    EXPECT_EQ(NextHtmlFontSize(5, +1), 6);
    EXPECT_EQ(NextHtmlFontSize(7, +1), 7);
    EXPECT_EQ(NextHtmlFontSize(1, -1), 1);
}

// Only a body tag that has attributes is replaced, and the whole tag up to its closing bracket is
// swapped out. A > inside a quoted attribute value does not end the tag. A "<body" inside a quoted
// value is left as text. A tag with no closing bracket is replaced through to the end of the
// input.
TEST(ComposeHtmlRulesTest, BodyTagsAreReplacedOutsideQuotedRuns) {
    const char* tag = "<BODY text=#ff0000>";
    struct Case {
        const char* name;
        const char* html;
        const char* expected;
    } const cases[] = {
        {"plain", "<html><BODY bgColor=#ffffff>x</body>", "<html><BODY text=#ff0000>x</body>"},
        {"lower case, attribute with >", "<body style=\"a>b\">x", "<BODY text=#ff0000>x"},
        {"quoted body text is text", "<p title=\"<body x>\">y</p>", "<p title=\"<body x>\">y</p>"},
        {"body without attributes stays", "<body>x", "<body>x"},
        {"bodyx is another tag", "<bodyx a>", "<bodyx a>"},
        {"two body tags", "<body a><body b>", "<BODY text=#ff0000><BODY text=#ff0000>"},
        {"unclosed tag runs to the end", "a<body x", "a<BODY text=#ff0000>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceBodyTags(c.html, tag), c.expected) << c.name;
}

TEST(ComposeHtmlRulesTest, WorkPageCarriesAByteOrderMark) {
    testsupport::TempDir dir;
    const auto file = dir / "HtmlMail.htm";
    // The file must hold the UTF-8 byte order mark EF BB BF followed by the HTML bytes exactly as
    // given.
    ASSERT_TRUE(WriteHtmlWorkPage(file, "<p>日本</p>"));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "\xEF\xBB\xBF<p>日本</p>");
    // Writing into a folder that does not exist must report failure.
    EXPECT_FALSE(WriteHtmlWorkPage(dir / "missing" / "HtmlMail.htm", "x"));
}

} // namespace
