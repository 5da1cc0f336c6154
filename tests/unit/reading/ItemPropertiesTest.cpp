/*
 * Tests the item property texts. ItemKindText maps a list id, flag bits and file name to a kind
 * label, and MailDetails builds label/value rows for a mail. BuildSenderEntry turns a sender into
 * a new address-book entry, and AccountSlotOfMailFile finds which account slot a mail file belongs
 * to.
 */
#include "reading/ItemProperties.h"
#include "addressbook/SenderEntry.h"

#include <gtest/gtest.h>

using namespace reading;

TEST(ItemProperties, TheKindTextNamesTheListAndWhereADeletedItemCameFrom) {
    struct Case {
        int listId;
        uint32_t flags;
        const char* file;
        const char* kind;
    };
    // List ids 21000 and 21049 both read as the receive list. For id 1033, the file's first letter
    // tells drafts from templates. For the trash id 1030, a flag bit names the folder the item was
    // deleted from, and for 1260 the extension tells the list from the group list. Unknown ids
    // give an empty text.
    const Case cases[] = {
        {21000, 0, "a_00000000.eml", "受信リスト内のメール"},
        {21049, 0, "a_00000000.eml", "受信リスト内のメール"},
        {41000, 0, "a_00000000.eml", "バックアップ内のメール"},
        {1031, 0, "a_00000000.eml", "迷惑メール"},
        {1038, 0, "a000000.txt", "送信保留メール"},
        {1034, 0, "R000000.txt", "送信済みメール"},
        {1033, 0, "N000000.txt", "下書きメール"},
        {1033, 0, "L000000.txt", "定型メール"},
        {1030, 0, "a_00000000.eml", "ごみ箱内のアイテム"},
        {1030, 0x10000, "N000000.txt", "ごみ箱内のアイテム(下書きフォルダから削除された)"},
        {1030, 0x400000, "R000000.txt", "ごみ箱内のアイテム(送信済みフォルダから削除された)"},
        {1030, 0x20000, "a000000.txt", "ごみ箱内のアイテム(未送信フォルダから削除された)"},
        {1260, 0, "V00000001.vcf", "宛先リスト内のアイテム(宛先リスト)"},
        {1260, 0, "friends.txt", "宛先リスト内のアイテム(グループリスト)"},
        {1074, 0, "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reading::ItemKindText(c.listId, c.flags, c.file), c.kind) << c.listId << " " << c.file;
}

TEST(ItemProperties, MailDetailsShowTheSizeWithSeparatorsAndOnlyTheStatesThatAreSet) {
    common::CMailHeader header;
    header.subject = "件名";
    header.fromName = "山田";
    header.fromAddress = "y@example.jp";
    // With both state arguments zero there are four rows. The sender row joins name and address,
    // and the size row adds thousands separators.
    auto details = reading::MailDetails(header, 0, 0, 1234567);
    ASSERT_EQ(details.size(), 4u);
    EXPECT_EQ(details[1].second, "山田 <y@example.jp>");
    EXPECT_EQ(details[3].second, "1,234,567 バイト");
    // Each nonzero state argument adds one row.
    details = reading::MailDetails(header, 1, 1, 5);
    ASSERT_EQ(details.size(), 6u);
    EXPECT_EQ(details[4].second, "→");
    EXPECT_EQ(details[5].second, "★");
}

TEST(SenderEntry, TheNameIsSplitAndTheAccountIsFoundByTheMailsFolder) {
    // The display name is split at the space into its two parts, and the account name goes last.
    EXPECT_EQ(
        addressbook::BuildSenderEntry("山田 太郎", "t@example.jp", "work"),
        (addressbook::NewAddressEntry{"t@example.jp", "山田 太郎", "山田 太郎", "山田", "太郎", "work"}));

    common::AccountTable accounts;
    accounts[0].identName = "home";
    accounts[2].identName = "work";
    accounts[3].identName = "outside";
    accounts[3].receiveFolder = "/mnt/data/Inbox";
    // Under the mail root, the folder's name is matched to an account's identName. A path inside
    // an explicit receive folder maps to that account. An unknown folder name falls back to slot
    // 0.
    EXPECT_EQ(addressbook::AccountSlotOfMailFile(accounts, "/d/Mail/Recv/work/a_00000000.eml"), 2);
    EXPECT_EQ(addressbook::AccountSlotOfMailFile(accounts, "/mnt/data/Inbox/a_00000000.eml"), 3);
    EXPECT_EQ(addressbook::AccountSlotOfMailFile(accounts, "/d/Mail/Recv/outside/a_00000000.eml"), 3)
        << "failing its receive folder, the account of the folder's name";
    EXPECT_EQ(addressbook::AccountSlotOfMailFile(accounts, "/d/Mail/Recv/Archive/a_00000000.eml"), 0);
}
