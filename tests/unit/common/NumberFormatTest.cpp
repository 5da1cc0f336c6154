/*
 * Checks thousands grouping of 64-bit integers and the split of a full name into family and given
 * parts, both through fixed input/output tables.
 */
#include "common/NumberFormat.h"
#include "common/PersonName.h"

#include <gtest/gtest.h>

#include <limits>

using namespace common;

TEST(FormatWithThousands, GroupsEveryThreeDigitsFromTheRight) {
    // The int64 minimum is included because its magnitude has no positive int64, yet it must still
    // print with all its digits grouped.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"}, // the sign stays in front of the first group
        {-123, "-123"},
        {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatWithThousands(value), text) << value;
}

// The split is at the first separator only, so "Anne Marie Smith" keeps "Marie Smith" as the given
// name. Without a separator the whole text is the family name and the given name is empty.
TEST(SplitPersonName, SplitsAtTheFirstBlankOrComma) {
    struct Case {
        const char* full;
        const char* family;
        const char* given;
    };
    const Case cases[] = {
        {"山田 太郎", "山田", "太郎"},
        {"山田　太郎", "山田", "太郎"},      // full-width blank
        {"Yamada,  Taro", "Yamada", "Taro"}, // the blanks after the comma lead no name
        {"山田太郎", "山田太郎", ""},
        {"", "", ""},
        {"Anne Marie Smith", "Anne", "Marie Smith"},
    };
    for (const Case& c : cases) {
        const PersonName name = SplitPersonName(c.full);
        EXPECT_EQ(name.family, c.family) << c.full;
        EXPECT_EQ(name.given, c.given) << c.full;
    }
}
