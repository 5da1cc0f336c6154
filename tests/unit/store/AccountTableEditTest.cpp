// The account table as the mail-server page edits it: new and edited accounts, the names it
// refuses, the slot cap, provider presets and packing the slots after a delete.

#include "store/AccountTableEdit.h"

#include <gtest/gtest.h>

#include "common/DataFolder.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "support/TempDir.h"

using common::CMailAccount;
using store::AccountTableEdit;
using Status = store::AccountTableEdit::Status;

namespace {

// A complete form whose servers and passwords are built from ident, so Form("work") yields
// pop.work.example and work-pop-secret, and each slot's fields can be told apart after a move.
CMailAccount Form(const std::string& ident) {
    CMailAccount form;
    form.identName = ident;
    form.popServer = "pop." + ident + ".example";
    form.popAccount = ident + "-user";
    form.popPassword = ident + "-pop-secret";
    form.popPort = 110;
    form.smtpServer = "smtp." + ident + ".example";
    form.smtpPort = 25;
    form.serverDeleteDays = 3;
    form.signatureNumber = -1;
    return form;
}

class AccountTableEditTest : public ::testing::Test {
protected:
    // A new account (isNew true, no row), with no callback for the existing-folder question.
    AccountTableEdit::Result Add(const std::string& ident) { return m_edit.Store(Form(ident), true, -1, {}); }

    testsupport::TempDir m_dir;
    common::AccountTable m_accounts{};
    // Declared after m_dir and m_accounts, which it refers to, so both are built before it.
    AccountTableEdit m_edit{m_accounts, m_dir.path()};
};

TEST_F(AccountTableEditTest, NewAccountsFillTheSlotsInOrderAndReceiveFromTheStart) {
    ASSERT_EQ(Add("home").slot, 0);
    CMailAccount form = Form("work");
    form.options = common::kAccountKeepDays | common::kAccountReceives; // only the page's bits count
    form.authKind = 0x1;
    form.smtpPassword = "smtp-secret";
    // isNew is true with row 0, yet the new account goes to the next free slot, 1, not to the row
    // given.
    const auto result = m_edit.Store(form, true, 0, {});
    ASSERT_EQ(result.status, Status::Stored);
    EXPECT_EQ(result.slot, 1);
    EXPECT_EQ(m_edit.Count(), 2);
    const CMailAccount& stored = m_accounts[1];
    EXPECT_EQ(stored.identName, "work");
    // A new account receives, and KeepDays comes from the form.
    EXPECT_EQ(stored.options, common::kAccountReceives | common::kAccountKeepDays);
    EXPECT_EQ(stored.authKind, 0x1u);
    EXPECT_EQ(stored.popPassword, "work-pop-secret");
    EXPECT_EQ(stored.smtpPassword, "smtp-secret");
    EXPECT_EQ(stored.guardWord, common::kAccountGuardWord);
}

TEST_F(AccountTableEditTest, EditKeepsTheBitsThePageDoesNotShowAndTheOldName) {
    Add("home");
    m_accounts[0].options = common::kAccountDeleteReceived | 0x4000; // receive switched off, a foreign bit
    m_accounts[0].authKind = 0x4 | 0x2;
    m_accounts[0].previousName = "home";
    CMailAccount form = Form("house");
    form.options = common::kAccountMarkOwnAddress | common::kAccountReceives;
    form.authKind = 0x1;
    // Editing row 0: the form's MarkOwnAddress replaces DeleteReceived, the form's Receives bit is
    // not applied, and 0x4000 survives, giving MarkOwnAddress | 0x4000.
    ASSERT_EQ(m_edit.Store(form, false, 0, {}).status, Status::Stored);
    EXPECT_EQ(m_accounts[0].identName, "house");
    // previousName stays as it was, even though the name changes from home to house.
    EXPECT_EQ(m_accounts[0].previousName, "home");
    EXPECT_EQ(m_accounts[0].options, common::kAccountMarkOwnAddress | 0x4000u);
    // In authKind, 0x2 gives way to the form's 0x1 while 0x4 is kept.
    EXPECT_EQ(m_accounts[0].authKind, 0x4u | 0x1u);
    // An edit needs a row that holds an account.
    EXPECT_EQ(m_edit.Store(form, false, -1, {}).status, Status::NothingToStore);
    // Row 1 holds no account, so nothing is stored; a new form with an empty name is treated the
    // same way.
    EXPECT_EQ(m_edit.Store(form, false, 1, {}).status, Status::NothingToStore);
    EXPECT_EQ(m_edit.Store(Form(""), true, -1, {}).status, Status::NothingToStore);
}

TEST_F(AccountTableEditTest, DaysOnTheServerAreKeptBetweenOneAndTen) {
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 1}, {7, 7}, {10, 10}, {25, 10}};
    // The first case adds the account and later cases edit row 0; values below 1 become 1 and
    // values above 10 become 10, so -5 is kept as 1 and 25 as 10.
    for (const auto& [typed, kept] : cases) {
        CMailAccount form = Form("home");
        form.serverDeleteDays = typed;
        m_edit.Store(form, m_edit.Count() == 0, 0, {});
        EXPECT_EQ(m_accounts[0].serverDeleteDays, kept) << typed;
    }
}

