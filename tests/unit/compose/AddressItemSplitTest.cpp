/*
 * Table-driven test that SplitLastAddressItem returns the text after the last comma outside double
 * quotes, with start as that text's byte offset in the input.
 */
#include <gtest/gtest.h>

#include "compose/AddressItemSplit.h"

TEST(SplitLastAddressItem, TakesTheTextAfterTheLastCommaOutsideQuotes) {
    struct Row {
        const char* name;
        const char* text;
        const char* item;
        size_t start;
    };
    const Row rows[] = {
        {"no comma: the whole text", "tan", "tan", 0},
        {"after a complete address", "a@example.jp, ta", " ta", 13},
        {"a comma inside quotes stays in the item", "a@example.jp,\"Sato, T", "\"Sato, T", 13},
        {"a closed quoted name before the next comma", "\"Sato, T\" <t@example.jp>,s", "s", 25},
        {"ends with a comma: nothing typed yet", "a@example.jp,", "", 13},
        {"an empty field", "", "", 0},
        {"a comma in a Japanese name in quotes", "\"佐藤, 太郎\" <t@example.jp>",
         "\"佐藤, 太郎\" <t@example.jp>", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const compose::LastAddressItem split = compose::SplitLastAddressItem(row.text);
        EXPECT_EQ(split.item, row.item);
        EXPECT_EQ(split.start, row.start);
    }
}
