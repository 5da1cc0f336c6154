// The address list and group pane of a whole window with the address book's controllers, over a
// real address-book folder: the list filled at start, a group list's members in the group pane,
// the completion lookups, drops on a group list, recipients registered after sending and the
// change command's one-row rule.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

#include "addressbook/AddressCommandIds.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressBookPanes.h"
#include "addressbook/widgets/AddressImportController.h"
#include "addressbook/widgets/CMeiboAdd.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/widgets/ContextMenuController.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/MailState.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;

namespace {

// Shared defaults for ResetAddressEntry and every Read call below. Files written by the helpers
// and read back by the tests then start from the same values.
const addressbook::AddressEntryDefaults kDefaults{"main", "10:00 01/02/2024"};

// Each test writes its vCards and group lists into a fresh temporary folder before calling
// start(), which builds the window over that folder. Checks then look at the address pane's rows
// or read the files back from disk.
class AddressBookControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        // The helpers write into this folder, and start() points the window at its "data" ancestor
        // through dataFolder.
        book = m_dir.path() / "data/Mail/Group";
        fs::create_directories(book);
    }

    // Writes one vCard whose file name is V plus the number padded to eight digits, so number 7
    // gives V00000007.vcf. rowOf finds rows by that name. The recipient name and the family name
    // both take the given name.
    void addEntry(int number, const std::string& name, const std::string& address, int uses = 0) {
        addressbook::CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, kDefaults);
        // "V", eight digits and ".vcf" make 13 characters plus the terminating NUL, well inside 32
        // bytes.
        char file[32];
        std::snprintf(file, sizeof file, "V%08d.vcf", number);
        entry.path = (book / file).string();
        entry.recipientName = name;
        entry.familyName = name;
        entry.address = address;
        entry.useCounter = uses;
        ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
    }

    // A group list is the name plus ".txt" in the same folder. Each member is {mark, address,
    // recipient name}, as the group-pane cells and the read-back checks in the tests show.
    void addGroup(const std::string& name, std::vector<addressbook::GroupMember> members) {
        addressbook::CAddressEntry group;
        addressbook::ResetAddressEntry(group, kDefaults);
        group.path = (book / (name + ".txt")).string();
        group.members = std::move(members);
        ASSERT_TRUE(addressbook::WriteGroupList(group));
    }

    // Builds the window with the address book and import controllers. The first factory passes
    // ownership of the controller on through `made` and keeps a raw pointer in `controller` for
    // direct calls such as AddToGroupList.
    void start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir.path() / "data";
        options.controllers = {[this](frame::ControllerWiring& wiring) {
                                   auto made = addressbook::AddressBookController::Make(wiring);
                                   controller = static_cast<addressbook::AddressBookController*>(made.get());
                                   return made;
                               },
                               addressbook::AddressImportController::Make};
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // This is set after StartRun, so a question asked during start is not recorded here. From
        // then on every question is stored in `questions` and answered yes.
        prompts.answerQuestion = [this](const std::string& text) {
            questions.push_back(text);
            return true;
        };
        // The address list's row and column data, looked up once the window has been filled.
        pane = main->FindList(store::kAddressListId);
    }

    // Maps a logical column item to its position in the pane's column layout, so the tests never
    // depend on fixed column indexes.
    int column(int item) const { return pane->columns.ColumnOf(item); }

    // Scans the file-name column row by row and returns -1 when no row has that name. Tests call
    // it again after each action because sorting or additions can move rows.
    int rowOf(const std::string& fileName) const {
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (pane->rows.Cell(row, pane->columns.fileColumn) == fileName)
                return row;
        return -1;
    }

    // Clears the selection, then selects the given rows as whole rows. An empty vector leaves
    // nothing selected, which the change test relies on.
    void select(int listId, std::vector<int> rows) {
        store::CColorList* control = main->ListControl(listId);
        control->selectionModel()->clearSelection();
        for (int row : rows)
            control->selectionModel()->select(control->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Members are destroyed in reverse order, so `main` goes before `prompts`, which it was given
    // a pointer to, and before the temporary folder.
    testsupport::TempDir m_dir;
    fs::path book;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    addressbook::AddressBookController* controller = nullptr;
    store::ListPane* pane = nullptr;
    std::vector<std::string> questions;
};

} // namespace

