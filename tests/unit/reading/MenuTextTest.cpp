/*
 * Tests how menu captions are shortened to a byte limit and how ampersands are escaped so a menu
 * shows them as text rather than as key marks.
 */
#include "reading/MenuText.h"

#include <gtest/gtest.h>

using reading::ShortenMenuText;

TEST(MenuText, CaptionsAreCutBetweenCharactersAndKeptOnOneLine) {
    struct Case {
        const char* name;
        std::string text;
        size_t maxBytes;
        std::string caption;
    };
    // Worked case: "ab件名" at 5 bytes keeps "ab件", four bytes, because 名 would need two more, then
    // adds "..".
    const Case cases[] = {
        {"short text unchanged", "Hello", 70, "Hello"},
        {"exact fit unchanged", "abcde", 5, "abcde"},
        {"ASCII cut", "abcdef", 5, "abcde.."},
        {"a double-byte character is never split", "ab件名", 5, "ab件.."},
        {"half-width kana count one byte", "ｱｲｳｴｵｶ", 5, "ｱｲｳｴｵ.."},
        {"line breaks and tabs become dots", "a\r\nb\tc", 70, "a..b.c"},
        {"empty", "", 70, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenMenuText(c.text, c.maxBytes), c.caption) << c.name;
}

TEST(MenuText, AmpersandsShowInsteadOfMarkingAKey) {
    EXPECT_EQ(reading::EscapeMenuAmpersands("Q&A & more"), "Q&&A && more");
}
