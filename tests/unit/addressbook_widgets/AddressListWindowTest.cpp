// The address-list window over a whole main window and a real address book of two entries and a
// group of three: what its new-mail, forward, redirect and copy commands give from the address
// list and from the member list, the member pane that a click on a group opens and typing closes,
// and the remembered rectangle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/AddressCommandIds.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/AddressBookController.h"
#include "addressbook/widgets/AddressBookService.h"
#include "addressbook/widgets/AddressBookWindow.h"
#include "addressbook/widgets/CToumeiMeibo.h"
#include "common/TextUtil.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using addressbook::CToumeiMeibo;

namespace {

// SetUp writes settings with account 0 named home, two vCard entries and a three-member group into
// the book, then starts a main window with the address-book controller. Tests reach the
// address-list window CToumeiMeibo in one of two ways: modally, through AddressBookWindow or the
// main window's command, with prompts.answerDialog driving it; or by constructing and showing it
// directly. They act on it with real mouse and key events from QTest. They read what it yields
// through result, composeMode, recipientText, sendAccount and the clipboard.
const addressbook::AddressEntryDefaults kWindowDefaults{"home", "10:00 01/02/2024"};
// The group's members joined as the window is expected to give them: a name containing a comma is
// quoted, an empty name leaves the bare address, and the parts are separated by commas without
// spaces.
const std::string kGroupAddresses = "\"Yamada, Taro\" <taro@example.jp>,b@example.jp,千葉 <c@example.jp>";

class AddressListWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(m_dir / "data");
        // Account 0 is named home and written to the settings before the window starts.
        folder.Account(0, "home");
        folder.WriteSettings();
        book = m_dir / "data/Mail/Group";
        fs::create_directories(book);
        // Aoki is written with no send account, and Yamada with work.
        AddEntry(1, "Aoki", "青木", "aoki@example.jp", "");
        AddEntry(2, "Yamada", "山田 花子", "yamada@example.jp", "work");
        addressbook::CAddressEntry group;
        addressbook::ResetAddressEntry(group, kWindowDefaults);
        group.path = (book / "三人.txt").string();
        group.members = {
            {"", "taro@example.jp", "Yamada, Taro"}, {"", "b@example.jp", ""}, {"", "c@example.jp", "千葉"}};
        ASSERT_TRUE(addressbook::WriteGroupList(group));

        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.addressBook = &service;
        options.controllers = {addressbook::AddressBookController::Make};
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
    }

    void AddEntry(int number, const std::string& family, const std::string& name, const std::string& address,
                  const std::string& account) {
        addressbook::CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, kWindowDefaults);
        char file[32];
        std::snprintf(file, sizeof file, "V%08d.vcf", number);
        entry.path = (book / file).string();
        entry.familyName = family;
        entry.recipientName = name;
        entry.address = address;
        entry.sendAccount = account;
        ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
    }

    // The window's row of a list whose first 識別名 word (or member address) is `name`.
    static int RowOf(const store::ListPane& pane, const std::string& name) {
        // Prefix match, so padded names and partial addresses such as taro@ still find their row.
        // A miss is recorded as a failure and returns -1.
        const int column = pane.listId == store::kGroupListId
                               ? addressbook::kGroupColumnAddress
                               : pane.columns.ColumnOf(store::address::kIdentName);
        for (int row = 0; row < pane.rows.Count(); ++row)
            if (pane.rows.Cell(row, column).starts_with(name))
                return row;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    // A left click on a row, as the user makes it (Ctrl held adds the row to the chosen ones).
    static void Click(store::CColorList* list, int row, Qt::KeyboardModifiers keys = {}) {
        // Clicks the centre of the row's first cell on the viewport, so the view's own mouse
        // handling does the selecting.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, rect.center());
    }

    void ClickRows(CToumeiMeibo& window, const std::vector<std::string>& names) {
        store::CColorList* list = window.addressList();
        // The first name gets a plain click, replacing any earlier choice, and each later name is
        // added with Ctrl, in the given order.
        for (size_t i = 0; i < names.size(); ++i)
            Click(list, RowOf(window.addressPane(), names[i]), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }

    // A mail row of the shown folder, chosen or not.
    void PutMailInShownFolder(bool chosen) {
        // Appends one empty row, with a cell for each column, to the list the main window shows;
        // when chosen is set, that row becomes the only selected one.
        const int listId = main->GetCurrentListId();
        store::ListPane* folder = main->FindList(listId);
        ASSERT_NE(folder, nullptr);
        store::ListRow row;
        row.ResizeCells(folder->columns.Count());
        folder->rows.Append(std::move(row));
        if (chosen)
            main->SelectOnlyRow(listId, 0);
    }

    testsupport::TempDir m_dir;
    fs::path book;
    testsupport::RecordingPrompts prompts;
    addressbook::AddressBookService service;
    std::unique_ptr<frame::MainWindow> main;
};

} // namespace

