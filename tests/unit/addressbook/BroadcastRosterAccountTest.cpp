// The account a roster names for a broadcast whose body names none: a mail folder's own account
// or the one its replies go out from, a group list's send account; nothing for the others.

#include "addressbook/BroadcastRosterAccount.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "addressbook/GroupListFile.h"
#include "store/FolderSettings.h"
#include "store/ListPane.h"
#include "support/TempDir.h"

namespace {

using Kind = addressbook::RosterChoice::Kind;

TEST(BroadcastRosterAccountTest, EachRosterKindNamesItsOwnAccount) {
    testsupport::TempDir dir;
    common::AccountTable accounts;
    accounts[0].identName = "GMail";
    accounts[1].identName = "home";
    accounts[2].identName = "club";
    store::FolderTable folders;
    const auto folder = [&folders](int entry, int listId, uint8_t account, const char* replyServer) {
        store::ListPane& pane = folders.Entry(entry);
        pane.inUse = true;
        pane.listId = listId;
        pane.accountIndex = account;
        pane.settings.replyServer = replyServer;
    };
    folder(0, 21000, 1, "");                     // a sub-folder of home's receive folder
    folder(1, 21001, store::kNoAccount, "club"); // a user folder replying through club
    folder(2, 21002, store::kNoAccount, "");     // a user folder that names none
    addressbook::CAddressEntry group;
    group.path = (dir / "会員.txt").string();
    group.sendAccount = "smtp.club.example";
    group.members = {{"", "a@example.jp", "A"}};
    ASSERT_TRUE(addressbook::WriteGroupList(group));

    const struct {
        addressbook::RosterChoice roster;
        const char* account;
    } cases[] = {
        {{Kind::MailFolder, "受信", 21000}, "home"},
        {{Kind::MailFolder, "サークル", 21001}, "club"},
        {{Kind::MailFolder, "その他", 21002}, ""},
        {{Kind::MailFolder, "消えた", 21040}, ""},
        {{Kind::GroupList, "会員", 0}, "smtp.club.example"},
        {{Kind::GroupList, "ない", 0}, ""},
        {{Kind::AddressList, "宛先ﾘｽﾄ", 0}, ""},
        {{Kind::File, "会員.csv", 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(addressbook::RosterSendAccount(c.roster, folders, accounts, dir.path()), c.account)
            << c.roster.name;
}

TEST(BroadcastRosterAccountTest, AFolderKnownByItsDirectoryNamesItsAccountOrItsReplyAccount) {
    testsupport::TempDir dir;
    common::AccountTable accounts;
    accounts[1].identName = "home";
    const common::SecretBox secrets(dir.path());
    store::FolderSettings settings;
    settings.replyServer = "club";
    std::filesystem::create_directories(dir / "サークル");
    ASSERT_TRUE(store::SaveFolderSettings(dir / "サークル", settings, secrets));
    EXPECT_EQ(addressbook::FolderSendAccount(dir / "home", accounts, secrets), "home");
    EXPECT_EQ(addressbook::FolderSendAccount(dir / "サークル", accounts, secrets), "club");
    EXPECT_EQ(addressbook::FolderSendAccount(dir / "none", accounts, secrets), "");
}

} // namespace