TEST_F(AccountTableEditTest, TheFiftiethAccountIsTheLast) {
    // Fills slots 0 to 48, leaving exactly one free.
    for (int i = 0; i < common::kAccountCount - 1; ++i)
        ASSERT_EQ(Add("a" + std::to_string(i)).status, Status::Stored);
    EXPECT_FALSE(m_edit.IsFull());
    const auto last = Add("last");
    EXPECT_EQ(last.slot, 49);
    EXPECT_TRUE(m_accounts[49].options & common::kAccountReceives);
    EXPECT_TRUE(m_edit.IsFull());
    const auto refused = Add("one-more");
    // Once the table is full, a new account is refused with a fixed message instead of being
    // stored.
    EXPECT_EQ(refused.status, Status::Refused);
    EXPECT_EQ(refused.message, "登録できる最大数(50個）に達しています。\nこれ以上の登録はできません。");
}

// Each row starts from accounts "Work" (slot 0) and "home" (slot 1).
struct NameCase {
    // One scenario: the typed name, whether it is new, the row edited (-1 for a new account) and
    // the name expected afterwards.
    const char* label;
    const char* ident;
    bool isNew;
    int row;
    const char* stored; // nullptr: refused
};

TEST_F(AccountTableEditTest, NamesThatWouldShareOrLeaveTheReceiveFolderAreRefused) {
    // Names are compared with other accounts without case, so work and WORK clash with Work while
    // home may become HOME; names made only of dots are refused, and a prefix such as Wor is no
    // clash.
    const NameCase cases[] = {
        {"dot", ".", true, -1, nullptr},
        {"dot dot", "..", true, -1, nullptr},
        {"dots only", "...", true, -1, nullptr},
        {"edited to dot dot", "..", false, 1, nullptr},
        {"new, other case", "work", true, -1, nullptr},
        {"new, same name", "Work", true, -1, nullptr},
        {"edited to another's name in other case", "WORK", false, 1, nullptr},
        {"edited to its own name in other case", "HOME", false, 1, "HOME"},
        {"new, the beginning of another", "Wor", true, -1, "Wor"},
        {"new with a slash and a colon", "a/b:c", true, -1, "aFbGc"},
        {"new with a parent step inside", "../x", true, -1, "..Fx"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Every slot is reset, so an account stored by the previous case takes no part.
        m_accounts.fill(CMailAccount{});
        Add("Work");
        Add("home");
        // A copy used to show that a refusal changes no slot.
        const common::AccountTable before = m_accounts;
        const auto result = m_edit.Store(Form(c.ident), c.isNew, c.row, {});
        if (!c.stored) {
            EXPECT_EQ(result.status, Status::Refused);
            EXPECT_FALSE(result.message.empty());
            // A refused store leaves every slot as it was, the free slot's flags included.
            for (int i = 0; i < common::kAccountCount; ++i) {
                EXPECT_EQ(m_accounts[i].identName, before[i].identName);
                EXPECT_EQ(m_accounts[i].options, before[i].options) << i;
            }
            continue;
        }
        ASSERT_EQ(result.status, Status::Stored);
        // A slash becomes F and a colon becomes G, so a/b:c is stored as aFbGc and ../x as ..Fx,
        // which no longer steps out of the folder.
        EXPECT_EQ(m_accounts[result.slot].identName, c.stored);
        const auto folder = common::AccountFolderPath(m_dir.path(), common::kRecvFolder, c.stored);
        // After normalising, the receive folder of the stored name lies directly in Recv.
        EXPECT_EQ(folder.lexically_normal().parent_path(), (m_dir.path() / "Recv").lexically_normal());
    }
}

TEST_F(AccountTableEditTest, AnExistingFolderIsTakenOverOnlyWhenTheUserAgrees) {
    // A receive folder with the new account's name exists before the account does.
    std::filesystem::create_directories(m_dir.path() / "Recv" / "old");
    std::string asked;
    // The callback receives the question text and answers no.
    const auto cancelled = m_edit.Store(Form("old"), true, -1, [&](const std::string& q) {
        asked = q;
        return false;
    });
    EXPECT_EQ(cancelled.status, Status::Cancelled);
    EXPECT_EQ(m_edit.Count(), 0);
    // The slot was never marked as receiving, so a cancel leaves it as empty as before.
    EXPECT_EQ(m_accounts[0].options, 0u);
    EXPECT_NE(asked.find((m_dir.path() / "Recv" / "old").string()), std::string::npos);
    EXPECT_NE(asked.find("既存のフォルダを使用しますか?"), std::string::npos);
    // Answering yes stores the same form over the existing folder.
    EXPECT_EQ(m_edit.Store(Form("old"), true, -1, [](const std::string&) { return true; }).status,
              Status::Stored);
}

TEST_F(AccountTableEditTest, ProviderHostsGetTheirTlsPortsAndAuthentication) {
    struct Case {
        const char* pop;
        const char* smtp;
        int popPort;
        int smtpPort;
        uint32_t options;
        uint32_t authKind;
    };
    // Form options that the provider rules may clear.
    const uint32_t serverBits =
        common::kAccountDeleteReceived | common::kAccountKeepDays | common::kAccountDeleteWithTrash;
    // Hosts match without case and with a trailing dot, but mypop.gmail.com does not match; a
    // matched POP host gets 995 and loses the server bits, a matched SMTP host gets 465,
    // AuthBeforeSend and authKind 0x1, and unmatched hosts keep the form's 110 and 25.
    const Case cases[] = {
        {"POP.Gmail.com", "smtp.example", 995, 25, 0, 0},
        {"pop.gmail.com", "SMTP.GMAIL.COM", 995, 465, common::kAccountAuthBeforeSend, 0x1},
        {"mypop.gmail.com", "smtp.gmail.com.", 110, 465, serverBits | common::kAccountAuthBeforeSend, 0x1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pop);
        CMailAccount form = Form("p");
        form.popServer = c.pop;
        form.smtpServer = c.smtp;
        form.options = serverBits;
        // The first case adds the account and later cases edit row 0; Receives remains from that
        // first store even though the form lacks it.
        m_edit.Store(form, m_edit.Count() == 0, 0, {});
        EXPECT_EQ(m_accounts[0].popPort, c.popPort);
        EXPECT_EQ(m_accounts[0].smtpPort, c.smtpPort);
        EXPECT_EQ(m_accounts[0].options, common::kAccountReceives | c.options);
        EXPECT_EQ(m_accounts[0].authKind, c.authKind);
    }
}

TEST_F(AccountTableEditTest, DeletingTheMiddleAccountMovesTheLastOneUpWithAllItsFields) {
    Add("a");
    Add("b");
    CMailAccount third = Form("c");
    third.serverDeleteDays = 9;
    third.smtpPassword = "c-smtp-secret";
    m_edit.Store(third, true, -1, {});
    // Receives is switched off on the table directly, not through Store, so the move has to carry
    // the options unchanged.
    m_accounts[2].options = 0; // receive switched off on the list
    m_accounts[2].previousName = "c-before";

    // Deleting row 1 moves slot 2 up into it and empties slot 2.
    m_edit.Delete(1);
    EXPECT_EQ(m_edit.Count(), 2);
    EXPECT_EQ(m_accounts[0].popPassword, "a-pop-secret");
    const CMailAccount& moved = m_accounts[1];
    EXPECT_EQ(moved.identName, "c");
    EXPECT_EQ(moved.serverDeleteDays, 9);
    EXPECT_EQ(moved.popPassword, "c-pop-secret");
    EXPECT_EQ(moved.smtpPassword, "c-smtp-secret");
    EXPECT_EQ(moved.options, 0u);
    EXPECT_EQ(moved.previousName, "c-before");
    const CMailAccount& emptied = m_accounts[2];
    EXPECT_FALSE(emptied.IsInUse());
    EXPECT_TRUE(emptied.popPassword.empty());
    EXPECT_TRUE(emptied.smtpPassword.empty());
    EXPECT_EQ(emptied.serverDeleteDays, 0);
    // The emptied slot keeps its guard word while its other fields are cleared.
    EXPECT_EQ(emptied.guardWord, common::kAccountGuardWord);

    // A row beyond the accounts in use changes nothing.
    m_edit.Delete(5); // no such row
    EXPECT_EQ(m_edit.Count(), 2);
    m_edit.DeleteAll();
    EXPECT_EQ(m_edit.Count(), 0);
    // DeleteAll empties the slots the same way, keeping the guard word.
    EXPECT_EQ(m_accounts[0].guardWord, common::kAccountGuardWord);
    EXPECT_TRUE(m_accounts[0].popPassword.empty());
}

} // namespace

