// The address book as a whole: imports of vCard and contact files, the old address file's
// conversion, name forms and completion.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/AddressBookCompletion.h"
#include "addressbook/AddressBookContacts.h"
#include "addressbook/AddressBookImport.h"
#include "addressbook/AddressBookLegacy.h"
#include "addressbook/AddressEntryNames.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/ImportedFieldLimit.h"
#include "addressbook/VCardFile.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::CAddressEntry;
using addressbook::GroupMember;
using testsupport::FileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// The first value is the send account an entry gets when its source names none (it shows up as
// "main" in the tests below), and the second is the date text a reset entry starts with.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

// Two cards with three usable addresses between them make a group list: the empty EMAIL line is
// dropped, the text after ';' in an address is cut, and each member takes the family part of its
// card's N as its name.
TEST(AddressBookImport, ACardFileWithSeveralAddressesBecomesAGroupList) {
    TempDir dir;
    const fs::path book = dir / "Group";
    fs::create_directories(book);
    // A file of that name already in the book makes the import pick friends_0.txt instead.
    WriteFile(book / "friends.txt", "0 0 -1 0 x\r\n");
    WriteFile(dir / "friends.vcf",
              "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Doe;John\r\nEMAIL;INTERNET:j1@x.jp\r\nEMAIL;HOME:j2@x.jp;x\r\n"
              "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nN:山田;太郎;;;\r\nEMAIL:t@x.jp\r\nEMAIL:\r\nEND:"
              "VCARD\r\n");
    // The last argument is the send account stored in a new group list; a single entry keeps the
    // default account instead, as the next test shows.
    const addressbook::VCardImportResult result =
        addressbook::ImportVCardFile(book, dir / "friends.vcf", kDefaults, "smtp.x.jp");
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(result.isGroup);
    EXPECT_EQ(fs::path(result.item.path).filename(), "friends_0.txt");
    CAddressEntry group;
    group.path = result.item.path;
    ASSERT_TRUE(addressbook::ReadGroupList(group, kDefaults));
    EXPECT_EQ(group.members, (std::vector<GroupMember>{
                                 {"", "j1@x.jp", "Doe"}, {"", "j2@x.jp", "Doe"}, {"", "t@x.jp", "山田"}}));
    // Read back from the written file, the new group has mark -1, a use counter of 0 and the
    // account passed to the import.
    EXPECT_EQ(group.mark, -1);
    EXPECT_EQ(group.useCounter, 0);
    EXPECT_EQ(group.sendAccount, "smtp.x.jp");
}

// A card with one address is written as one of our own vCard items rather than a group list: FN
// becomes the display name, and the TYPE parameter does not end up in the address.
TEST(AddressBookImport, ACardWithOneAddressBecomesAnEntryOfOurs) {
    TempDir dir;
    WriteFile(dir / "one.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Jane Doe\r\nN:Doe;Jane;;;\r\n"
                               "EMAIL;TYPE=home:jane@x.org\r\nEND:VCARD\r\n");
    const addressbook::VCardImportResult result =
        addressbook::ImportVCardFile(dir.path(), dir / "one.vcf", kDefaults, "smtp");
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.isGroup);
    // In an empty book the first number, zero, names the file.
    EXPECT_EQ(fs::path(result.item.path).filename(), "V00000000.vcf");
    CAddressEntry entry;
    entry.path = result.item.path;
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, kDefaults));
    EXPECT_FALSE(entry.foreign);
    EXPECT_EQ(entry.displayName, "Jane Doe");
    EXPECT_EQ(entry.address, "jane@x.org");
    EXPECT_EQ(entry.sendAccount, "main");
}