// The folder holds only 2000 cards and one group file, so every row comes from scanning those
// files.
TEST_F(AddressBookControllerTest, TwoThousandCardsAndAGroupFillTheListWithoutAListFile) {
    for (int i = 0; i < 2000; ++i)
        addEntry(i, "Name" + std::to_string(i), "user" + std::to_string(i) + "@example.jp");
    addGroup("Team Blue", {{"", "a@example.jp", "A"}, {"", "b@example.jp", "B"}});
    start();

    // 2000 vCards plus 1 group list gives 2001 rows.
    ASSERT_EQ(pane->rows.Count(), 2001);
    const int group = rowOf("Team Blue.txt");
    ASSERT_GE(group, 0);
    // A group row gets the group image; its address cell shows the member count (2 here) and its
    // name cell a fixed group label.
    EXPECT_EQ(pane->rows.Row(group).image, addressbook::kAddressRowImageGroup);
    EXPECT_EQ(pane->rows.Cell(group, column(store::address::kMailAddress)), "2 件存在します");
    EXPECT_EQ(pane->rows.Cell(group, column(store::address::kRecipientName)), "グループリスト");
    const int entry = rowOf("V00000007.vcf");
    ASSERT_GE(entry, 0);
    EXPECT_EQ(pane->rows.Row(entry).image, addressbook::kAddressRowImageEntry);
    EXPECT_EQ(pane->rows.Cell(entry, column(store::address::kMailAddress)), "user7@example.jp");
    EXPECT_TRUE(addressbook::AddressListHasFiles(*main));
}

TEST_F(AddressBookControllerTest, ASelectedGroupListShowsItsMembersAndAnEntryEmptiesThePane) {
    addEntry(0, "Yamada", "yamada@example.jp");
    addGroup("Family", {{"★", "mother@example.jp", "Mother, Dear"}, {"", "father@example.jp", ""}});
    start();
    // UpdateItemView is called with the run's view set to the address list.
    main->run().view.viewKind = store::kViewAddressList;
    const int group = rowOf("Family.txt");
    select(store::kAddressListId, {group});
    main->UpdateItemView(store::kAddressListId, group);

    const store::ListPane* members = main->FindList(store::kGroupListId);
    ASSERT_EQ(members->rows.Count(), 2);
    EXPECT_EQ(members->rows.Cell(0, addressbook::kGroupColumnMark), "★");
    // A recipient name containing a comma is shown in quotes in the group pane.
    EXPECT_EQ(members->rows.Cell(0, addressbook::kGroupColumnRecipient), "\"Mother, Dear\"");
    EXPECT_EQ(members->rows.Cell(0, addressbook::kGroupColumnAddress), "mother@example.jp");
    EXPECT_TRUE(addressbook::SelectedAddressRowHasFile(main->run(), *main));
    // Members are joined by commas with no space. A member with an empty name gives the bare
    // address, and a name with a comma stays quoted so the list still splits into two members.
    EXPECT_EQ(addressbook::GetAddressCompletions(main->run(), *main, group),
              "\"Mother, Dear\" <mother@example.jp>,father@example.jp")
        << "the quoted name keeps the comma from splitting the member";

    // Selecting a vCard instead of the group list leaves the group pane with no rows.
    select(store::kAddressListId, {rowOf("V00000000.vcf")});
    main->UpdateItemView(store::kAddressListId, rowOf("V00000000.vcf"));
    EXPECT_EQ(members->rows.Count(), 0);
    EXPECT_FALSE(addressbook::SelectedAddressRowHasFile(main->run(), *main));
    // The member line is tab-separated: an empty mark field, the address and the name, ended by
    // CRLF. With one row selected, index 0 yields this line and index 1 an empty string.
    EXPECT_EQ(addressbook::GetSelectedEntryMemberLine(main->run(), *main, 0),
              "\tyamada@example.jp\tYamada\r\n");
    EXPECT_EQ(addressbook::GetSelectedEntryMemberLine(main->run(), *main, 1), "");
}