TEST(RenameSendAccountInRows, OnlyCellsHoldingTheOldNameInTheAccountColumnChange) {
    store::ListPane pane;
    // An address-list pane with its default columns; the send-account and person-name columns are
    // found by id.
    pane.InitForList(store::kAddressListId, common::DisplayItemCatalogue{});
    const int server = pane.columns.ColumnOf(store::address::kServer);
    const int name = pane.columns.ColumnOf(store::address::kIdentName);
    ASSERT_GE(server, 0);
    ASSERT_GE(name, 0);
    // The send-account cells hold home, a longer name beginning with home, an empty cell and home
    // again; every name cell holds home.
    for (const char* account : {"home", "homework", "", "home"}) {
        store::ListRow row;
        row.ResizeCells(pane.columns.Count());
        row.SetCell(server, account);
        row.SetCell(name, "home"); // a person's name that happens to match
        pane.rows.Append(row);
    }
    // Only exact matches change, so homework and the empty cell stay as they are and the count is
    // 2.
    EXPECT_EQ(store::RenameSendAccountInRows(pane, "home", "house"), 2);
    const std::vector<std::string> expected = {"house", "homework", "", "house"};
    for (int row = 0; row < pane.rows.Count(); ++row) {
        EXPECT_EQ(pane.rows.Cell(row, server), expected[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(pane.rows.Cell(row, name), "home") << row;
    }
    // Renaming to the same name reports no change, even though two cells hold house.
    EXPECT_EQ(store::RenameSendAccountInRows(pane, "house", "house"), 0);
}