TEST_F(AddressListWindowTest, NewMailToTwoEntriesAndAGroupGivesFiveAddressesAndTheRectangleComesBack) {
    // The stored rectangle runs from 40,50 to 700,550, so the window is expected to open 700 − 40
    // = 660 wide.
    main->run().settings.pickerRect = {40, 50, 700, 550};
    const std::map<std::string, std::string> recipients = {{"三人", kGroupAddresses},
                                                           {"Aoki", "青木 <aoki@example.jp>"},
                                                           {"Yamada", "山田 花子 <yamada@example.jp>"}};
    std::string expected; // in the list's order, whatever order the rows were clicked in
    std::string firstAccount;
    // Captures expected and firstAccount by reference and fills them while the modal window runs.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& window = dynamic_cast<CToumeiMeibo&>(dialog);
        EXPECT_EQ(window.width(), 660);
        window.show();
        // Resized to 620 by 480 before the click, so the stored rectangle afterwards shows the new
        // size.
        window.resize(620, 480);
        const store::ListPane& pane = window.addressPane();
        for (int row = 0; row < pane.rows.Count(); ++row) {
            // Built from the pane's row order, since the result lists recipients in list order.
            // at() fails loudly on a row name missing from the map.
            const std::string name =
                common::TrimSpaces(pane.rows.Cell(row, pane.columns.ColumnOf(store::address::kIdentName)));
            expected += (expected.empty() ? "" : ",") + recipients.at(name);
        }
        firstAccount = pane.rows.Cell(0, pane.columns.ColumnOf(store::address::kServer));
        // Clicked in a different order from the rows, to show that the click order does not change
        // the result.
        ClickRows(window, {"Yamada", "三人", "Aoki"});
        QTest::mouseClick(window.button(CToumeiMeibo::kCmdNewMail), Qt::LeftButton);
        return window.result();
    };
    addressbook::AddressBookWindow::AddressWindowResult result;
    ASSERT_TRUE(addressbook::AddressBookWindow(main->run(), *main).RunAddressListWindow(result));
    // Mode 4 is the same value the window reports for a new mail in the double-click test.
    EXPECT_EQ(result.mode, 4);
    EXPECT_EQ(result.to, expected);
    EXPECT_EQ(result.account, firstAccount) << "the first chosen row's account";
    EXPECT_NE(firstAccount, "");
    const common::StoredRect& rect = main->run().settings.pickerRect;
    // The rectangle is stored as corners, so width and height are the differences between opposite
    // corners.
    EXPECT_EQ(rect[2] - rect[0], 620);
    EXPECT_EQ(rect[3] - rect[1], 480);

    // The window button of the main window runs it too; closing it gives nothing.
    prompts.answerDialog = [](QDialog& dialog) {
        auto& window = dynamic_cast<CToumeiMeibo&>(dialog);
        QTest::mouseClick(window.button(0), Qt::LeftButton); // 閉じる
        return window.result();
    };
    // Running it through the main window's command records a second dialog of the same class.
    main->OnCommand(addressbook::kBtnAddressBook);
    ASSERT_EQ(prompts.dialogs.size(), 2u);
    EXPECT_EQ(prompts.dialogs.back(), "addressbook::CToumeiMeibo");
    // answerDialog still closes the window, so a direct run now returns false.
    EXPECT_FALSE(addressbook::AddressBookWindow(main->run(), *main).RunAddressListWindow(result));
}

