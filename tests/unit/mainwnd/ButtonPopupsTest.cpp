/*
 * Tests the popup menus of the main window's buttons and of the web view, comparing each menu by
 * the Shape of its item ids and by some captions and check marks. ReceiveAccountEntries turns the
 * folder and account tables into receive entries, ReceiveAccountPopup turns the entries into
 * items, and AccountOfReceiveCommand maps a picked id back to its account slot. The web test
 * drives WebPopup and DecideWebMenuChoice with the same code and argument, so each menu's ids and
 * the choice each id gives are checked side by side.
 */
#include <gtest/gtest.h>

#include "mainwnd/ButtonPopups.h"
#include "reading/WebPopups.h"
#include "store/FolderTable.h"
#include "support/PopupShape.h"

namespace mainwnd {
namespace {

using test::CaptionOf;
using test::Shape;

// Fills one ListPane in place. entry is the slot in the table and ordinal the order the receive
// menu follows. account is cast to uint8_t, so 255 fits and is used below for a folder with no
// account.
void UseFolder(store::FolderTable& table, int entry, int ordinal, int kind, int level, int account,
               const char* name) {
    store::ListPane& pane = table.Entry(entry);
    pane.inUse = true;
    pane.ordinal = ordinal;
    pane.folderKind = kind;
    pane.nestingLevel = level;
    pane.accountIndex = static_cast<uint8_t>(account);
    pane.displayName = name;
}

TEST(ButtonPopupsTest, ReceiveMenuNamesEachFolderOwnAccount) {
    // Accounts in slots 3 and 7 only (slot 5 was deleted), listed by folder order; a sub-folder,
    // a user folder and a folder without an account are no receive entries.
    store::FolderTable folders;
    // Only slots 3 and 7 get a name, and only slot 3 sets kAccountReceives. The entry's third
    // field and the menu check follow that flag.
    common::AccountTable accounts;
    accounts[3].identName = "work";
    accounts[3].options = common::kAccountReceives;
    accounts[7].identName = "home";
    UseFolder(folders, 0, 1, store::kFolderAccountReceive, 0, 3, "仕事");
    UseFolder(folders, 1, 0, store::kFolderAccountReceive, 0, 7, "自宅");
    UseFolder(folders, 2, 2, store::kFolderAccountReceive, 1, 7, "自宅/下");
    UseFolder(folders, 3, 3, 1, 0, 255, "保存");
    UseFolder(folders, 4, 4, store::kFolderAccountReceive, 0, 255, "孤児");

    const std::vector<ReceiveAccountEntry> entries = ReceiveAccountEntries(folders, accounts);
    // The order follows the ordinal, not the table entry: entry 1 has ordinal 0, so account 7
    // comes first. Entries 2 to 4, the sub-folder, the user folder and the folder with no account,
    // produce nothing.
    const std::vector<ReceiveAccountEntry> expected = {{7, "自宅", false}, {3, "仕事", true}};
    EXPECT_EQ(entries, expected);

    const frame::PopupItems menu = ReceiveAccountPopup(entries);
    // Each item id is 100 plus the account slot: slot 7 gives 107 and slot 3 gives 103.
    EXPECT_EQ(Shape(menu), "107 103");
    EXPECT_EQ(CaptionOf(menu, 103), "仕事");
    EXPECT_TRUE(frame::FindPopupItem(menu, 103)->checked);
    EXPECT_FALSE(frame::FindPopupItem(menu, 107)->checked);
    // 149 maps back to 49, while 0 and 150 map to nothing, so 149 is the highest id accepted.
    EXPECT_EQ(AccountOfReceiveCommand(103), 3);
    EXPECT_EQ(AccountOfReceiveCommand(149), 49);
    EXPECT_EQ(AccountOfReceiveCommand(0), std::nullopt);
    EXPECT_EQ(AccountOfReceiveCommand(150), std::nullopt);
}

TEST(ButtonPopupsTest, SignatureMarkDeleteAndReadMenus) {
    common::CSignatureSet signatures;
    EXPECT_EQ(Shape(SignaturePopup(signatures)), "");
    signatures.names = {"社内", "私用", "英語"};
    signatures.texts = {"--\r\n", "", "Regards\r\n"};
    const frame::PopupItems menu = SignaturePopup(signatures);
    // Only signatures with text get an item, numbered 60000 plus the one-based position. The
    // second signature has empty text and is left out.
    EXPECT_EQ(Shape(menu), "60001 60003");
    EXPECT_EQ(CaptionOf(menu, 60003), "署名3(英語)を使用して送信メールを新規作成...");

    EXPECT_EQ(Shape(MarkPopup()), "20010 20011 20012 20013 20014 20015 20016 20017");
    // Item 1013 is added for argument 0 but not for 8 or 9.
    EXPECT_EQ(Shape(DeleteAllPopup(0)), "20340 1013");
    EXPECT_EQ(Shape(DeleteAllPopup(8)), "20340");
    EXPECT_EQ(Shape(DeleteAllPopup(9)), "20340");
    EXPECT_EQ(Shape(MarkAllReadPopup()), "7031");
}

TEST(WebPopupsTest, MenusAndChoicesByCode) {
    common::CSignatureSet signatures;
    signatures.names = {"一", "二", "三"};
    signatures.texts = {"a", "", "c"};
    // Code 10 gives no menu for argument 0 or -1 and two items for 2. Codes 101 and 7 give empty
    // menus.
    const struct {
        int code;
        int argument;
        const char* shape;
    } menus[] = {
        {0, 0, "100"},
        {1, 0, "100 - 101"},
        {2, 0, "100 - 101"},
        {3, 0, "100"},
        {10, 0, ""},
        {10, -1, ""},
        {10, 2, "100 999"},
        {100, 0, "100"},
        {101, 0, ""},
        {102, 0, "102"},
        {1000, 0, "1000 1001 - 1002"},
        {7, 0, ""},
    };
    for (const auto& m : menus)
        EXPECT_EQ(Shape(reading::WebPopup(m.code, m.argument, signatures)), m.shape)
            << m.code << "/" << m.argument;
    // Code 102 offers the third signature, index 2, and its name 三 appears in the caption.
    EXPECT_EQ(CaptionOf(reading::WebPopup(102, 0, signatures), 102),
              "カーソルに署名3[三]をクリップボードにコピーする");

    using A = reading::WebMenuAction;
    // Defaults of -1, false and -1 for tab, login and signature let each row name only what its
    // code sets.
    auto choice = [](A action, int tab = -1, bool login = false, int signature = -1) {
        reading::WebMenuChoice made;
        made.action = action;
        made.tab = tab;
        made.login = login;
        made.signature = signature;
        return made;
    };
    // Code 10 passes its argument 2 on as the tab for both of its items. Code 1 sets login even
    // for command 0, where the action is None. Code 102 with command 100 gives None.
    const struct {
        int code;
        int argument;
        int command;
        reading::WebMenuChoice choice;
    } choices[] = {
        {0, 0, 100, choice(A::DeleteSelectedTab)},
        {1, 0, 100, choice(A::SetLogin, -1, true)},
        {2, 0, 101, choice(A::CopyLoginToClipboard)},
        {3, 0, 100, choice(A::SetHomePage)},
        {10, 2, 100, choice(A::DeleteTab, 2)},
        {10, 2, 999, choice(A::GoToTabStart, 2)},
        {10, 0, 100, choice(A::None, 0)},
        {100, 0, 100, choice(A::CopySignature, -1, false, 0)},
        {102, 0, 102, choice(A::CopySignature, -1, false, 2)},
        {102, 0, 100, choice(A::None)},
        {1000, 0, 1001, choice(A::ContentSelectAll)},
        {1000, 0, 1002, choice(A::ItemProperties)},
        {1, 0, 0, choice(A::None, -1, true)},
    };
    for (const auto& c : choices)
        EXPECT_EQ(reading::DecideWebMenuChoice(c.code, c.argument, c.command), c.choice)
            << c.code << "/" << c.command;
    // For code 101, command 0 gives 0 and command 101 gives 1. Code 10 gives 1 even for command 0.
    EXPECT_EQ(reading::WebMenuResult(101, 0), 0);
    EXPECT_EQ(reading::WebMenuResult(101, 101), 1);
    EXPECT_EQ(reading::WebMenuResult(10, 0), 1);
}

} // namespace
} // namespace mainwnd
