// The address picker without its window: the rows a typed text keeps, the recipient lines of the
// chosen rows (group lists expanded, vanished files read from the row) and the typing burst.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/AddressPickerRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "common/DisplayItems.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace address = store::address;
using testsupport::TempDir;

// The same defaults as in the other address book tests.
const addressbook::AddressEntryDefaults kDefaults{"main", "09:05 01/02/2024"};

// The cell texts of one address row. The image is 6 unless given; the group rows below pass 7.
struct RowTexts {
    std::string ident, ident2, recipient, mail, file;
    int image = 6;
};

class AddressPickerRows : public ::testing::Test {
protected:
    AddressPickerRows() { m_list.InitForList(store::kAddressListId, common::DisplayItemCatalogue{}); }

    // ColumnOf returns a negative column for an item the layout does not show, and such texts are
    // dropped instead of written into a wrong cell.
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
        set(c.ColumnOf(address::kIdentNameReversed), texts.ident2);
        set(c.ColumnOf(address::kRecipientName), texts.recipient);
        set(c.ColumnOf(address::kMailAddress), texts.mail);
        set(c.fileColumn, texts.file);
        m_list.rows.Append(std::move(row));
    }

    // The mail column's text of each row, in order, so a test can compare results as a list of
    // addresses.
    std::vector<std::string> Mails(const std::vector<store::ListRow>& rows) const {
        std::vector<std::string> mails;
        const auto column = static_cast<size_t>(m_list.columns.ColumnOf(address::kMailAddress));
        for (const store::ListRow& row : rows)
            mails.emplace_back(row.Cell(column));
        return mails;
    }

    store::ListPane m_list;
};

