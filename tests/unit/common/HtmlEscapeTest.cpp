/*
 * Tests the HTML escaping helpers. For each row, EscapeHtmlText and AppendEscapedHtml must give
 * the same text, and the appending form must keep what the buffer already holds. HtmlReference
 * gives one character's reference, or an empty string when the character has none.
 */
#include "common/HtmlEscape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeRow {
    const char* name;
    std::string text;
    std::string escaped;
};

TEST(HtmlEscapeTest, MarkupCharactersBecomeReferences) {
    // No reference in the input is recognised, so an existing &amp; is escaped again. The NUL row
    // needs the length constructor, because a plain literal would end at the NUL.
    const EscapeRow rows[] = {
        {"plain", "abc 件名", "abc 件名"},
        {"empty", "", ""},
        {"all_five", "&<>\"'", "&amp;&lt;&gt;&quot;&#39;"},
        {"reference_escaped_again", "&amp;", "&amp;amp;"},
        {"tag", "<b onclick='x'>", "&lt;b onclick=&#39;x&#39;&gt;"},
        {"line_ends_and_nul_stay", std::string("a\r\n\0b", 5), std::string("a\r\n\0b", 5)},
    };
    for (const EscapeRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(common::EscapeHtmlText(row.text), row.escaped);
        // The leading x shows that AppendEscapedHtml writes after the existing text instead of
        // replacing it.
        std::string appended = "x";
        common::AppendEscapedHtml(appended, row.text);
        EXPECT_EQ(appended, "x" + row.escaped);
    }
}

TEST(HtmlEscapeTest, OneCharactersReference) {
    EXPECT_EQ(common::HtmlReference('&'), "&amp;");
    EXPECT_EQ(common::HtmlReference('<'), "&lt;");
    EXPECT_EQ(common::HtmlReference('>'), "&gt;");
    EXPECT_EQ(common::HtmlReference('"'), "&quot;");
    // The apostrophe only matters in single-quoted values, which the writers do not make.
    for (char c : {'\'', 'a', ' ', '\n', '\0', ';', '#'})
        EXPECT_TRUE(common::HtmlReference(c).empty()) << int(c);
}

} // namespace
