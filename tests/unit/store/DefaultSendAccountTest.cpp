// The account offered when nothing names one: the preset row the user never completed is passed
// over while another account is in use, and stays the answer when it is the only one.

#include "store/AccountResolve.h"

#include <gtest/gtest.h>

#include "common/PresetAccount.h"
#include "store/AccountSlot.h"
#include "store/ListIds.h"

namespace {

common::CMailAccount Finished(const char* name, const char* user, const char* password) {
    common::CMailAccount account;
    account.identName = name;
    account.popAccount = user;
    account.popPassword = password;
    account.smtpServer = std::string("smtp.") + name + ".example";
    account.options = common::kAccountReceives;
    return account;
}

} // namespace

TEST(DefaultSendAccountTest, AnAccountWithoutUserNameAndPasswordIsChosenOnlyWhenNoOtherIs) {
    struct Case {
        const char* what;
        common::CMailAccount account;
        bool unfinished;
    };
    common::CMailAccount authOnly;
    authOnly.identName = "auth";
    authOnly.authAccount = "sender";
    common::CMailAccount passwordOnly;
    passwordOnly.identName = "pass";
    passwordOnly.smtpPassword = "secret";
    const Case cases[] = {
        {"a user name and a password", Finished("home", "me", "pw"), false},
        {"a user name, the password asked for when needed", Finished("home", "me", ""), false},
        {"a sending user name only", authOnly, false},
        {"a password only", passwordOnly, false},
        {"neither", Finished("bare", "", ""), true},
        {"the preset's placeholder address", Finished("preset", common::kPresetAddress, ""), true},
        {"a free slot", common::CMailAccount{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store::IsUnfinishedAccount(c.account), c.unfinished) << c.what;
}

TEST(DefaultSendAccountTest, EveryDefaultPassesOverThePresetWhileTheUsersAccountIsThere) {
    common::AppSettings settings;
    common::AccountTable& accounts = settings.accounts;
    ASSERT_TRUE(common::AddPresetAccount(accounts));
    accounts[1] = Finished("home", "me", "pw");

    EXPECT_EQ(store::DefaultSendAccount(accounts), 1);
    EXPECT_EQ(store::DefaultSendAccount(accounts, true), 1);
    EXPECT_EQ(store::DefaultSendAccountName(accounts), "home");
    EXPECT_EQ(store::DefaultSmtpServerName(accounts), "smtp.home.example");
    EXPECT_EQ(store::FirstReceivingAccount(accounts), 1);
    // A new mail from a view without a folder goes out through the user's account, also when it
    // does not receive.
    EXPECT_EQ(store::ChooseComposeAccount("", "", {store::kViewTrash, {}}, accounts, store::FolderTable()),
              1);
    accounts[1].options = 0;
    EXPECT_EQ(store::ChooseComposeAccount("", "", {store::kViewTrash, {}}, accounts, store::FolderTable()),
              1);
    EXPECT_EQ(store::AccountSlotOf(settings, "", false), 1) << "no name and no chosen default";
    EXPECT_EQ(store::AccountSlotOf(settings, "gone", true), 1) << "a name no sending account has";
    EXPECT_EQ(store::AccountSlotOf(settings, common::kPresetAccountName, false), 0)
        << "the preset is still there for a record that names it";
    settings.defaultAccountIndex = 0;
    EXPECT_EQ(store::AccountSlotOf(settings, "", false), 0) << "a default the user chose holds";

    // Where a send server is needed, an account without one does not count.
    accounts[1].smtpServer.clear();
    EXPECT_EQ(store::DefaultSendAccount(accounts), 1);
    EXPECT_EQ(store::DefaultSendAccount(accounts, true), 0);

    // The preset alone is the default; no account at all is none.
    accounts[1] = {};
    EXPECT_EQ(store::DefaultSendAccount(accounts), 0);
    EXPECT_EQ(store::DefaultSendAccount(common::AccountTable{}), std::nullopt);
    EXPECT_EQ(store::DefaultSendAccountName(common::AccountTable{}), "");
}