// Mode 0 matches names, 1 addresses and 2 group lists. The prefix "yAm" matches regardless of
// letter case: Yamada and yamazaki by name, YAMA@ by address, and yama-club as a group.
TEST_F(AddressBookControllerTest, CompletionLookupsWalkTheRowsByKind) {
    addEntry(0, "Yamada", "taro@example.jp");
    addEntry(1, "Suzuki", "YAMA@example.jp");
    addEntry(2, "yamazaki", "z@example.jp");
    addGroup("yama-club", {{"", "c@example.jp", ""}});
    start();

    struct Case {
        const char* name;
        int mode;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"names", 0, {"Yamada <taro@example.jp>", "yamazaki <z@example.jp>"}},
        {"addresses, any letter case", 1, {"Suzuki <YAMA@example.jp>"}},
        {"groups", 2, {"グループリスト yama-club"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        // `row` is passed by reference and holds where the next lookup resumes. The loop stops at
        // the first empty result, by which point row equals the row count.
        int row = 0;
        for (std::string text;
             !(text = addressbook::FindAddressBookEntry(*main, "yAm", c.mode, row)).empty();)
            found.push_back(text);
        // Results come in row order, which the test does not fix, so they are sorted before
        // comparing.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(row, pane->rows.Count()) << c.name;
    }
    int row = 0;
    // An empty search text finds nothing.
    EXPECT_EQ(addressbook::FindAddressBookEntry(*main, "", 0, row), "");
    row = 0;
    // "yamadaXX" is eight characters, longer than the six-letter name Yamada, so that name cannot
    // start with it.
    EXPECT_EQ(addressbook::FindAddressBookEntry(*main, "yamadaXX", 0, row), "")
        << "a text shorter than the prefix";
}

// Dropping an entry on a group list asks one question naming the group and reports one item added.
// Dropping the same entry again reports a change and adds no second copy.
TEST_F(AddressBookControllerTest, TheSameEntryDroppedTwiceOnAGroupIsAddedOnce) {
    addEntry(0, "Yamada", "yamada@example.jp");
    addGroup("Friends", {{"", "old@example.jp", "Old"}});
    start();
    const int entry = rowOf("V00000000.vcf");
    select(store::kAddressListId, {entry});
    // Arguments: the target group row, the list the rows come from, and those rows.
    controller->AddToGroupList(rowOf("Friends.txt"), store::kAddressListId, {entry});
    EXPECT_EQ(prompts.LastMessage(), "1 件追加しました");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "グループリストにアイテムを追加しますか？\nFriends");

    select(store::kAddressListId, {rowOf("V00000000.vcf")});
    controller->AddToGroupList(rowOf("Friends.txt"), store::kAddressListId, {rowOf("V00000000.vcf")});
    EXPECT_EQ(prompts.LastMessage(), "変更しました");

    addressbook::CAddressEntry group;
    group.path = (book / "Friends.txt").string();
    ASSERT_TRUE(addressbook::ReadGroupList(group, kDefaults));
    // The new member follows the existing one and takes its name from the entry.
    EXPECT_EQ(group.members, (std::vector<addressbook::GroupMember>{{"", "old@example.jp", "Old"},
                                                                    {"", "yamada@example.jp", "Yamada"}}));
    // The group row's member-count text is refreshed to 2.
    EXPECT_EQ(pane->rows.Cell(rowOf("Friends.txt"), column(store::address::kMailAddress)), "2 件存在します");
}