TEST_F(AddressListWindowTest, AClickOnAGroupShowsItsMembersAndAnEntryOrTypingHidesThem) {
    CToumeiMeibo window(main->run(), *main);
    window.show();
    store::CColorList* list = window.addressList();
    ASSERT_EQ(window.addressPane().rows.Count(), 3);
    // No member list is shown until a group is clicked.
    EXPECT_FALSE(window.memberList()->isVisible());

    Click(list, RowOf(window.addressPane(), "三人"));
    EXPECT_TRUE(window.memberPaneShown());
    EXPECT_TRUE(window.memberList()->isVisible());
    EXPECT_EQ(window.groupLabel()->text(), QStringLiteral("三人"));
    EXPECT_EQ(window.memberPane().rows.Count(), 3);
    // Showing the members gives the member list 152 pixels, and the address list shrinks by that
    // plus 22 compared with its height without the pane.
    EXPECT_EQ(window.memberList()->geometry().height(), 152);
    EXPECT_EQ(window.addressList()->geometry().height(), window.height() - 22 - 152 - 37);

    Click(list, RowOf(window.addressPane(), "Aoki"));
    EXPECT_FALSE(window.memberPaneShown());
    EXPECT_FALSE(window.memberList()->isVisible());
    EXPECT_EQ(window.groupLabel()->text(), QString());
    // Clicking a plain entry closes the pane, clears the group label and gives the address list
    // its full height less 37.
    EXPECT_EQ(window.addressList()->geometry().height(), window.height() - 37);

    Click(list, RowOf(window.addressPane(), "三人"));
    ASSERT_TRUE(window.memberPaneShown());
    // Typing into the address list filters it and closes the member pane; after ya only the Yamada
    // row is left.
    QTest::keyClicks(list, QStringLiteral("ya"));
    EXPECT_FALSE(window.memberPaneShown());
    EXPECT_EQ(window.typedText(), "ya");
    ASSERT_EQ(window.addressPane().rows.Count(), 1);
    EXPECT_EQ(RowOf(window.addressPane(), "Yamada"), 0);
    // After Backspace, all three rows are shown again.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(window.addressPane().rows.Count(), 3);
}

