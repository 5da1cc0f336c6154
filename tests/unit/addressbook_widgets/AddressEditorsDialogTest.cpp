// The address-book editors run from the main window's commands over a real address-book folder:
// entries added (also several in one dialog) and changed, a refused or failed save that keeps the
// dialog open, group lists made from the selected entries and renamed, and members edited. The
// tests answer each dialog by filling its fields and pressing its buttons.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AccountCombo.h"
#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressBookService.h"
#include "addressbook/widgets/CMailing.h"
#include "addressbook/widgets/CMakeList.h"
#include "addressbook/widgets/CMeiboAdd.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "store/FolderTreeRows.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/AccessibilityCheck.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;
using addressbook::CAddressEntry;

namespace {

// Each test writes vCard entries or a group-list file into the book folder and calls start so the
// window's address list loads them. It then selects rows, installs an answer for the next dialog
// type, and calls one controller command that opens that dialog modally through the recording
// prompts. The answer callback fails the test on any other dialog class, checks accessibility,
// lets the test drive the fields and buttons, and hands the dialog's result back to the command.
// Afterwards the files are read back with ReadCard or ReadGroup, using the same defaults as the
// writes, and the pane's rows are checked.
const addressbook::AddressEntryDefaults kEditorDefaults{"main", "10:00 01/02/2024"};

class AddressEditorsDialogTest : public ::testing::Test {
protected:
    // The Qt application has to exist before any widget is built. The book folder starts empty, so
    // each test holds only the files it writes.
    void SetUp() override {
        testsupport::EnsureQtApp();
        book = m_dir.path() / "data/Mail/Group";
        fs::create_directories(book);
    }

    // Writes one card through the production writer, using the same text for display, family and
    // recipient names. The ASSERT stops only this helper if the write does not report Written.
    void addEntry(int number, const std::string& name, const std::string& address) {
        CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, kEditorDefaults);
        char file[32];
        // Eight zero-padded digits, so number 0 gives V00000000.vcf, the name the tests later look
        // up with rowOf.
        std::snprintf(file, sizeof file, "V%08d.vcf", number);
        entry.path = (book / file).string();
        entry.displayName = name;
        entry.familyName = name;
        entry.recipientName = name;
        entry.address = address;
        ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
    }

    void start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir.path() / "data";
        options.services.addressBook = &service;
        // The factory keeps a raw pointer to the controller it builds while ownership goes to the
        // window, so controller stays usable only as long as main lives.
        options.controllers = {[this](frame::ControllerWiring& wiring) {
            auto made = addressbook::AddressBookController::Make(wiring);
            controller = static_cast<addressbook::AddressBookController*>(made.get());
            return made;
        }};
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // Only slots 0 and 3 are named, after the run has started. The add test expects the
        // account combo to list exactly two accounts, with main first.
        main->run().settings.accounts[0].identName = "main";
        main->run().settings.accounts[3].identName = "work";
        // The address list pane that rowOf and the checks read; the tests read it again after each
        // command.
        pane = main->FindList(store::kAddressListId);
    }

    // Linear search of the file-name column. The result is -1 when the file has no row, so
    // EXPECT_GE or ASSERT_GE against 0 proves the row exists.
    int rowOf(const std::string& fileName) const {
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (pane->rows.Cell(row, pane->columns.fileColumn) == fileName)
                return row;
        return -1;
    }

    // The count the folder tree shows beside the address list.
    std::string treeCount() const {
        const store::TreeItemStore& tree = main->folderTree()->tree();
        const int item = store::FindTreeItem(tree, store::kAddressListId);
        // An absent tree item gives the text (no row), so a failed comparison shows why instead of
        // reading an item with a negative index.
        return item < 0 ? "(no row)" : tree.GetItemText(item, store::kTreeColumnCount);
    }

    void select(std::vector<int> rows) {
        store::CColorList* control = main->ListControl(store::kAddressListId);
        // Clears first so an earlier selection does not carry into the next command. The Rows flag
        // selects every column of each given row.
        control->selectionModel()->clearSelection();
        for (int row : rows)
            control->selectionModel()->select(control->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Answers the next dialog of type Dialog with `fill`; the dialog's result is the answer.
    template <typename Dialog> void answer(std::function<void(Dialog&)> fill) {
        // Assigning answerDialog replaces the previous answerer. The lambda holds its own copy of
        // fill, so it outlives this call.
        prompts.answerDialog = [fill](QDialog& shown) {
            // qobject_cast gives null for any other dialog class. Returning Rejected then lets the
            // command finish as if cancelled, with the failure recorded.
            auto* dialog = qobject_cast<Dialog*>(&shown);
            if (!dialog) {
                ADD_FAILURE() << "another dialog: " << shown.metaObject()->className();
                return int(QDialog::Rejected);
            }
            // Shown first so that isHidden and the accessibility findings reflect a visible
            // window.
            dialog->show();
            EXPECT_EQ(testsupport::AccessibilityFindings(dialog), QStringList());
            fill(*dialog);
            // Read after fill. An accept() that the dialog refused leaves the result other than
            // Accepted, and that is what the command then sees.
            return dialog->result();
        };
    }

    testsupport::TempDir m_dir;
    fs::path book;
    testsupport::RecordingPrompts prompts;
    addressbook::AddressBookService service;
    std::unique_ptr<frame::MainWindow> main;
    // Not owned; the factory lambda in start sets it, and it is null until then.
    addressbook::AddressBookController* controller = nullptr;
    store::ListPane* pane = nullptr;
};

// EXPECT rather than ASSERT because the function returns a value. A failed read is recorded, and
// the partly filled entry is returned for the later checks to fail on.
CAddressEntry ReadCard(const fs::path& path) {
    CAddressEntry entry;
    entry.path = path.string();
    EXPECT_TRUE(addressbook::ReadVCardItem(entry, kEditorDefaults));
    return entry;
}

CAddressEntry ReadGroup(const fs::path& path) {
    CAddressEntry group;
    group.path = path.string();
    EXPECT_TRUE(addressbook::ReadGroupList(group, kEditorDefaults));
    return group;
}

} // namespace

