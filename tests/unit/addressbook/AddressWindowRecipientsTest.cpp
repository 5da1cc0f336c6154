// The address-list window without its window: the recipient text and account that chosen rows of
// its address list (entries and group lists read from their files) or of its member list give.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/AddressListRows.h"
#include "addressbook/AddressWindowRecipients.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/DisplayItems.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "support/AddressBookCards.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace address = store::address;
using testsupport::TempDir;

// Shared defaults handed to ResetAddressEntry, WriteNewCard and every recipients call, so the
// cards and group lists written here are read back under the same defaults.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

// One address-list row's cell texts in the order AddRow places them; image defaults to the entry
// image, so only group rows need to name kAddressRowImageGroup.
struct RowTexts {
    std::string ident, recipient, mail, server, file;
    int image = addressbook::kAddressRowImageEntry;
};

class AddressWindowRecipients : public ::testing::Test {
protected:
    // The pane takes the address list's column layout with an empty display catalogue, so AddRow's
    // column lookups follow that list's layout.
    AddressWindowRecipients() { m_list.InitForList(store::kAddressListId, common::DisplayItemCatalogue{}); }

    // Builds a row with one cell per layout column and fills five texts; set skips any column
    // whose lookup came back negative, so a layout lacking a column drops that text instead of
    // writing out of range.
    void AddRow(const RowTexts& texts) {
        const store::ColumnLayout& c = m_list.columns;
        store::ListRow row;
        row.ResizeCells(c.Count());
        row.image = texts.image;
        auto set = [&](int column, const std::string& text) {
            if (column >= 0)
                row.SetCell(column, text);
        };
        set(c.ColumnOf(address::kIdentName), texts.ident);
        set(c.ColumnOf(address::kRecipientName), texts.recipient);
        set(c.ColumnOf(address::kMailAddress), texts.mail);
        set(c.ColumnOf(address::kServer), texts.server);
        set(c.fileColumn, texts.file);
        // Rows are numbered in the order AddRow is called, and each case's row number counts on
        // that order.
        m_list.rows.Append(std::move(row));
    }

    // An entry card written into the book; its file name.
    std::string WriteEntry(const std::string& name, const std::string& mail, const fs::path& folder) {
        // WriteNewCard picks the file name itself; only the name is returned because a row's file
        // text is looked up under the book folder.
        return fs::path(testsupport::WriteNewCard(folder, kDefaults, name, mail).path).filename().string();
    }

    TempDir m_book;
    store::ListPane m_list;
};

TEST_F(AddressWindowRecipients, EachRowGivesItsPeopleFromItsFileAndOnlyAnEntryFallsBackToItsTexts) {
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    // The file name matches the first row's file text, so that row's people come from this list
    // and not from its cells.
    group.path = (m_book / "三人.txt").string();
    // The second member's name is empty, so it gives its bare address; the first field of a member
    // never shows in the expected text.
    group.members = {
        {"", "a@example.jp", "Yamada, Taro"}, {"★", "b@example.jp", ""}, {"", "c@example.jp", "千葉"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));
    const std::string card = WriteEntry("高橋 健", "ken@example.jp", m_book.path());
    TempDir outside;
    const std::string outsideCard = "escape.vcf";
    // The outside card is renamed to the name the escape row's path ends in: if that path were
    // followed, the sixth row would give Outsider instead of its own texts.
    fs::rename(outside / WriteEntry("Outsider", "out@example.jp", outside.path()), outside / outsideCard);

    // The row's own recipient and mail texts differ from the members, which shows the group's
    // people are read from its file.
    AddRow({"三人", "グループリスト", "3 件存在します", "", "三人.txt", addressbook::kAddressRowImageGroup});
    AddRow({"高橋", "the row's name", "row@example.jp", "", card});
    // No vanished.vcf exists in the book, so this entry falls back to its row texts, quoting the
    // name because it holds a comma.
    AddRow({"Gone", "Old, Name", "old@example.jp", "", "vanished.vcf"});
    AddRow({"Nameless", "", "only@example.jp", "", ""});
    // lost.txt is missing too, but a group row gives nobody rather than its texts.
    AddRow({"Lost group", "グループリスト", "2 件存在します", "", "lost.txt",
            addressbook::kAddressRowImageGroup});
    // A row's file text never leads out of the book: only its name is looked up there.
    AddRow({"Escape", "Row", "row2@example.jp", "",
            (fs::path("..") / outside.path().filename() / outsideCard).string()});

    struct Case {
        const char* what;
        int row;
        std::string recipients;
    };
    const std::vector<Case> cases = {
        {"group: every member, a name with a comma quoted", 0,
         "\"Yamada, Taro\" <a@example.jp>,b@example.jp,千葉 <c@example.jp>"},
        {"entry: the card, not the row", 1, "高橋 健 <ken@example.jp>"},
        {"entry without file: the row's texts", 2, "\"Old, Name\" <old@example.jp>"},
        {"no name: the address alone", 3, "only@example.jp"},
        {"group without file: nobody", 4, ""},
        {"a path in the file text", 5, "Row <row2@example.jp>"},
        {"past the last row", 9, ""},
    };
    // Row 9 lies past the six rows added and gives an empty text instead of failing.
    for (const Case& c : cases)
        EXPECT_EQ(addressbook::AddressRowRecipients(m_list, c.row, m_book.path(), kDefaults), c.recipients)
            << c.what;
}