// FN and NOTE are each well past their limits only once unfolded, so the limit must be applied
// after the lines are joined. Each cut field adds one to cutFields.
TEST(AddressBookImport, CardFieldsPastTheLimitAreCut) {
    // Each line is short; a value folded over many lines is not.
    std::string folded = std::string(400, 'x');
    // 1 starting piece plus 250 continuation lines gives 251 pieces of 400 bytes each.
    for (int i = 0; i < 250; ++i)
        folded += "\r\n " + std::string(400, 'x');
    // 251 * 400 = 100400 bytes once each "\r\n " fold is removed.
    const std::size_t unfolded = 251 * 400;
    TempDir dir;
    WriteFile(dir / "one.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + folded + "\r\nN:Doe;Jane;;;\r\nNOTE:" +
                                   folded + "\r\nEMAIL:jane@x.org\r\nEND:VCARD\r\n");
    addressbook::VCardImportResult result =
        addressbook::ImportVCardFile(dir.path(), dir / "one.vcf", kDefaults, "smtp");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.cutFields, 2);
    CAddressEntry entry;
    entry.path = result.item.path;
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, kDefaults));
    EXPECT_EQ(entry.displayName, std::string(addressbook::kMaxImportedFieldBytes, 'x'));
    EXPECT_EQ(entry.note.size(), addressbook::kMaxImportedNoteBytes);
    EXPECT_EQ(entry.address, "jane@x.org");
    // 100400 / 4 = 25100 bytes, so the file holds the cut texts and not the unfolded ones.
    EXPECT_LT(fs::file_size(entry.path), unfolded / 4);

    // The members of a group list too.
    WriteFile(dir / "many.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + folded +
                                    "\r\nEMAIL:a@x.jp\r\nEMAIL:b@x.jp\r\nEND:VCARD\r\n");
    // With two addresses the card becomes a group list, and the one long N is cut for each member
    // it names, which gives a count of 2.
    result = addressbook::ImportVCardFile(dir.path(), dir / "many.vcf", kDefaults, "smtp");
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(result.isGroup);
    EXPECT_EQ(result.cutFields, 2);
    EXPECT_EQ(result.item.members.at(1).recipientName.size(), addressbook::kMaxImportedFieldBytes);
}

// 101 addresses a0..a100 go in and 99 come out; the last address of the card, a100, is among those
// kept. The card has no VERSION line, and it is read all the same.
TEST(AddressBookImport, ACardKeepsAtMost99Addresses) {
    std::string card = "BEGIN:VCARD\r\nN:Many\r\n";
    for (int i = 0; i < 101; ++i)
        card += "EMAIL:a" + std::to_string(i) + "@x.jp\r\n";
    card += "END:VCARD\r\n";
    const std::vector<GroupMember> members = addressbook::ReadMultiVCard(card);
    ASSERT_EQ(members.size(), 99u);
    EXPECT_EQ(members.back().address, "a100@x.jp");
}

// The index picks the n-th EmailAddress element and returns its Address child with &amp; decoded.
// An index past the end gives an empty text. An element without an Address child gives its own
// text.
TEST(AddressBookContacts, ReadsAddressesFromContactFiles) {
    const std::string collection =
        "<c:contact><c:EmailAddressCollection><c:EmailAddress c:ElementID=\"1\"><c:Type>x</c:Type>"
        "<c:Address>a&amp;b@x.jp</c:Address></c:EmailAddress><c:EmailAddress><c:Address>c@x.jp</c:Address>"
        "</c:EmailAddress></c:EmailAddressCollection></c:contact>";
    EXPECT_EQ(addressbook::GetContactEmailAddress(collection, 0), "a&b@x.jp");
    EXPECT_EQ(addressbook::GetContactEmailAddress(collection, 1), "c@x.jp");
    EXPECT_EQ(addressbook::GetContactEmailAddress(collection, 2), "");
    EXPECT_EQ(addressbook::GetContactEmailAddress("<c:EmailAddress>plain@x.jp</c:EmailAddress>", 0),
              "plain@x.jp");

    TempDir dir;
    // Only .contact files are listed, so notes.txt is left out even though it holds the same text.
    // Empty.contact still counts as a card but adds no member.
    WriteFile(dir / "in" / "Taro.contact", collection);
    WriteFile(dir / "in" / "Empty.contact", "<c:contact/>");
    WriteFile(dir / "in" / "notes.txt", collection);
    const std::vector<addressbook::ContactCard> cards =
        addressbook::ReadContactFiles(addressbook::ListContactFiles(dir / "in"));
    ASSERT_EQ(cards.size(), 2u);
    CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.mark = 2;
    group.useCounter = 7;
    // Each member is named after the stem of its contact file. The header line starts with the
    // group's mark and use counter and ends with the default account, and the whole file is
    // written in CP932.
    ASSERT_TRUE(addressbook::WriteContactsGroupList(dir.path(), cards, group));
    EXPECT_EQ(fs::path(group.path).filename(), "WidowsMail アドレス帳.txt");
    EXPECT_EQ(ReadFile(group.path),
              platform::Utf8ToCp932("2 7 2 0 main\r\n\ta&b@x.jp\tTaro\r\n\tc@x.jp\tTaro\r\n"));
}