TEST_F(AddressEditorsDialogTest, TheAddDialogRefusesAnEmptyAddressAndAddsSeveralEntries) {
    start();
    answer<addressbook::CMeiboAdd>([this](addressbook::CMeiboAdd& dialog) {
        EXPECT_EQ(dialog.titleLabel()->text(), "宛先リスト項目の追加");
        EXPECT_EQ(dialog.accountCombo()->count(), 2);
        EXPECT_EQ(dialog.accountCombo()->account(), "main");
        // OK with the address field empty shows a message and keeps the dialog open instead of
        // closing it.
        dialog.accept();
        EXPECT_EQ(prompts.LastMessage(), "メールアドレスは必須です");
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // A second OK is refused the same way, giving a second message rather than passing on the
        // retry.
        dialog.accept();
        EXPECT_EQ(prompts.messages.size(), 2u) << "the second OK is refused too";

        dialog.addressEdit()->setText("taro@example.jp");
        dialog.recipientEdit()->setText("山田 太郎");
        // The preview joins recipient and address with no space before the angle bracket.
        EXPECT_EQ(dialog.preview()->text(), "山田 太郎<taro@example.jp>");
        // The add button saves the filled entry as the first free file, V00000000.vcf, and leaves
        // the dialog open for the next entry.
        dialog.addButton()->click();
        dialog.addressEdit()->setText("hanako@example.jp");
        dialog.recipientEdit()->setText("花子");
        // Index 1 is the second of the two listed accounts, which is read back below as work.
        dialog.accountCombo()->setCurrentIndex(1);
        dialog.noteEdit()->setPlainText("line 1\nline 2");
        // This OK writes the second entry and closes the dialog.
        dialog.accept();
    });
    controller->OnAddNewAddressEntry();
    ASSERT_EQ(prompts.dialogs, std::vector<std::string>{"addressbook::CMeiboAdd"});
    EXPECT_EQ(prompts.messages.size(), 2u);
    const CAddressEntry first = ReadCard(book / "V00000000.vcf");
    EXPECT_EQ(first.displayName, "山田 太郎");
    // The recipient name was split at its space, family name before and given name after, while
    // the display name keeps the whole text.
    EXPECT_EQ(first.familyName, "山田");
    EXPECT_EQ(first.givenName, "太郎");
    const CAddressEntry second = ReadCard(book / "V00000001.vcf");
    EXPECT_EQ(second.address, "hanako@example.jp");
    EXPECT_EQ(second.sendAccount, "work");
    // The LF typed into the note is stored as CRLF.
    EXPECT_EQ(second.note, "line 1\r\nline 2");
    EXPECT_GE(rowOf("V00000000.vcf"), 0);
    EXPECT_GE(rowOf("V00000001.vcf"), 0);
    // The add button already saved the first entry, so OK writes exactly one more file.
    EXPECT_FALSE(fs::exists(book / "V00000002.vcf")) << "OK after the add button adds nothing more";
}

