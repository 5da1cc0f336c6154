// The rows a drag inside the program carries: written and read back whole, and data that names no
// list or a row that is no number refused.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/ListRowDrag.h"

namespace {

using store::DecodeListRowDrag;
using store::EncodeListRowDrag;
using store::ListRowDrag;

TEST(ListRowDrag, WrittenRowsReadBackWhole) {
    const ListRowDrag cases[] = {
        {1260, {0, 3, 12}, {"高橋 健 <ken@example.jp>", "a@example.jp,\"B, C\" <b@example.jp>"}},
        {21003, {7}, {}},
        {1260, {}, {}},
    };
    for (const ListRowDrag& drag : cases) {
        const std::optional<ListRowDrag> read = DecodeListRowDrag(EncodeListRowDrag(drag));
        ASSERT_TRUE(read) << EncodeListRowDrag(drag);
        EXPECT_EQ(*read, drag) << EncodeListRowDrag(drag);
    }
    // A recipient keeps to its one line: a line break in it cannot add a key.
    const std::optional<ListRowDrag> read =
        DecodeListRowDrag(EncodeListRowDrag({1260, {1}, {"x@example.jp\r\nlist=21000"}}));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->listId, 1260);
    EXPECT_EQ(read->recipients, std::vector<std::string>{"x@example.jplist=21000"});
}

TEST(ListRowDrag, DataNamingNoListOrABadRowIsRefused) {
    const char* cases[] = {
        "",
        "rows=1,2\n",
        "list=0\nrows=1\n",
        "list=-5\n",
        "list=12x\n",
        "list=1260\nrows=1,,2\n",
        "list=1260\nrows=1,-2\n",
        "list=1260\nrows=a\n",
        "list=99999999999999999999\n",
    };
    for (const char* data : cases)
        EXPECT_FALSE(DecodeListRowDrag(data)) << data;
}

} // namespace
