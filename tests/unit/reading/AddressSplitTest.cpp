// Splitting an address text into the address and the display name.

#include <gtest/gtest.h>

#include <string>

#include "reading/AddressSplit.h"

TEST(AddressSplit, EveryFormOfAnAddressText) {
    struct Case {
        const char* name;
        const char* text;
        const char* address;
        const char* display;
    } cases[] = {
        {"quoted name and angle", " \"Taro Yamada\" <taro@example.jp>", "taro@example.jp", "Taro Yamada"},
        {"quoted name with comma", "\"Yamada, Taro\" <taro@example.jp>", "taro@example.jp",
         "\"Yamada, Taro\""},
        {"name and angle", " 山田 太郎 <taro@example.jp>", "taro@example.jp", "山田 太郎"},
        {"angle only", "<taro@example.jp>", "taro@example.jp", ""},
        {"angle after blank", " <taro@example.jp>", "taro@example.jp", ""},
        {"quote, no angle", "\"Taro\" taro@example.jp", "taro@example.jp", "Taro"},
        {"bare", " taro@example.jp", "taro@example.jp", ""},
        {"bare with comment", "taro@example.jp (Taro)", "taro@example.jp", "(Taro)"},
        {"angle without close", "Taro <taro@example.jp", "taro@example.jp", "Taro"},
        {"nothing", "", "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start as "old", so each case also shows that they are overwritten, even for
        // empty text.
        std::string address = "old", name = "old";
        reading::SplitNameAndAddress(c.text, address, name);
        EXPECT_EQ(address, c.address) << c.name;
        EXPECT_EQ(name, c.display) << c.name;
    }
}

TEST(AddressSplit, PiecesAreCutBetweenCharacters) {
    // 200 characters of 3 UTF-8 bytes each make a 600-byte name.
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "名";
    std::string address, name;
    // The name is too long and is shortened. The cut falls between characters, so the result is
    // whole 3-byte characters.
    reading::SplitNameAndAddress(longName + " <a@example.jp>", address, name);
    EXPECT_EQ(address, "a@example.jp");
    EXPECT_EQ(name.size(), 129u * 3); // 259 Shift-JIS bytes hold 129 double-byte characters
}