TEST_F(AddressListWindowTest, ForwardAndRedirectActOnlyWithAMailChosenInTheMainWindow) {
    // Each case gives whether a mail is chosen in the main window, which command is asked for, and
    // whether that command should accept the window.
    struct Case {
        bool mailChosen;
        int command;
        bool accepted;
    };
    for (const Case& c :
         {Case{false, CToumeiMeibo::kCmdForward, false}, Case{false, CToumeiMeibo::kCmdRedirect, false},
          Case{true, CToumeiMeibo::kCmdForward, true}, Case{true, CToumeiMeibo::kCmdRedirect, true}}) {
        SCOPED_TRACE(std::to_string(c.command) + (c.mailChosen ? " with a mail" : " without a mail"));
        // Emptied on each pass so the appended mail is always row 0.
        main->FindList(main->GetCurrentListId())->rows.Clear();
        PutMailInShownFolder(c.mailChosen);
        CToumeiMeibo window(main->run(), *main);
        window.show();
        // The button is enabled exactly when a mail is chosen.
        EXPECT_EQ(window.button(c.command)->isEnabled(), c.mailChosen);
        ClickRows(window, {"Aoki"});

        // The context menu still offers both while received mail is shown, disabled without a mail.
        std::unique_ptr<QMenu> menu(window.MakeContextMenu(CToumeiMeibo::kAddressList));
        ASSERT_NE(menu, nullptr);
        QAction* item = nullptr;
        // Menu actions carry their command id in data(), which is how the forward or redirect item
        // is found.
        for (QAction* action : menu->actions())
            if (action->data().toInt() == c.command)
                item = action;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isEnabled(), c.mailChosen);

        // Asked for all the same (an accessibility action on a disabled control, a stale menu).
        if (c.command == CToumeiMeibo::kCmdForward)
            window.OnForward();
        else
            window.OnRedirect();
        // Called directly, past the disabled button. Without a chosen mail the window must not
        // accept; with one it accepts with compose mode 3 for forward or 9 for redirect.
        EXPECT_EQ(window.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(window.composeMode(), c.command == CToumeiMeibo::kCmdForward ? 3 : 9);
            EXPECT_EQ(window.recipientText(), "青木 <aoki@example.jp>");
        }
        // Neither the refusal nor the acceptance shows a message.
        EXPECT_TRUE(prompts.messages.empty()) << prompts.LastMessage();
    }
}

TEST_F(AddressListWindowTest, NothingChosenSaysSoAndKeepsTheWindowOpen) {
    CToumeiMeibo window(main->run(), *main);
    window.show();
    // New mail with no row chosen shows a message and keeps the window open.
    QTest::mouseClick(window.button(CToumeiMeibo::kCmdNewMail), Qt::LeftButton);
    EXPECT_EQ(prompts.LastMessage(), "宛先が選択されていません");
    EXPECT_TRUE(window.isVisible());
    // Without a chosen row, no context menu is built at all.
    EXPECT_EQ(window.MakeContextMenu(CToumeiMeibo::kAddressList), nullptr) << "no menu without a chosen row";

    // Known clipboard text goes in first, so an unchanged clipboard shows that the empty copy
    // wrote nothing.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::mouseClick(window.button(CToumeiMeibo::kCmdCopy), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before")) << "an empty copy changes nothing";
}

// The window picks recipients: its double-click, like its "新規", starts a new mail to the row.
TEST_F(AddressListWindowTest, ADoubleClickOnAnEntryStartsANewMailToIt) {
    CToumeiMeibo window(main->run(), *main);
    window.show();
    const int row = RowOf(window.addressPane(), "Aoki");
    // The single click chooses the row first; the double-click then accepts the window as a new
    // mail to it, in mode 4.
    Click(window.addressList(), row);
    const QRect rect = window.addressList()->visualRect(window.addressList()->model()->index(row, 0));
    QTest::mouseDClick(window.addressList()->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.composeMode(), 4);
    EXPECT_EQ(window.recipientText(), "青木 <aoki@example.jp>");
}

TEST_F(AddressListWindowTest, TheListLastClickedGivesTheAddressesForCopyAndNewMail) {
    CToumeiMeibo window(main->run(), *main);
    window.show();
    // The group is clicked first, then Aoki with Ctrl. The copy gives the group's members and then
    // Aoki's recipient.
    ClickRows(window, {"三人", "Aoki"});
    QTest::mouseClick(window.button(CToumeiMeibo::kCmdCopy), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kGroupAddresses + ",青木 <aoki@example.jp>");

    // Two members chosen in the member list and copied through its context menu.
    ASSERT_TRUE(window.memberPaneShown());
    // Clicking the group left the member pane open; clicking inside it makes the member list the
    // target of later commands.
    Click(window.memberList(), RowOf(window.memberPane(), "taro@"));
    Click(window.memberList(), RowOf(window.memberPane(), "c@"), Qt::ControlModifier);
    EXPECT_EQ(window.targetList(), CToumeiMeibo::kMemberList);
    // runMenu stands in for running the menu and returns its last action, copy, as if the user
    // picked it.
    window.runMenu = [](QMenu& menu, const QPoint&) {
        EXPECT_EQ(menu.actions().size(), 5) << "new, forward, redirect, a separator and copy";
        return menu.actions().back();
    };
    const QWidget* viewport = window.memberList()->viewport();
    // Emitting the signal opens the context menu as a right click at the viewport's centre would.
    emit window.memberList()->customContextMenuRequested(viewport->rect().center());
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "\"Yamada, Taro\" <taro@example.jp>,千葉 <c@example.jp>");

    // New mail also takes its addresses from the member list, the list clicked last.
    QTest::mouseClick(window.button(CToumeiMeibo::kCmdNewMail), Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.recipientText(), "\"Yamada, Taro\" <taro@example.jp>,千葉 <c@example.jp>");
    EXPECT_EQ(window.sendAccount(), "") << "members carry no account";
}

