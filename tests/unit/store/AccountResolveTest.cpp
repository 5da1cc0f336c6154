// The account a name, a mail file or an address belongs to, and the account a new mail goes out
// from.

#include "store/AccountResolve.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using namespace store;

namespace {

// One row for SetAccounts; receives becomes the kAccountReceives option bit, the only option these
// tests set.
struct Account {
    const char* name;
    const char* address;
    const char* smtp;
    bool receives;
};

class AccountResolveTest : public ::testing::Test {
protected:
    // Writes only the listed slots and replaces their options; other slots keep what they had, so
    // a later call adds to the table already set.
    void SetAccounts(std::initializer_list<std::pair<int, Account>> list) {
        for (auto& [slot, a] : list) {
            common::CMailAccount& account = accounts[static_cast<size_t>(slot)];
            account.identName = a.name;
            account.senderAddress = a.address;
            account.smtpServer = a.smtp;
            account.options = a.receives ? uint32_t{common::kAccountReceives} : 0u;
        }
    }
    // Marks folder entry in use with the given ordinal, kind and display name; server fills the
    // reply-server setting, through which a user folder names its account.
    void AddFolder(int entry, int ordinal, int kind, const char* name, const char* server = "") {
        ListPane& pane = folders.Entry(entry);
        pane.inUse = true;
        pane.ordinal = ordinal;
        pane.folderKind = kind;
        pane.displayName = name;
        pane.settings.replyServer = server;
    }
    int Resolve(const std::string& key, int kind) const {
        return ResolveAccountIndex(key, kind, accounts, folders);
    }