TEST(AddressBookLegacy, ConvertsTheOldAddressFileOnce) {
    TempDir dir;
    const fs::path book = dir / "Mail" / "Group";
    fs::create_directories(book);
    CAddressEntry existing;
    addressbook::ResetAddressEntry(existing, kDefaults);
    existing.address = "dup@x.jp";
    existing.mark = 1;
    existing.sendAccount = "acc";
    existing.state = addressbook::kEntryStateNew;
    ASSERT_EQ(addressbook::WriteVCardItem(existing, book), addressbook::VCardWriteResult::Written);
    WriteFile(dir / "meibo.txt",
              platform::Utf8ToCp932("★\tdup@x.jp\tDup\t\tacc\t1\r\n"
                                    "no tab line\r\n"
                                    "▲\t new@x.jp \t山田 太郎\t10:00 03/04/2020\tacc\t 7\r\n"
                                    "\tdoe@x.jp\tDoe, John\r\n"
                                    "\tbare@x.jp\r\n"));
    const addressbook::LegacyMeiboResult result =
        addressbook::ConvertLegacyMeibo(dir.path(), book, kDefaults);
    // On success meibo.txt is renamed to meibo.sav, which is what stops a second conversion.
    EXPECT_TRUE(result.found);
    EXPECT_EQ(result.converted, 3);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.message, "");
    EXPECT_FALSE(fs::exists(dir / "meibo.txt"));
    EXPECT_TRUE(fs::exists(dir / "meibo.sav"));

    CAddressEntry entry;
    // The converted items are numbered after the existing V00000000, in the order of the lines.
    entry.path = (book / "V00000001.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, kDefaults));
    // From the ▲ line: mark 2, the address with its spaces trimmed, the name split at its space
    // into family and given name, the date as given, and " 7" read as 7.
    EXPECT_EQ(entry.mark, 2);
    EXPECT_EQ(entry.address, "new@x.jp");
    EXPECT_EQ(entry.displayName, "山田 太郎");
    EXPECT_EQ(entry.familyName, "山田");
    EXPECT_EQ(entry.givenName, "太郎");
    EXPECT_EQ(entry.recipientName, "山田 太郎");
    EXPECT_EQ(entry.date, "10:00 03/04/2020");
    EXPECT_EQ(entry.useCounter, 7);
    entry.path = (book / "V00000002.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, kDefaults));
    // A name with a comma is quoted as the recipient. With no account column, the default account
    // is used.
    EXPECT_EQ(entry.recipientName, "\"Doe, John\"");
    EXPECT_EQ(entry.sendAccount, "main");
    entry.path = (book / "V00000003.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, kDefaults));
    // A line with only an address uses the address as its display name.
    EXPECT_EQ(entry.displayName, "bare@x.jp");

    // Run again (the file back, as after a failed rename): nothing is doubled.
    fs::rename(dir / "meibo.sav", dir / "meibo.txt");
    // Every address now has its own entry, so all four data lines are skipped. The book keeps its
    // 4 files.
    const addressbook::LegacyMeiboResult again = addressbook::ConvertLegacyMeibo(dir.path(), book, kDefaults);
    EXPECT_EQ(again.converted, 0);
    EXPECT_EQ(again.skipped, 4);
    EXPECT_EQ(FileNamesIn(book).size(), 4u);
    // Once the file has been renamed to .sav again, nothing is found.
    EXPECT_FALSE(addressbook::ConvertLegacyMeibo(dir.path(), book, kDefaults).found);
}

// Quoting adds quotes only for a comma or angle brackets and leaves an already quoted name alone.
// Swapping splits at a space (a full-width one is kept as the separator), at ", " or at '.', and
// leaves names with '@', brackets or no separator unchanged. Quotes are not removed before the
// swap.
TEST(AddressEntryNames, QuotesAndSwapsNames) {
    const struct {
        const char* in;
        const char* quoted;
        const char* swapped;
    } cases[] = {
        {"Yamada Taro", "Yamada Taro", "Taro Yamada"},
        {"Doe, John", "\"Doe, John\"", "John Doe"},
        {"\"Doe, John\"", "\"Doe, John\"", "John\" \"Doe"},
        {"山田　太郎", "山田　太郎", "太郎　山田"},
        {"a<b>", "\"a<b>\"", "a<b>"},
        {"J.Doe", "J.Doe", "Doe J"},
        {"x@y.jp", "x@y.jp", "x@y.jp"},
        {"Single", "Single", "Single"},
        {"", "", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(addressbook::QuoteDisplayName(row.in), row.quoted) << row.in;
        EXPECT_EQ(addressbook::SwapNameOrder(row.in), row.swapped) << row.in;
    }
}

// "taro" matches case-insensitively. Matches on the address come first (rows 0 and 2), then
// matches on the name only (row 1), then groups (row 3). Row 0 matches on both and appears once.
// Names with a comma are quoted, and groups get the グループリスト prefix.
TEST(AddressBookCompletion, ListsAddressesThenNamesThenGroups) {
    const std::vector<addressbook::AddressCompletionRow> rows = {
        {false, "taro@x.jp", "Taro", {}, {}},
        {false, "hanako@x.jp", "taro's wife", {}, {}},
        {false, "TARO2@x.jp", "Doe, Taro", {}, {}},
        {true, {}, {}, "Taro friends", {}},
        {false, "bob@x.jp", "", {}, {}},
    };
    std::vector<std::string> texts;
    std::vector<size_t> matched;
    for (const addressbook::AddressCompletion& candidate : addressbook::GetAddressCompletions(rows, "taro")) {
        texts.push_back(candidate.text);
        matched.push_back(candidate.row);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Taro <taro@x.jp>", "\"Doe, Taro\" <TARO2@x.jp>",
                                               "taro's wife <hanako@x.jp>", "グループリスト Taro friends"}));
    EXPECT_EQ(matched, (std::vector<size_t>{0, 2, 1, 3}));
    // Empty typed text gives no candidates, and so does a text longer than every address and name.
    EXPECT_TRUE(addressbook::GetAddressCompletions(rows, "").empty());
    EXPECT_TRUE(addressbook::GetAddressCompletions(rows, "taro@x.jp.longer").empty());

    // The search starts at the cursor row. It finds bob at row 4 and moves the cursor one past it,
    // to 5. The next call finds nothing from 5 on and leaves the cursor there.
    size_t cursor = 1;
    EXPECT_EQ(addressbook::FindAddressBookEntry(rows, "b", addressbook::kLookupByAddress, cursor),
              "bob@x.jp");
    EXPECT_EQ(cursor, 5u);
    EXPECT_EQ(addressbook::FindAddressBookEntry(rows, "b", addressbook::kLookupByAddress, cursor), "");
    EXPECT_EQ(cursor, 5u);
}

} // namespace