TEST_F(AddressListWindowTest, AColumnClickSortsOnlyTheWindowsListBothWaysAndTheChosenRowFollows) {
    const store::ListPane& mainList = *main->FindList(store::kAddressListId);
    // The main window's sort column, saved to prove that sorting in the window does not touch it.
    const int mainSort = mainList.sortColumn();
    CToumeiMeibo window(main->run(), *main);
    window.show();
    const store::ListPane& pane = window.addressPane();
    const int mailColumn = pane.columns.ColumnOf(store::address::kMailAddress);
    ASSERT_GE(mailColumn, 0);
    // The mail column must differ from the main list's sort column, so a leak of the window's sort
    // would show.
    ASSERT_NE(mailColumn, mainSort);
    const auto mails = [&] {
        std::vector<std::string> texts;
        for (int row = 0; row < pane.rows.Count(); ++row)
            texts.emplace_back(pane.rows.Cell(row, mailColumn));
        return texts;
    };
    const auto chosenMail = [&] {
        const QModelIndexList chosen = window.addressList()->selectionModel()->selectedRows();
        // Gives ? when not exactly one row is chosen, so a lost or doubled selection fails the
        // comparison.
        return chosen.size() == 1 ? pane.rows.Cell(chosen.front().row(), mailColumn) : std::string("?");
    };
    const auto clickHeader = [&] {
        QHeaderView* header = window.addressList()->header();
        // Clicks the middle of the mail column's header section.
        const int x = header->sectionViewportPosition(mailColumn) + header->sectionSize(mailColumn) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    ClickRows(window, {"Yamada"});

    // Ascending order puts the group's count text first, since its leading digit sorts before the
    // letters.
    const std::vector<std::string> ascending = {"3 件存在します", "aoki@example.jp", "yamada@example.jp"};
    // The header marked as the main window marks its lists: ▲ ascending, ▼ descending.
    clickHeader();
    EXPECT_EQ(mails(), ascending);
    EXPECT_TRUE(pane.columns.columns[static_cast<size_t>(mailColumn)].title.ends_with("▲"));
    // The chosen row stays on Yamada after each re-sort.
    EXPECT_EQ(chosenMail(), "yamada@example.jp");
    clickHeader();
    EXPECT_EQ(mails(), std::vector<std::string>(ascending.rbegin(), ascending.rend()));
    EXPECT_TRUE(pane.columns.columns[static_cast<size_t>(mailColumn)].title.ends_with("▼"));
    EXPECT_EQ(chosenMail(), "yamada@example.jp");

    EXPECT_EQ(mainList.sortColumn(), mainSort) << "the main window's list keeps its own sort";
    const std::string& mainTitle = mainList.columns.columns[static_cast<size_t>(mailColumn)].title;
    // The main list's title carries no arrow; the marks belong only to the window's own header.
    EXPECT_FALSE(mainTitle.ends_with("▲") || mainTitle.ends_with("▼")) << mainTitle;
}
