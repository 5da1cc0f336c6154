// The completion list under an address field, over a small address book on disk: typing lists
// address, name and group candidates in that order; Enter, a click and a group write the field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "addressbook/AddressBookCompletion.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "compose/widgets/CompletionField.h"
#include "compose/widgets/CompletionListBox.h"
#include "support/AddressBookCards.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using namespace compose;
namespace fs = std::filesystem;

namespace {

// Writes four address cards and one group file into a temporary folder, then loads them as a book.
// The book's completion rows feed a CompletionSource that the field under test queries as the user
// types.
class CompletionListTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        const addressbook::AddressEntryDefaults defaults{"main", "10:00 01/02/2024"};
        // Matches "ya" by address, by name, by both (listed once) and by group name.
        addEntry("Suzuki Hanako", "yamabiko@example.jp", defaults);
        addEntry("Yamada Taro", "taro@example.jp", defaults);
        addEntry("yano", "yano@example.jp", defaults);
        addEntry("Other", "other@example.jp", defaults);
        addressbook::CAddressEntry group;
        addressbook::ResetAddressEntry(group, defaults);
        // The group file is written into the folder that LoadAddressBook reads below.
        group.path = (m_dir.path() / "yakyu.txt").string();
        // One member has a display name and one does not. This decides how each is written when
        // the group is chosen.
        group.members = {{"", "a@example.jp", "A San"}, {"", "b@example.jp", ""}};
        ASSERT_TRUE(addressbook::WriteGroupList(group));

        book = addressbook::LoadAddressBook(m_dir.path(), defaults);
        rows = addressbook::AddressCompletionRows(book);
        // Maps each lookup result to a candidate kind and keeps its book row. Any kind that is
        // neither by address nor by name becomes a group.
        source.candidates = [this](const std::string& typed) {
            std::vector<CompletionCandidate> out;
            for (const addressbook::AddressCompletion& found :
                 addressbook::GetAddressCompletions(rows, typed)) {
                const auto kind = found.kind == addressbook::kLookupByAddress ? CompletionCandidate::kAddress
                                  : found.kind == addressbook::kLookupByName  ? CompletionCandidate::kName
                                                                              : CompletionCandidate::kGroup;
                out.push_back({found.text, kind, static_cast<int>(found.row)});
            }
            return out;
        };
        // Group rows come after all card rows, so subtracting the card count gives the group
        // index. With the four cards here, row 4 is groups[0]. at() throws on a row outside the
        // groups.
        source.groupMembers = [this](int row) {
            return addressbook::JoinMemberAddresses(
                book.groups.at(static_cast<size_t>(row) - book.entries.size()).members);
        };
        // Edits created with new in the tests are parented to this window, which deletes them when
        // it is reset.
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 300);
    }

    void addEntry(const std::string& name, const std::string& address,
                  const addressbook::AddressEntryDefaults& defaults) {
        testsupport::WriteNewCard(m_dir.path(), defaults, name, address);
    }

    static std::vector<std::string> Items(const CListBoxEBX& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.count(); ++i)
            texts.push_back(list.item(i)->text().toStdString());
        return texts;
    }

    testsupport::TempDir m_dir;
    addressbook::AddressBook book;
    std::vector<addressbook::AddressCompletionRow> rows;
    CompletionSource source;
    std::unique_ptr<QWidget> m_window;
};

} // namespace

TEST_F(CompletionListTest, TypingListsAddressesThenNamesThenGroupsAndEnterWritesTheFirst) {
    auto* edit = new QLineEdit(m_window.get());
    edit->setAccessibleName("To");
    edit->setGeometry(10, 10, 300, 24);
    CompletionField field(edit, source);
    m_window->show();
    edit->setFocus();
    QTest::keyClicks(edit, "ya");

    QTRY_VERIFY_WITH_TIMEOUT(field.IsListVisible(), testsupport::kHangTimeoutMs);
    // Address matches come first ("yamabiko", "yano"), then name matches ("Yamada"), then the
    // group. "yano" matches both ways but is listed once, under address.
    EXPECT_EQ(Items(*field.list()),
              (std::vector<std::string>{"Suzuki Hanako <yamabiko@example.jp>", "yano <yano@example.jp>",
                                        "Yamada Taro <taro@example.jp>", "グループリスト yakyu"}));
    EXPECT_FALSE(field.list()->accessibleName().isEmpty());
    // QRect::bottom is top plus height minus 1, so adding 1 puts the list flush under the field.
    EXPECT_EQ(field.list()->geometry().top(), edit->geometry().bottom() + 1)
        << "the list opens under the field";
    EXPECT_EQ(field.list()->currentRow(), 0);

    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "Suzuki Hanako <yamabiko@example.jp>");
    EXPECT_FALSE(field.IsListVisible());
}

