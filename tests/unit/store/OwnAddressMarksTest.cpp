// Own-address marks: To and Cc each set their bit, addresses compare without case, only accounts
// with a name and the mark option count, and a receive folder whose own account lacks the option
// marks nothing.

#include "store/OwnAddressMarks.h"

#include <gtest/gtest.h>

#include "store/MailState.h"

using namespace store;

namespace {

// Slot 0 has a name and the mark option, so its address counts. Slot 1 has a name but not the
// option, and slot 2 has the option but no name, so the rows expect neither to mark anything. Slot
// 0's address is stored in mixed case so that the lowercase and uppercase recipients below test
// case-blind comparison.
common::AccountTable Accounts() {
    common::AccountTable accounts;
    accounts[0].identName = "home";
    accounts[0].senderAddress = "Me@Example.jp";
    accounts[0].options = common::kAccountMarkOwnAddress;
    accounts[1].identName = "work";
    accounts[1].senderAddress = "me@work.example";
    accounts[2].senderAddress = "ghost@example.jp"; // a free slot
    accounts[2].options = common::kAccountMarkOwnAddress;
    return accounts;
}

// A new header and account table are built on each call, so no flag carries over from one row to
// the next. The result is masked to the two own-address bits, so only those bits are compared.
uint32_t Marks(const std::string& to, const std::string& cc, const ListPane* folder = nullptr) {
    common::CMailHeader header;
    header.toLine = to;
    header.ccLine = cc;
    MarkOwnAddressRecipients(header, Accounts(), folder);
    return header.flags & (kFlagOwnAddressInTo | kFlagOwnAddressInCc);
}

} // namespace

TEST(OwnAddressMarks, RecipientLines) {
    struct Row {
        const char* name;
        std::string to, cc;
        uint32_t expected;
    };
    const Row rows[] = {
        {"in To, other case", "To: 私 <me@example.JP>", "", kFlagOwnAddressInTo},
        {"second of To", "To: a@example.jp, me@example.jp", "", kFlagOwnAddressInTo},
        {"in Cc", "To: a@example.jp", "Cc: me@example.jp", kFlagOwnAddressInCc},
        {"in both", "To: me@example.jp", "Cc: \"Me, again\" <me@example.jp>",
         kFlagOwnAddressInTo | kFlagOwnAddressInCc},
        {"account without the option", "To: me@work.example", "", 0},
        {"free slot", "To: ghost@example.jp", "", 0},
        {"only a part of the address", "To: xme@example.jp", "", 0},
        {"empty lines", "", "", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Marks(row.to, row.cc), row.expected) << row.name;
}

// Here the folder's kind and account decide. A receive folder of slot 0 marks, and one of slot 1
// marks nothing. A user folder marks by slot 0's address, even though its accountIndex is still 1.
TEST(OwnAddressMarks, TheFolderDecides) {
    ListPane folder;
    folder.inUse = true;
    folder.folderKind = kFolderAccountReceive;
    folder.accountIndex = 0;
    EXPECT_EQ(Marks("To: me@example.jp", "", &folder), kFlagOwnAddressInTo);
    folder.accountIndex = 1; // "work" does not ask for marks
    EXPECT_EQ(Marks("To: me@example.jp", "", &folder), 0u);
    folder.folderKind = kFolderUser;
    EXPECT_EQ(Marks("To: me@example.jp", "", &folder), kFlagOwnAddressInTo);
    // Clearing inUse gives 0 for the same user folder that marked To just above.
    folder.inUse = false;
    EXPECT_EQ(Marks("To: me@example.jp", "", &folder), 0u);
}
