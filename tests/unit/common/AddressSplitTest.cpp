// Splitting an address text into the address and the display name.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AddressSplit.h"

// Outer blanks and quotes leave the display name, but a quoted name holding a comma keeps its
// quotes. An angle inside quotes belongs to the name, and a comment after a bare address becomes
// the name. An unclosed "<" still yields the address up to the end.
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
        {"angle inside the quoted name", "\"Boss <ceo@other.example>\" <taro@example.jp>", "taro@example.jp",
         "Boss <ceo@other.example>"},
        {"address before a quoted name", "<taro@example.jp> \"Taro\"", "taro@example.jp", "Taro"},
        {"nothing", "", "", ""},
    };
    for (const Case& c : cases) {
        // Both outputs start as "old". Each case, the empty text too, therefore proves the call
        // overwrites them.
        std::string address = "old", name = "old";
        common::SplitNameAndAddress(c.text, address, name);
        EXPECT_EQ(address, c.address) << c.name;
        EXPECT_EQ(name, c.display) << c.name;
    }
}

TEST(AddressSplit, PiecesAreCutBetweenCharacters) {
    std::string longName;
    for (int i = 0; i < 200; ++i)
        longName += "名";
    std::string address, name;
    common::SplitNameAndAddress(longName + " <a@example.jp>", address, name);
    EXPECT_EQ(address, "a@example.jp");
    // The name comes back as UTF-8, three bytes per "名", so a size that is a multiple of three
    // shows the cut fell between characters.
    EXPECT_EQ(name.size(), 129u * 3); // 259 Shift-JIS bytes hold 129 double-byte characters
}

TEST(AddressSplit, ListsSplitAtCommaAndSemicolonOutsideQuotes) {
    std::vector<common::AddressListItem> items = common::SplitAddressList(
        "\"Yamada, Taro\" <taro@example.jp>; hanako@example.jp,, 次郎 <jiro@example.jp>,");
    // The empty piece between ",," and the one after the trailing comma yield no items, so five
    // separators give three items.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].address, "taro@example.jp");
    EXPECT_EQ(items[0].name, "\"Yamada, Taro\"");
    EXPECT_EQ(items[1].address, "hanako@example.jp");
    EXPECT_EQ(items[2].name, "次郎");
    std::string address, name;
    // GetAddressListItem counts from zero. An index past the last item returns false and leaves
    // the address empty.
    EXPECT_TRUE(common::GetAddressListItem("a@x.jp,b@x.jp", 1, address, name));
    EXPECT_EQ(address, "b@x.jp");
    EXPECT_FALSE(common::GetAddressListItem("a@x.jp,b@x.jp", 2, address, name));
    EXPECT_TRUE(address.empty());
}