// The known address has a use count of 4 and a different display name in the To header; the Cc
// address is not in the book yet.
TEST_F(AddressBookControllerTest, SentRecipientsCountOnKnownAddressesAndBecomeNewEntries) {
    addEntry(0, "Known", "known@example.jp", 4);
    start();
    common::SendItemRecord record;
    record.server = "work";
    record.to = "Known Person <known@example.jp>";
    record.cc = "Sato Jiro <new@example.jp>";
    addressbook::AddRecipientsToAddressBook(main->run(), *main, record, true);

    // One existing card plus one new card gives 2 rows.
    ASSERT_EQ(pane->rows.Count(), 2);
    const int known = rowOf("V00000000.vcf");
    // Sending bumps the known entry's count from 4 to 5, and its shown name becomes the one from
    // the header.
    EXPECT_EQ(pane->rows.Cell(known, column(store::address::kUseCount)), "5");
    EXPECT_EQ(pane->rows.Cell(known, column(store::address::kRecipientName)), "Known Person");
    addressbook::CAddressEntry read;
    read.path = (book / "V00000000.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(read, kDefaults));
    EXPECT_EQ(read.useCounter, 5);

    // The new card takes the next file number, 1. It starts with a use count of 1 and takes its
    // send account from record.server.
    read.path = (book / "V00000001.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(read, kDefaults));
    EXPECT_EQ(read.address, "new@example.jp");
    EXPECT_EQ(read.useCounter, 1);
    EXPECT_EQ(read.sendAccount, "work");
    // "Sato Jiro" is split at the space into family name Sato and given name Jiro.
    EXPECT_EQ(read.familyName, "Sato");
    EXPECT_EQ(read.givenName, "Jiro");
    const int added = rowOf("V00000001.vcf");
    ASSERT_GE(added, 0);
    EXPECT_EQ(pane->rows.Cell(added, column(store::address::kIdentName)), "Sato Jiro");
}

TEST_F(AddressBookControllerTest, ChangeNeedsExactlyOneRowAndClearMarksWritesTheFiles) {
    addEntry(0, "One", "one@example.jp");
    addEntry(1, "Two", "two@example.jp");
    start();
    select(store::kAddressListId, {});
    main->OnCommand(addressbook::kCmdChangeItem);
    EXPECT_EQ(prompts.LastMessage(), "変更するアイテムを１件だけ選択してください");
    // Clearing the messages means the next LastMessage can only come from the two-row attempt.
    prompts.messages.clear();
    select(store::kAddressListId, {0, 1});
    main->OnCommand(addressbook::kCmdChangeItem);
    EXPECT_EQ(prompts.LastMessage(), "変更するアイテムを１件だけ選択してください");

    // Mark 3 is written to the file directly, after the window has already been filled.
    addressbook::CAddressEntry marked;
    marked.path = (book / "V00000001.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(marked, kDefaults));
    marked.mark = 3;
    ASSERT_EQ(addressbook::WriteVCardItem(marked, book), addressbook::VCardWriteResult::Written);
    select(store::kAddressListId, {rowOf("V00000001.vcf")});
    main->OnCommand(addressbook::kCmdClearAddressMarks);
    // Reading into the same object overwrites mark with the value now on disk.
    ASSERT_TRUE(addressbook::ReadVCardItem(marked, kDefaults));
    EXPECT_EQ(marked.mark, 0);
}

TEST_F(AddressBookControllerTest, AColumnClickSortsTheListBothWaysAndTheSelectedRowFollows) {
    addEntry(0, "Bravo", "b@example.jp");
    addEntry(1, "Alpha", "a@example.jp");
    addEntry(2, "Charlie", "c@example.jp");
    start();
    // This makes the header clicks below reach the controller.
    main->LoadAddressList(); // the controller hears of the filled list and takes its clicks
    const int name = column(store::address::kRecipientName);
    select(store::kAddressListId, {rowOf("V00000000.vcf")});
    const auto names = [&] {
        std::vector<std::string> shown;
        for (int row = 0; row < pane->rows.Count(); ++row)
            shown.emplace_back(pane->rows.Cell(row, name));
        return shown;
    };

    store::CColorList* control = main->ListControl(store::kAddressListId);
    const std::vector<std::string> ascending{"Alpha", "Bravo", "Charlie"};
    const std::vector<std::string> descending{"Charlie", "Bravo", "Alpha"};
    // The first click may sort either way, so both orders are accepted. Bravo is the middle name,
    // so the selected V00000000 lands on row 1 in both.
    emit control->header()->sectionClicked(name);
    const std::vector<std::string> first = names();
    ASSERT_TRUE(first == ascending || first == descending);
    EXPECT_EQ(main->SelectedRows(store::kAddressListId), std::vector<int>{1});
    emit control->header()->sectionClicked(name);
    EXPECT_EQ(names(), first == ascending ? descending : ascending) << "a second click turns the order";
    EXPECT_EQ(main->SelectedRows(store::kAddressListId), std::vector<int>{1});
    // Say the order is now Charlie, Bravo, Alpha: row 0 is Charlie, and the next click gives
    // Alpha, Bravo, Charlie, moving it to row 2.
    select(store::kAddressListId, {0});
    emit control->header()->sectionClicked(name);
    EXPECT_EQ(names(), first);
    EXPECT_EQ(main->SelectedRows(store::kAddressListId), std::vector<int>{2})
        << "the first row went to the end";
}

// An existing .txt or .TXT file counts, as does "Notes.txt~". A missing .txt file, a .vcf and a
// name with no extension do not. The written content is the same one line for every file that is
// created.
TEST(AddressListRows, AGroupListIsAnExistingFileWithATxtExtension) {
    testsupport::TempDir dir;
    const struct {
        const char* name;
        bool create;
        bool group;
    } cases[] = {
        {"Team.txt", true, true},   {"Team2.TXT", true, true},  {"V00000001.vcf", true, false},
        {"Gone.txt", false, false}, {"Notes.txt~", true, true}, {"plain", true, false},
    };
    for (const auto& c : cases) {
        const fs::path path = dir.path() / c.name;
        if (c.create)
            testsupport::WriteFile(path, "0 0 -1 0 main\r\n");
        EXPECT_EQ(addressbook::FileExistsWithTxtExt(path.string()), c.group) << c.name;
    }
}

TEST_F(AddressBookControllerTest, GroupMemberMenuCopiesAndDeletesTheSelectedMembers) {
    addGroup("Family", {{"", "mother@example.jp", "Mother"},
                        {"", "father@example.jp", ""},
                        {"", "sister@example.jp", "Sis"}});
    start();
    main->run().view.viewKind = store::kViewAddressList;
    const int group = rowOf("Family.txt");
    select(store::kAddressListId, {group});
    main->UpdateItemView(store::kAddressListId, group);
    ContextMenuController& menus = *main->areas().contextMenus;
    int choice = 0;
    frame::PopupItems shown;
    // The stub records the items offered and returns `choice` as if it were picked. It is
    // installed before any menu is shown.
    menus.SetChooser([&](const frame::PopupItems& items, const QPoint&, bool) {
        shown = items;
        return choice;
    });

    select(store::kGroupListId, {0, 2});
    choice = 150;
    menus.ShowListMenu(store::kGroupListId, QPoint());
    EXPECT_NE(frame::FindPopupItem(shown, 1070), nullptr);
    // The copied members are written as "Name <address>" joined by a comma.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("Mother <mother@example.jp>,Sis <sister@example.jp>"));

    // The same purge command is routed to the group pane's selected members. The group file keeps
    // only father, and the selection moves to row 0.
    choice = store::kCmdPurgeSelectedAddresses;
    menus.ShowListMenu(store::kGroupListId, QPoint());
    ASSERT_EQ(questions, std::vector<std::string>{"グループリストの選択しているアイテムを削除しますか?"});
    addressbook::CAddressEntry written;
    written.path = (book / "Family.txt").string();
    ASSERT_TRUE(addressbook::ReadGroupList(written, kDefaults));
    ASSERT_EQ(written.members.size(), 1u) << "the address list's own delete was not run";
    EXPECT_EQ(written.members[0].address, "father@example.jp");
    EXPECT_EQ(main->SelectedRows(store::kGroupListId), std::vector<int>{0});
    EXPECT_EQ(pane->rows.Count(), 1) << "the group list itself stays";
}

TEST_F(AddressBookControllerTest, GroupMemberMenuChangesTheSelectedMemberInTheEntryDialog) {
    addGroup("Family", {{"", "mother@example.jp", "Mother"}, {"", "father@example.jp", ""}});
    start();
    main->run().view.viewKind = store::kViewAddressList;
    const int group = rowOf("Family.txt");
    select(store::kAddressListId, {group});
    main->UpdateItemView(store::kAddressListId, group);
    // Whatever the menu offers, the stub picks the change command.
    main->areas().contextMenus->SetChooser(
        [](const frame::PopupItems&, const QPoint&, bool) { return addressbook::kCmdChangeItem; });
    std::string title, opened;
    // Only the entry dialog is answered: it records the title and the address it opened with,
    // edits both fields, and accepts. Any other dialog is rejected.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto* entry = qobject_cast<addressbook::CMeiboAdd*>(&dialog);
        if (!entry)
            return static_cast<int>(QDialog::Rejected);
        title = entry->titleLabel()->text().toStdString();
        opened = entry->addressEdit()->text().toStdString();
        entry->addressEdit()->setText("papa@example.jp");
        entry->recipientEdit()->setText("Papa");
        entry->accept();
        return entry->result();
    };

    select(store::kGroupListId, {1});
    // The menu is raised through the list control's signal, not through ShowListMenu.
    emit main->ListControl(store::kGroupListId)->customContextMenuRequested(QPoint(4, 4));
    EXPECT_EQ(title, "ｸﾞﾙｰﾌﾟﾘｽﾄ内ｱｲﾃﾑの変更");
    EXPECT_EQ(opened, "father@example.jp");
    addressbook::CAddressEntry written;
    written.path = (book / "Family.txt").string();
    ASSERT_TRUE(addressbook::ReadGroupList(written, kDefaults));
    // The change replaces member 1 in place and leaves member 0 untouched.
    ASSERT_EQ(written.members.size(), 2u);
    EXPECT_EQ(written.members[0].address, "mother@example.jp");
    EXPECT_EQ(written.members[1].address, "papa@example.jp");
    EXPECT_EQ(written.members[1].recipientName, "Papa");
}

TEST_F(AddressBookControllerTest, AMarkFromTheMenuIsWrittenIntoEntriesAndGroupLists) {
    addEntry(0, "Yamada", "yamada@example.jp");
    addGroup("Family", {{"", "mother@example.jp", "Mother"}});
    start();
    const int entry = rowOf("V00000000.vcf");
    const int group = rowOf("Family.txt");
    // Both an entry and a group list are selected, so one command reaches both kinds of file.
    select(store::kAddressListId, {entry, group});
    main->OnCommand(20032); // mark 3

    // Both rows show the symbol for mark 3, even though the two files store different numbers.
    const std::string symbol = store::MarkSymbol(3).symbol;
    EXPECT_EQ(pane->rows.Cell(entry, column(store::address::kMark)), symbol);
    EXPECT_EQ(pane->rows.Cell(group, column(store::address::kMark)), symbol);
    addressbook::CAddressEntry card;
    card.path = (book / "V00000000.vcf").string();
    ASSERT_TRUE(addressbook::ReadVCardItem(card, kDefaults));
    EXPECT_EQ(card.mark, 3);
    addressbook::CAddressEntry list;
    list.path = (book / "Family.txt").string();
    ASSERT_TRUE(addressbook::ReadGroupList(list, kDefaults));
    EXPECT_EQ(list.mark, 2) << "a group list counts from 0";
    EXPECT_EQ(list.members.size(), 1u);
}