// A row is kept when its ident name, its second ident name, its recipient or its mail address
// begins with the typed text, ignoring case. The order of the rows is kept. "ta" matches Tanaka by
// its ident, TAKA by its recipient and tao@ by its address.
TEST_F(AddressPickerRows, TypedTextKeepsRowsWhoseNamesOrAddressBeginWithIt) {
    AddRow({"Tanaka Ichiro", "Ichiro Tanaka", "田中", "ichiro@example.jp", "1.vcf"});
    AddRow({"Sato Jiro", "Jiro Sato", "TAKA", "jiro@example.jp", "2.vcf"});
    AddRow({"Kato", "Kato", "", "tao@example.jp", "3.vcf"});
    AddRow({"Yamada", "Yamada", "", "ya@example.jp", "4.vcf"});
    AddRow({"Mori", "Mori", "", "mori@example.jp", "ta.vcf"}); // the file name is not compared

    struct Case {
        std::string typed;
        std::vector<std::string> mails;
    };
    const std::vector<Case> cases = {
        {"", {"ichiro@example.jp", "jiro@example.jp", "tao@example.jp", "ya@example.jp", "mori@example.jp"}},
        {"ta", {"ichiro@example.jp", "jiro@example.jp", "tao@example.jp"}},
        {"TA", {"ichiro@example.jp", "jiro@example.jp", "tao@example.jp"}},
        {"tak", {"jiro@example.jp"}},
        {"ichiro", {"ichiro@example.jp"}}, // 識別名2 is compared
        {"k", {"tao@example.jp"}},
        {"yamada1", {}}, // a text shorter than the typed one never matches
        {"9", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mails(addressbook::PickerRows(m_list, c.typed)), c.mails) << c.typed;
}

// Preparing gives the picker the address list's id and marks the pane as owned by the dialog.
// Filling copies the image and the texts, and the file column keeps only the file name
// ("sub/1.vcf" becomes "1.vcf").
TEST_F(AddressPickerRows, FillCopiesImageAndTextsIntoThePickersOwnPane) {
    AddRow({"Group A", "A Group", "グループリスト", "3 件存在します", "Group A.txt", 7});
    AddRow({"Tanaka", "Tanaka", "", "t@example.jp", "sub/1.vcf"});
    store::ListPane picker;
    addressbook::PreparePickerPane(m_list, picker);
    EXPECT_EQ(picker.listId, store::kAddressListId);
    EXPECT_TRUE(picker.dialogOwned);
    addressbook::FillPickerPane(m_list, picker, "");
    ASSERT_EQ(picker.rows.Count(), 2);
    EXPECT_EQ(picker.rows.Row(0).image, 7);
    EXPECT_EQ(picker.rows.Cell(0, picker.columns.ColumnOf(address::kIdentName)), "Group A");
    EXPECT_EQ(picker.rows.Cell(1, picker.columns.fileColumn), "1.vcf");

    // Refilling replaces the picker's rows instead of adding to them.
    addressbook::FillPickerPane(m_list, picker, "tan");
    ASSERT_EQ(picker.rows.Count(), 1);
    EXPECT_EQ(m_list.rows.Count(), 2); // the address list itself is untouched
}

TEST_F(AddressPickerRows, RecipientLinesComeFromTheFilesAndFromTheRowWhenTheFileIsGone) {
    TempDir book;
    addressbook::CAddressEntry group;
    addressbook::ResetAddressEntry(group, kDefaults);
    // The upper-case extension still lets row 0 be read as a group list.
    group.path = (book / "友人.TXT").string();
    group.members = {{"", "a@example.jp", "Aoki"}, {"★", "b@example.jp", ""}, {"", "c@example.jp", "Chiba"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));

    addressbook::CAddressEntry entry;
    addressbook::ResetAddressEntry(entry, kDefaults);
    entry.state = addressbook::kEntryStateNew;
    entry.recipientName = "山田 太郎";
    entry.displayName = "山田";
    entry.address = "taro@example.jp";
    ASSERT_EQ(addressbook::WriteVCardItem(entry, book.path()), addressbook::VCardWriteResult::Written);
    const std::string entryFile = fs::path(entry.path).filename().string();

    AddRow({"友人", "友人", "グループリスト", "3 件存在します", "友人.TXT", 7});
    AddRow({"山田", "山田", "the row's name", "row@example.jp", entryFile});
    AddRow({"Gone", "Gone", "Old Name", "old@example.jp", "vanished.vcf"});
    AddRow({"Nameless", "Nameless", "", "only@example.jp", ""});
    store::ListPane picker;
    addressbook::PreparePickerPane(m_list, picker);
    addressbook::FillPickerPane(m_list, picker, "");

    auto lines = [&](int row) {
        return addressbook::PickerRowRecipients(picker, row, book.path(), kDefaults);
    };
    // The group row is read from its file, one line per member. A member without a name gives its
    // bare address, and the ★ of the second member is not part of its line.
    EXPECT_EQ(lines(0),
              (std::vector<std::string>{"Aoki <a@example.jp>", "b@example.jp", "Chiba <c@example.jp>"}));
    // The entry's file wins over the row: its recipient name is used, not the row's text.
    EXPECT_EQ(lines(1), (std::vector<std::string>{"山田 太郎 <taro@example.jp>"}));
    // When the file is missing, the row's recipient and address are used instead.
    EXPECT_EQ(lines(2), (std::vector<std::string>{"Old Name <old@example.jp>"}));
    // A row without a file and without a recipient gives its bare address. A row past the end,
    // such as 9, gives no lines.
    EXPECT_EQ(lines(3), (std::vector<std::string>{"only@example.jp"}));
    EXPECT_TRUE(lines(9).empty());

    // Lines are joined with a bare comma; no lines give an empty text.
    EXPECT_EQ(addressbook::JoinRecipientLines({"A <a@x.jp>", "b@x.jp"}), "A <a@x.jp>,b@x.jp");
    EXPECT_EQ(addressbook::JoinRecipientLines({}), "");
}

// Only a one-byte ASCII letter or digit counts. Empty text, symbols, control keys, space, two
// characters and a multi-byte character all give no character.
TEST(AddressPickerTypeAhead, TakesLettersAndDigitsFromTheTypedTextOnly) {
    EXPECT_EQ(addressbook::TypeAheadCharacter("t"), 't');
    EXPECT_EQ(addressbook::TypeAheadCharacter("K"), 'K');
    EXPECT_EQ(addressbook::TypeAheadCharacter("7"), '7');
    for (const char* text : {"", "+", "*", "\x08", "\x1b", " ", "ab", "あ"})
        EXPECT_FALSE(addressbook::TypeAheadCharacter(text).has_value()) << text;
}

// The flag says whether the key continues the current burst: true appends the character, false
// starts over with it.
TEST(AddressPickerTypeAhead, BurstAppendsAndANewBurstStartsOver) {
    addressbook::PickerTypeAhead typed;
    EXPECT_EQ(typed.Add('t', false), "t");
    EXPECT_EQ(typed.Add('a', true), "ta");
    EXPECT_EQ(typed.Add('k', false), "k");

    // 'k' plus kMaxChars - 1 'x' characters fill the text to its cap.
    for (size_t i = 1; i < addressbook::PickerTypeAhead::kMaxChars; ++i)
        typed.Add('x', true);
    ASSERT_EQ(typed.text().size(), addressbook::PickerTypeAhead::kMaxChars);
    // At the cap the text keeps its length and its first character, and the new character ends it.
    EXPECT_EQ(typed.Add('z', true).size(), addressbook::PickerTypeAhead::kMaxChars);
    EXPECT_EQ(typed.text().back(), 'z');
    EXPECT_EQ(typed.text().front(), 'k');
}

} // namespace
