// The address list and the group pane as rows, without a window: entries and group lists shown
// from their files, the group pane filled from and written back into the shown group, and the
// texts the selected rows give.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/AddressListRows.h"
#include "addressbook/AddressPanes.h"
#include "addressbook/GroupListFile.h"
#include "common/DisplayItems.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "support/AddressBookCards.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

// These are the same defaults as in the address book tests: "main" is the account of entries that
// name none.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

// Both panes are set up with the layouts of the address list and the group list. AddressPanes
// keeps pointers to them, so each test's panes must not outlive the fixture.
class AddressPanesTest : public ::testing::Test {
protected:
    AddressPanesTest() {
        m_address.InitForList(store::kAddressListId, common::DisplayItemCatalogue{});
        m_group.InitForList(store::kGroupListId, common::DisplayItemCatalogue{});
    }

    // The panes with their rows' files in the book, as the run's lists keep them.
    addressbook::AddressPanes Panes() {
        // The resolver turns a row into the path of its file: the file column's name under the
        // book directory, or an empty path when the row names no file.
        return addressbook::AddressPanes(
            &m_address, &m_group,
            [this](int row) {
                const std::string name(m_address.rows.Cell(row, m_address.columns.fileColumn));
                return name.empty() ? std::string() : (m_book / name).string();
            },
            kDefaults);
    }

    addressbook::CAddressEntry WriteEntry(const std::string& name, const std::string& mail) {
        return testsupport::WriteNewCard(m_book.path(), kDefaults, name, mail);
    }

    // The group is read back through its header so that the returned entry carries what a row
    // shown from the file would carry. EXPECT_TRUE lets the test go on even if the write fails.
    addressbook::CAddressEntry WriteGroup(const std::string& file,
                                          std::vector<addressbook::GroupMember> members) {
        addressbook::CAddressEntry group;
        addressbook::ResetAddressEntry(group, kDefaults);
        group.path = (m_book / file).string();
        group.members = std::move(members);
        EXPECT_TRUE(addressbook::WriteGroupList(group));
        addressbook::ReadGroupListHeader(group, kDefaults);
        return group;
    }

    // The text of one display item in an address row, found through the column layout.
    std::string AddressCell(int row, int item) const {
        return std::string(m_address.rows.Cell(row, m_address.columns.ColumnOf(item)));
    }

    TempDir m_book;
    store::ListPane m_address;
    store::ListPane m_group;
    // The path of the group shown in the group pane. The panes methods take it by reference and
    // update it.
    std::string m_shown;
};

// The first ShowEntry adds row 0. The group row then becomes row 1, and its address cell shows its
// member count.
TEST_F(AddressPanesTest, AnEntryShownAgainReplacesItsRowFoundByFileNameWithoutCase) {
    addressbook::AddressPanes panes = Panes();
    addressbook::CAddressEntry entry = WriteEntry("高橋 健", "ken@example.jp");
    bool added = false;
    ASSERT_EQ(panes.ShowEntry(entry, &added), 0);
    EXPECT_TRUE(added);

    const addressbook::CAddressEntry group = WriteGroup("二人.txt", {{"", "a@example.jp", "A"}});
    const int groupRow = panes.AppendGroupListRow();
    panes.SetGroupListRow(groupRow, group);
    EXPECT_EQ(AddressCell(groupRow, store::address::kMailAddress), "1 件存在します");

    entry.address = "takahashi@example.jp";
    // Showing the same file again updates row 0 in place: no row is added, and the count stays 2.
    ASSERT_EQ(panes.ShowEntry(entry, &added), 0);
    EXPECT_FALSE(added) << "the same file keeps its row";
    EXPECT_EQ(AddressCell(0, store::address::kMailAddress), "takahashi@example.jp");
    EXPECT_EQ(m_address.rows.Count(), 2);

    // The file name is uppercased and put under another directory. It still finds row 0 because
    // only the file name is compared, without case.
    std::string upper = fs::path(entry.path).filename().string();
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(panes.FindRowByPath("/elsewhere/" + upper), 0);
    EXPECT_EQ(panes.FindRowByPath(""), -1);
    EXPECT_EQ(panes.FindRowByPath("missing.vcf"), -1);
}

// Showing a group row fills the group pane with one row per member and records the group's path as
// the shown one.
TEST_F(AddressPanesTest, TheGroupPaneShowsTheRowsGroupAndWritesItsMembersBack) {
    addressbook::AddressPanes panes = Panes();
    const addressbook::CAddressEntry entry = WriteEntry("青木", "aoki@example.jp");
    panes.ShowEntry(entry);
    const addressbook::CAddressEntry group = WriteGroup(
        "三人.txt",
        {{"", "a@example.jp", "\"Yamada, Taro\""}, {"", "b@example.jp", ""}, {"", "c@example.jp", "千葉"}});
    const int groupRow = panes.AppendGroupListRow();
    panes.SetGroupListRow(groupRow, group);

    panes.ShowGroupListOfRow(groupRow, m_shown);
    EXPECT_EQ(m_shown, group.path);
    EXPECT_EQ(m_group.rows.Count(), 3);
    EXPECT_TRUE(panes.IsGroupListRow(groupRow));
    EXPECT_TRUE(panes.HasGroupLists());

    // Deleting the second member writes the group without it, the quoted name unquoted.
    panes.DeleteGroupMembers({1}, m_shown);
    addressbook::CAddressEntry written;
    written.path = group.path;
    ASSERT_TRUE(addressbook::ReadGroupList(written, kDefaults));
    const std::vector<addressbook::GroupMember> expected = {{"", "a@example.jp", "Yamada, Taro"},
                                                            {"", "c@example.jp", "千葉"}};
    EXPECT_EQ(written.members, expected);
    EXPECT_EQ(AddressCell(groupRow, store::address::kMailAddress), "2 件存在します") << "its row follows";

    // An entry's row empties the pane and forgets the group; nothing is written then.
    panes.ShowGroupListOfRow(0, m_shown);
    EXPECT_EQ(m_group.rows.Count(), 0);
    EXPECT_EQ(m_shown, "");
    EXPECT_FALSE(panes.WriteShownGroupList(m_shown));
}