TEST_F(AddressWindowRecipients, ChosenRowsJoinInListOrderWithTheFirstRowsAccount) {
    // The server cell carries the account; the first chosen row is a group with no file and names
    // nobody, yet its account is the one taken.
    AddRow({"Lost group", "グループリスト", "2 件存在します", "lost account", "lost.txt",
            addressbook::kAddressRowImageGroup});
    AddRow({"Aoki", "青木", "a@example.jp", "work", ""});
    AddRow({"Baba", "", "b@example.jp", "home", ""});

    // Row indexes are joined in the order given; false marks these as address-list rows rather
    // than member rows.
    const addressbook::AddressWindowRecipients all =
        addressbook::RecipientsOfRows(m_list, {0, 1, 2}, false, m_book.path(), kDefaults);
    EXPECT_EQ(all.to, "青木 <a@example.jp>,b@example.jp") << "a row naming nobody adds no empty item";
    EXPECT_EQ(all.account, "lost account") << "the first chosen row's account, even when it names nobody";

    // No rows, or only a row naming nobody, give an empty text and no stray comma.
    EXPECT_EQ(addressbook::RecipientsOfRows(m_list, {}, false, m_book.path(), kDefaults).to, "");
    EXPECT_EQ(addressbook::RecipientsOfRows(m_list, {0}, false, m_book.path(), kDefaults).to, "");
}

TEST_F(AddressWindowRecipients, MemberRowsGiveTheirNameAndAddressAndNoAccount) {
    store::ListPane members;
    // The member pane takes the group list's layout, and FillGroupPane turns each member into one
    // row.
    members.InitForList(store::kGroupListId, common::DisplayItemCatalogue{});
    addressbook::FillGroupPane(members, {{"", "a@example.jp", "Yamada, Taro"}, {"", "b@example.jp", ""}});
    const addressbook::AddressWindowRecipients chosen =
        addressbook::RecipientsOfRows(members, {0, 1}, true, m_book.path(), kDefaults);
    EXPECT_EQ(chosen.to, "\"Yamada, Taro\" <a@example.jp>,b@example.jp") << "quoted once, not twice";
    EXPECT_EQ(chosen.account, "");
}

TEST_F(AddressWindowRecipients, OnlyAGroupRowLetsTheMemberPaneOpen) {
    AddRow({"Aoki", "青木", "a@example.jp", "", ""});
    // An entry row alone does not count as a group row.
    EXPECT_FALSE(addressbook::HasGroupListRow(m_list));
    AddRow({"三人", "グループリスト", "3 件存在します", "", "三人.txt", addressbook::kAddressRowImageGroup});
    EXPECT_TRUE(addressbook::HasGroupListRow(m_list));
}

} // namespace
