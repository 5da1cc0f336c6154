/*
 * Checks two startup helpers. BuildCommandLine drops the program name, joins the other arguments
 * with blanks and removes every double quote. ColorStyleFromProfile keeps only 1 and 2.
 */
#include "app/CVelmarquistApp.h"

#include <gtest/gtest.h>

TEST(StartupText, CommandLineLosesEveryDoubleQuote) {
    struct Row {
        const char* name;
        QStringList arguments;
        std::string expected;
    };
    const Row rows[] = {
        {"none", {"velmarquist"}, ""},
        {"quoted", {"velmarquist", "\"mailto:a@example.jp\""}, "mailto:a@example.jp"},
        {"inner quote", {"velmarquist", "mailto:\"Taro\"<t@example.jp>"}, "mailto:Taro<t@example.jp>"},
        {"several words", {"velmarquist", "mailto:a@x", "b"}, "mailto:a@x b"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(app::CVelmarquistApp::BuildCommandLine(row.arguments), row.expected) << row.name;
}

TEST(StartupText, ColourStyleKeepsOneAndTwoOnly) {
    EXPECT_EQ(app::ColorStyleFromProfile(1), 1);
    EXPECT_EQ(app::ColorStyleFromProfile(2), 2);
    // Any other value, zero included, falls back to 0.
    EXPECT_EQ(app::ColorStyleFromProfile(3), 0);
    EXPECT_EQ(app::ColorStyleFromProfile(0), 0);
}