TEST_F(CompletionListTest, AGroupWritesItsMembersAfterTheAddressesBeforeIt) {
    auto* edit = new QPlainTextEdit(m_window.get());
    edit->setAccessibleName(QStringLiteral("宛先"));
    edit->setGeometry(10, 10, 300, 60);
    CompletionField field(edit, source);
    m_window->show();
    // The window is activated and awaited so that focus, and with it the typed keys, reach the
    // plain text edit.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get(), testsupport::kHangTimeoutMs));
    edit->setFocus();
    edit->setPlainText("\"Doe, J\" <j@example.jp>,");
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, "yak");

    QTRY_VERIFY_WITH_TIMEOUT(field.IsListVisible(), testsupport::kHangTimeoutMs);
    // The comma inside the quoted name must not start a new item. Only "yak" is matched, and only
    // the group has it.
    ASSERT_EQ(Items(*field.list()), std::vector<std::string>{"グループリスト yakyu"})
        << "the quoted comma starts no item";
    // Down moves into the list; Enter there chooses.
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(field.list()->currentRow(), 0);
    QTest::keyClick(field.list(), Qt::Key_Return);
    // The members are appended after the existing text and joined by commas. The member with a
    // name is written as "name <address>", the other as the bare address.
    EXPECT_EQ(edit->toPlainText(), "\"Doe, J\" <j@example.jp>,A San <a@example.jp>,b@example.jp");
}

TEST_F(CompletionListTest, TheListReportsEnterWithoutSelectionTypedLettersAndClicks) {
    CListBoxEBX list(m_window.get());
    QSignalSpy spy(&list, &CListBoxEBX::notify);
    // The list is empty, so index 1 is past the end and the insert is refused with -1.
    EXPECT_EQ(list.InsertItem("x", 1, {}), -1) << "past the end";
    ASSERT_EQ(list.InsertItem("first", 0, {}), 0);
    // The record's last field becomes groupRow, read back below; there is no record at index 2.
    ASSERT_EQ(list.InsertItem("second", 1, {0xFF, 0, 0, 3}), 1);
    EXPECT_EQ(list.GetItemRecord(1)->groupRow, 3);
    EXPECT_FALSE(list.GetItemRecord(2));
    list.setGeometry(0, 0, 200, 100);
    list.show();

    list.clearSelection();
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_EQ(spy.size(), 1);
    // Enter with nothing selected still reports a choice, with index -1, and hides the list.
    EXPECT_EQ(spy[0], (QVariantList{static_cast<int>(CompletionNotice::kChosen), -1}));
    EXPECT_FALSE(list.isVisible());

    list.show();
    QTest::keyClick(&list, Qt::Key_B);
    // A typed letter is reported with its character code, lowercase 'b' here, so the field can
    // take the key back.
    EXPECT_EQ(spy.last(), (QVariantList{static_cast<int>(CompletionNotice::kTyped), int('b')}));
    EXPECT_FALSE(list.isVisible()) << "a typed letter hides the list";

    list.show();
    const QPoint second = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    ASSERT_GE(spy.size(), 4);
    EXPECT_EQ(spy[spy.size() - 2][0].toInt(), static_cast<int>(CompletionNotice::kPressed));
    EXPECT_EQ(spy.last()[0].toInt(), static_cast<int>(CompletionNotice::kReleased));
    // Pressed and released are the last two notices. currentRow is already 1 when the release is
    // read, so the click moved the selection first.
    EXPECT_EQ(list.currentRow(), 1) << "the release comes after the click moved the selection";

    list.DeleteAllItems();
    // With no items left, -1 is answered with -1.
    EXPECT_EQ(list.GetValidIndex(-1), -1);
}
