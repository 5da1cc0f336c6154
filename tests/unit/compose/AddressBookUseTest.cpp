// After a send the address-book items the mail was addressed from count one use more; without
// them the recipients go to the address book's registration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "compose/AddressBookUse.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// Holds a vCard entry with 4 uses and a group list file holding the same address, whose count
// reads back as 8 after one use. The hooks record each callback in counted or added.
struct Book {
    TempDir dir;
    addressbook::AddressEntryDefaults defaults{"main", "10:00 01/02/2026"};
    std::string entryPath, groupPath;
    std::vector<std::string> counted; // the hooks' calls, "entry <path>" or "group <path> <row>"
    int added = 0;
    compose::AddressBookUseHooks hooks;

    Book() {
        addressbook::CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, defaults);
        entry.state = addressbook::kEntryStateNew;
        entry.address = "hanako@example.jp";
        entry.displayName = "花子";
        entry.useCounter = 4;
        // Writing the item fills entry.path, which is copied just below.
        EXPECT_EQ(addressbook::WriteVCardItem(entry, dir.path()), addressbook::VCardWriteResult::Written);
        entryPath = entry.path;
        groupPath = (dir / "友人.txt").string();
        testsupport::WriteFile(groupPath, "1 7 -1 0 main\r\n\thanako@example.jp\t花子\r\n");
        // The hooks capture this, so they refer to this Book object.
        hooks.entryCounted = [this](const addressbook::CAddressEntry& e) {
            counted.push_back("entry " + e.path);
        };
        hooks.groupListCounted = [this](const addressbook::CAddressEntry& g, int row) {
            counted.push_back("group " + g.path + " " + std::to_string(row));
        };
        hooks.addRecipients = [this](const common::SendItemRecord&) { ++added; };
    }
    // A ".txt" suffix selects the group-list reader; anything else is read as a vCard.
    int Uses(const std::string& path) {
        addressbook::CAddressEntry e;
        e.path = path;
        if (path.ends_with(".txt"))
            addressbook::ReadGroupList(e, defaults);
        else
            addressbook::ReadVCardItem(e, defaults);
        return e.useCounter;
    }
};

// The "|"-separated file list is counted item by item. The missing gone.vcf is skipped, and the
// group is counted only once even though groupList also names it. A group found through the file
// list is reported at row -1, and the recipients are not registered.
TEST(UpdateAddressBookUse, CountsEachExistingAddressBookFile) {
    Book book;
    common::SendItemRecord record;
    record.to = "花子 <hanako@example.jp>";
    record.addressBookFiles = book.entryPath + "|" + (book.dir / "gone.vcf").string() + "|" + book.groupPath;
    record.groupList = book.groupPath; // not counted twice
    compose::UpdateAddressBookUse(record, 3, book.dir.path(), book.defaults, book.hooks);
    EXPECT_EQ(book.Uses(book.entryPath), 5);
    EXPECT_EQ(book.Uses(book.groupPath), 8);
    EXPECT_EQ(book.counted,
              (std::vector<std::string>{"entry " + book.entryPath, "group " + book.groupPath + " -1"}));
    EXPECT_EQ(book.added, 0);
    // The members stay.
    addressbook::CAddressEntry group;
    group.path = book.groupPath;
    ASSERT_TRUE(addressbook::ReadGroupList(group, book.defaults));
    ASSERT_EQ(group.members.size(), 1u);
    EXPECT_EQ(group.members[0].address, "hanako@example.jp");
}

// A group named only by groupList is counted and reported at the row passed in, here 3.
TEST(UpdateAddressBookUse, GroupListOfTheRecordIsShownAtItsRow) {
    Book book;
    common::SendItemRecord record;
    record.to = "hanako@example.jp";
    record.groupList = book.groupPath;
    compose::UpdateAddressBookUse(record, 3, book.dir.path(), book.defaults, book.hooks);
    EXPECT_EQ(book.Uses(book.groupPath), 8);
    EXPECT_EQ(book.counted, (std::vector<std::string>{"group " + book.groupPath + " 3"}));
}

// When groupList names a missing file and there is no file list, the recipients are registered
// once and the existing entry stays at 4.
TEST(UpdateAddressBookUse, WithoutFilesTheRecipientsGoToTheBook) {
    Book book;
    common::SendItemRecord record;
    record.to = "new@example.jp";
    record.groupList = (book.dir / "deleted.txt").string();
    compose::UpdateAddressBookUse(record, -1, book.dir.path(), book.defaults, book.hooks);
    EXPECT_EQ(book.added, 1);
    EXPECT_TRUE(book.counted.empty());
    EXPECT_EQ(book.Uses(book.entryPath), 4);
}

} // namespace
