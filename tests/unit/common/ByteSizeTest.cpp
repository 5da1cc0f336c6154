/*
 * Checks FormatByteSize, whose fractions are cut, not rounded. For example, 1535 bytes, about
 * 1.499 KB, show as "1.4 KB". Negative sizes print as zero bytes.
 */
#include "common/ByteSize.h"

#include <gtest/gtest.h>

TEST(ByteSize, EachUnitCutsItsFraction) {
    struct Case {
        int64_t size;
        const char* text;
    };
    for (const Case& c : {Case{0, "0 ﾊﾞｲﾄ"}, Case{1023, "1023 ﾊﾞｲﾄ"}, Case{1024, "1.0 KB"},
                          Case{1535, "1.4 KB"}, Case{2097151, "1.99 MB"}, Case{1610612736, "1.50 GB"},
                          // Folder totals past what 32 bits hold.
                          Case{5LL * 0x40000000 + 0x20000000, "5.50 GB"}, Case{-5, "0 ﾊﾞｲﾄ"}})
        EXPECT_EQ(common::FormatByteSize(c.size), c.text) << c.size;
}