TEST_F(AddressEditorsDialogTest, TheEditorsOfferTheUsersOwnAccountBeforeTheUnfinishedPreset) {
    addEntry(0, "A", "a@example.jp");
    start();
    // Slot 0 holds the preset row of the first run, never completed; "work" is the user's own.
    common::CMailAccount& work = main->run().settings.accounts[3];
    // With a POP login and password filled in, slot 3 is expected to be preselected over slot 0 in
    // both the add dialog and the group-list dialog.
    work.popAccount = "me";
    work.popPassword = "secret";
    answer<addressbook::CMeiboAdd>([](addressbook::CMeiboAdd& dialog) {
        EXPECT_EQ(dialog.accountCombo()->account(), "work");
        dialog.addressEdit()->setText("taro@example.jp");
        dialog.accept();
    });
    controller->OnAddNewAddressEntry();
    // The existing V00000000.vcf pushes the new entry to the next number.
    EXPECT_EQ(ReadCard(book / "V00000001.vcf").sendAccount, "work");

    select({rowOf("V00000000.vcf")});
    answer<addressbook::CMakeList>([](addressbook::CMakeList& dialog) {
        EXPECT_EQ(dialog.accountCombo()->account(), "work");
        dialog.nameEdit()->setText("Team");
        dialog.accept();
    });
    controller->OnNewGroupList();
    // The group file is named from the text typed in the dialog plus .txt.
    EXPECT_EQ(ReadGroup(book / "Team.txt").sendAccount, "work");
}

TEST_F(AddressEditorsDialogTest, AChangedEntryKeepsItsDisplayNameAndAFailedWriteKeepsTheDialogOpen) {
    addEntry(0, "Taro Yamada", "taro@example.jp");
    start();
    select({rowOf("V00000000.vcf")});
    // Removing every write bit makes the save of this file fail. The owner's bit is given back
    // inside the answer, before the second OK.
    fs::permissions(book / "V00000000.vcf",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    answer<addressbook::CMeiboAdd>([this](addressbook::CMeiboAdd& dialog) {
        EXPECT_EQ(dialog.titleLabel()->text(), "宛先リスト項目の変更");
        // Change mode hides the add button and carries a different title from add mode.
        EXPECT_TRUE(dialog.addButton()->isHidden());
        EXPECT_EQ(dialog.displayNameEdit()->text(), "Taro Yamada");
        dialog.addressEdit()->setText("taro@work.example");
        dialog.accept();
        // The failed write keeps the dialog open and names the file's full path in the message.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(prompts.LastMessage(), (book / "V00000000.vcf").string() + " の書き込みに失敗しました");
        EXPECT_EQ(dialog.addressEdit()->text(), "taro@work.example") << "the typed value stays";
        // Only the owner's write bit comes back, which is enough for the test process that owns
        // the temporary folder.
        fs::permissions(book / "V00000000.vcf", fs::perms::owner_write, fs::perm_options::add);
        dialog.accept();
    });
    controller->OnChangeItem();
    // There is only the one failure message; the second save succeeds silently.
    EXPECT_EQ(prompts.messages.size(), 1u);
    const CAddressEntry changed = ReadCard(book / "V00000000.vcf");
    EXPECT_EQ(changed.address, "taro@work.example");
    // The address changed, but the display name written by addEntry is kept rather than rebuilt.
    EXPECT_EQ(changed.displayName, "Taro Yamada");
    // The list row shows the new address without restarting the window.
    EXPECT_EQ(pane->rows.Cell(rowOf("V00000000.vcf"), pane->columns.ColumnOf(store::address::kMailAddress)),
              "taro@work.example");
}

TEST_F(AddressEditorsDialogTest, ANewGroupListTakesTheSelectedEntriesAndIsRenamedLater) {
    addEntry(0, "A", "a@example.jp");
    addEntry(1, "B", "b@example.jp");
    start();
    select({rowOf("V00000000.vcf"), rowOf("V00000001.vcf")});
    answer<addressbook::CMakeList>([this](addressbook::CMakeList& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "グループリストの追加");
        // With entries selected, the option to add them to the new list starts checked.
        EXPECT_TRUE(dialog.addSelectedCheck()->isChecked());
        // A name containing a path separator is refused with a message, and the dialog stays open
        // for a corrected name.
        dialog.nameEdit()->setText("../Team");
        dialog.accept();
        EXPECT_EQ(prompts.LastMessage(),
                  "このグループリストの作成に失敗しました。不正な文字が含まれているかも知れません");
        dialog.nameEdit()->setText("Team");
        dialog.noteEdit()->setPlainText("memo");
        dialog.accept();
    });
    controller->OnNewGroupList();
    const CAddressEntry team = ReadGroup(book / "Team.txt");
    // Both selected entries became members in row order, so b is the second.
    ASSERT_EQ(team.members.size(), 2u);
    EXPECT_EQ(team.members[1].address, "b@example.jp");
    // The send account defaults to main, the name start gave slot 0.
    EXPECT_EQ(team.sendAccount, "main");
    EXPECT_EQ(team.note, "memo");
    const int row = rowOf("Team.txt");
    ASSERT_GE(row, 0);
    // The refused name wrote nothing one folder up.
    EXPECT_FALSE(fs::exists(m_dir / "data/Mail/Team.txt"));
    // Two entries plus the new group make three, and the count is already updated when the command
    // returns.
    EXPECT_EQ(treeCount(), "3") << "the tree counts the new group at once";

    select({row});
    answer<addressbook::CMakeList>([](addressbook::CMakeList& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "グループリストの変更");
        // In change mode the add-selected option is hidden, and the fields start from the group's
        // saved name and note.
        EXPECT_TRUE(dialog.addSelectedCheck()->isHidden());
        EXPECT_EQ(dialog.nameEdit()->text(), "Team");
        EXPECT_EQ(dialog.noteEdit()->toPlainText(), "memo");
        dialog.nameEdit()->setText("チーム");
        dialog.accept();
    });
    controller->OnChangeItem();
    // Renaming moves the file: the old name is gone, the members go with it, and the row keeps its
    // index.
    EXPECT_FALSE(fs::exists(book / "Team.txt"));
    EXPECT_EQ(ReadGroup(book / "チーム.txt").members.size(), 2u);
    EXPECT_EQ(rowOf("チーム.txt"), row);
}