    common::AccountTable accounts;
    FolderTable folders;
};

TEST_F(AccountResolveTest, ByNameOrSendServer) {
    SetAccounts({{0, {"off", "a@one.example", "smtp.one", false}},
                 {2, {"home", "b@two.example", "smtp.two", true}},
                 {3, {"smtp.one", "c@three.example", "", true}}});
    EXPECT_EQ(Resolve("home", kKeyAccountName), 2);
    // Slot 3 is named smtp.one and slot 0 sends through smtp.one; the name match gives 3.
    EXPECT_EQ(Resolve("smtp.one", kKeyAccountName), 3) << "an account name wins over a server name";
    EXPECT_EQ(Resolve("smtp.two", kKeyAccountName), 2);
    // Slot 0 does not receive, so the first receiving account is slot 2, which is also where
    // unmatched keys fall back.
    EXPECT_EQ(Resolve("", kKeyAccountName), 2) << "empty: the first receiving account";
    EXPECT_EQ(Resolve("nobody", kKeyAccountName), 2);
    EXPECT_FALSE(FindAccountByName(accounts, "nobody"));
    EXPECT_FALSE(FindAccountByName(accounts, ""));
    // FindAccountByName also matches send servers: smtp.two is slot 2's server, not its name.
    EXPECT_EQ(FindAccountByName(accounts, "smtp.two"), 2);
    common::AccountTable none;
    // With no accounts at all the result is slot 0.
    EXPECT_EQ(ResolveAccountIndex("x", kKeyAccountName, none, folders), 0);
}

TEST_F(AccountResolveTest, ByAddressThenDomain) {
    SetAccounts({{0, {"off", "Boss@Corp.example", "", false}},
                 {1, {"home", "me@home.example", "", true}},
                 {4, {"shop", "sales@shop.example", "", false}}});
    struct Row {
        const char* key;
        int slot;
    } rows[] = {
        {"", 1},                    // the first receiving account
        {"boss@corp.EXAMPLE", 0},   // exact, without case
        {"other@SHOP.example", 4},  // same domain, without case
        {"x@elsewhere.example", 1}, // nothing: the first receiving account
        {"no-at-sign", 1},
    };
    // Slot 0 matches its address only when case is ignored, even though it does not receive; slot
    // 4 is reached only through its domain.
    for (const Row& row : rows)
        EXPECT_EQ(Resolve(row.key, kKeyMailAddress), row.slot) << row.key;

    // A named account whose address has no domain ends the domain pass; it is taken when its
    // address is not empty, and an account after it is never reached.
    SetAccounts({{2, {"local", "postmaster", "", false}}});
    // Slot 2 now lies between slot 1 and slot 4; its address postmaster has no domain, so slot 2
    // is taken and slot 4's matching domain is never compared.
    EXPECT_EQ(Resolve("x@shop.example", kKeyMailAddress), 2);
    SetAccounts({{2, {"blank", "", "", false}}});
    // With a blank address slot 2 is not taken, yet slot 4 is still not reached: the result falls
    // back to slot 1 instead of the domain match at 4.
    EXPECT_EQ(Resolve("x@shop.example", kKeyMailAddress), 1);
}

TEST_F(AccountResolveTest, ByTheFolderOfAMailFile) {
    SetAccounts({{0, {"home", "me@home.example", "", true}}, {5, {"work", "me@work.example", "", true}}});
    // Entries 0 and 1 are receive folders named after the two accounts; each ordinal equals its
    // entry.
    AddFolder(0, 0, kFolderAccountReceive, "home");
    AddFolder(1, 1, kFolderAccountReceive, "work");
    AddFolder(2, 2, kFolderUser, "Clients", "work");
    AddFolder(3, 3, kFolderUser, "Misc");
    EXPECT_EQ(Resolve("/d/Mail/Recv/work/a.eml", kKeyMailFile), 5) << "the folder names the account";
    EXPECT_EQ(Resolve("/d/Mail/Recv/Clients/a.eml", kKeyMailFile), 5) << "a user folder's \"Server\"";
    // Slot 0 is both home and the first receiving account, so these three cases show a result of 0
    // without telling the fallback apart from a match on home.
    EXPECT_EQ(Resolve("/d/Mail/Recv/Misc/a.eml", kKeyMailFile), 0) << "a user folder without one";
    EXPECT_EQ(Resolve("/d/Mail/Recv/Unknown/a.eml", kKeyMailFile), 0);
    EXPECT_EQ(Resolve("a.eml", kKeyMailFile), 0);
}

TEST_F(AccountResolveTest, ComposeAccountNeedsASendServer) {
    testsupport::TempDir dir;
    const std::string mail = (dir / "work/a.eml").string();
    testsupport::WriteFile(mail, "x");
    // Slot 0 receives without a send server, slot 1 sends without receiving, and slot 2 does both.
    SetAccounts({{0, {"home", "me@home.example", "", true}},
                 {1, {"work", "me@work.example", "smtp.work", false}},
                 {2, {"spare", "me@spare.example", "smtp.spare", true}}});
    // The view and the optional selected folder travel together as the third argument.
    auto choose = [&](const char* server, const std::string& file, int view, std::optional<int> folder = {}) {
        return ChooseComposeAccount(server, file, {view, folder}, accounts, folders);
    };
    EXPECT_EQ(choose("work", "", kViewSent), 1) << "the stored item's account";
    EXPECT_EQ(choose("home", "", kViewDrafts), 2) << "no send server: the first receiving one with one";
    // The file exists in a folder named work, the name of slot 1; the folder table is empty here,
    // so the match cannot come from a folder entry.
    EXPECT_EQ(choose("", mail, kViewMailFolder), 1) << "by the mail's folder";
    // A file that does not exist falls back to the selected folder in the mail-folder view, while
    // in the trash view the same selection gives slot 2.
    EXPECT_EQ(choose("", "/gone/a.eml", kViewMailFolder, 1), 1) << "no file: the selected folder's";
    EXPECT_EQ(choose("", "/gone/a.eml", kViewTrash, 1), 2);
    common::AccountTable bare;
    // No accounts at all: slot 0.
    EXPECT_EQ(ChooseComposeAccount("", "", {kViewTrash, {}}, bare, folders), 0);
}

} // namespace