// The group row is appended first, so it is row 0 and the two entries are rows 1 and 2.
TEST_F(AddressPanesTest, RowsGiveTheirRecipientsAndTheSelectedEntriesTheirMemberLines) {
    addressbook::AddressPanes panes = Panes();
    const addressbook::CAddressEntry group =
        WriteGroup("二人.txt", {{"", "a@example.jp", "A"}, {"", "b@example.jp", ""}});
    panes.SetGroupListRow(panes.AppendGroupListRow(), group);
    panes.ShowEntry(WriteEntry("高橋 健", "ken@example.jp"));
    panes.ShowEntry(WriteEntry("Doe, John", "john@example.jp"));

    // A group row gives its members joined by commas, a member without a name as its bare address.
    // It also records the group as the shown one.
    EXPECT_EQ(panes.RowDisplayForm(0, m_shown), "A <a@example.jp>,b@example.jp");
    EXPECT_EQ(m_shown, group.path) << "a group row shows its members";
    EXPECT_EQ(panes.RowDisplayForm(1, m_shown), "高橋 健 <ken@example.jp>");
    EXPECT_EQ(panes.RowDisplayForm(2, m_shown), "\"Doe, John\" <john@example.jp>");
    EXPECT_EQ(panes.GroupMembersOfRow(0), "A <a@example.jp>,b@example.jp");
    EXPECT_EQ(panes.GroupMembersOfRow(1), "") << "an entry has no members";

    // The n-th selected entry, group rows skipped.
    const std::vector<int> selected = {0, 2, 1};
    EXPECT_NE(panes.SelectedEntryMemberLine(selected, 0).find("john@example.jp"), std::string::npos);
    EXPECT_NE(panes.SelectedEntryMemberLine(selected, 1).find("ken@example.jp"), std::string::npos);
    EXPECT_EQ(panes.SelectedEntryMemberLine(selected, 2), "");
}

// With both panes null, each call reports nothing found: -1, false or empty. FindEntry resets the
// row to 0.
TEST_F(AddressPanesTest, WithoutPanesNothingIsFoundOrChanged) {
    addressbook::AddressPanes panes(
        nullptr, nullptr, [](int) { return std::string(); }, kDefaults);
    const addressbook::CAddressEntry entry = WriteEntry("青木", "aoki@example.jp");
    EXPECT_EQ(panes.ShowEntry(entry), -1);
    EXPECT_EQ(panes.AppendGroupListRow(), -1);
    EXPECT_EQ(panes.FindRowByPath(entry.path), -1);
    EXPECT_EQ(panes.RowImage(0), -1);
    std::string text;
    EXPECT_FALSE(panes.Cell(0, 0, text));
    EXPECT_FALSE(panes.HasGroupLists());
    int row = 5;
    EXPECT_EQ(panes.FindEntry("a", 0, row), "");
    EXPECT_EQ(row, 0);
}

// Only the address pane is given, and dragged rows still give their recipients without a group
// pane.
TEST(AddressPanesDrag, RowsDraggedIntoAnAddressFieldGiveTheirRecipients) {
    TempDir book;
    store::ListPane address;
    address.InitForList(store::kAddressListId, common::DisplayItemCatalogue{});
    addressbook::AddressPanes panes(
        &address, nullptr,
        [&](int row) {
            const std::string name(address.rows.Cell(row, address.columns.fileColumn));
            return name.empty() ? std::string() : (book / name).string();
        },
        kDefaults);
    panes.ShowEntry(testsupport::WriteNewCard(book.path(), kDefaults, "高橋 健", "ken@example.jp"));
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    group.path = (book / "Club.txt").string();
    // A member named with a comma stays one recipient once the names are joined.
    group.members = {{"", "a@example.jp", "Aoki, Jun"}, {"", "b@example.jp", ""}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    addressbook::ReadGroupListHeader(group, kDefaults);
    const int groupRow = panes.AppendGroupListRow();
    panes.SetGroupListRow(groupRow, group);
    addressbook::CAddressEntry empty;
    addressbook::ResetAddressEntry(empty, kDefaults);
    empty.path = (book / "Empty.txt").string();
    ASSERT_TRUE(addressbook::WriteGroupList(empty));
    const int emptyRow = panes.AppendGroupListRow();
    panes.SetGroupListRow(emptyRow, empty);

    // Three rows give two texts: the empty group contributes none. The quoted "Aoki, Jun" keeps
    // the comma join from splitting that member in two.
    EXPECT_EQ(
        panes.RecipientsOfRows({0, groupRow, emptyRow}),
        (std::vector<std::string>{"高橋 健 <ken@example.jp>", "\"Aoki, Jun\" <a@example.jp>,b@example.jp"}));
    EXPECT_TRUE(panes.RecipientsOfRows({}).empty());
}

} // namespace