TEST_F(AddressEditorsDialogTest, TheMembersDialogAddsMovesAndWritesOnOk) {
    {
        CAddressEntry group;
        addressbook::ResetAddressEntry(group, kEditorDefaults);
        group.path = (book / "Team.txt").string();
        group.mark = -1;
        // Three members A, B and C, in that order, each given as an empty first field, an address
        // and a recipient name.
        group.members = {{"", "a@example.jp", "A"}, {"", "b@example.jp", "B"}, {"", "c@example.jp", "C"}};
        ASSERT_TRUE(addressbook::WriteGroupList(group));
    }
    start();
    select({rowOf("Team.txt")});
    answer<addressbook::CMailing>([this](addressbook::CMailing& dialog) {
        QTreeWidget* list = dialog.list();
        ASSERT_EQ(list->topLevelItemCount(), 3);
        // The change button stays disabled until a member is current.
        EXPECT_FALSE(dialog.changeButton()->isEnabled());
        // Making B current copies its address into the edit fields.
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_EQ(dialog.addressEdit()->text(), "b@example.jp");
        EXPECT_TRUE(dialog.changeButton()->isEnabled());
        // Moving down puts B at index 2, so the change that follows renames the row at its new
        // place.
        dialog.OnMoveDown();
        dialog.recipientEdit()->setText("Bee");
        dialog.changeButton()->click();
        // Column 2 holds the recipient name.
        EXPECT_EQ(list->topLevelItem(2)->text(2), "Bee");
        // The first press of add only clears the fields for a new member; the press after typing
        // does the adding.
        dialog.addButton()->click();
        EXPECT_TRUE(dialog.addressEdit()->text().isEmpty()) << "the first press only empties the fields";
        dialog.addressEdit()->setText("a@example.jp");
        dialog.addButton()->click();
        EXPECT_EQ(prompts.LastMessage(), "既に同一のメールアドレスが存在します");
        dialog.addressEdit()->setText("d@example.jp");
        dialog.accept();
    });
    controller->OnEditGroupMembers(false);
    const CAddressEntry team = ReadGroup(book / "Team.txt");
    ASSERT_EQ(team.members.size(), 4u);
    // B kept its address, took the new name and stayed third after the move.
    EXPECT_EQ(team.members[2], (addressbook::GroupMember{"", "b@example.jp", "Bee"}));
    EXPECT_EQ(team.members[3].address, "d@example.jp");
    // For a group, the mail-address column shows a member count text, here for four members.
    EXPECT_EQ(pane->rows.Cell(rowOf("Team.txt"), pane->columns.ColumnOf(store::address::kMailAddress)),
              "4 件存在します");
}
