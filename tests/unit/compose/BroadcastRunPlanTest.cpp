// The account a broadcast run sends through: the body's own, else the roster's, else the default
// send account, which is never the preset row the user left unfinished beside an account of theirs.

#include "compose/BroadcastRunPlan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "addressbook/BroadcastSample.h"
#include "common/AtomicFile.h"
#include "common/PresetAccount.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

common::CMailAccount Own(const std::string& name) {
    common::CMailAccount account;
    account.identName = name;
    account.senderAddress = name + "@example.jp";
    account.smtpServer = "smtp." + name + ".example";
    account.authAccount = name;
    account.smtpPassword = "secret";
    return account;
}

TEST(BroadcastRunPlanTest, TheBodysAccountThenTheRostersThenTheUsersOwn) {
    testsupport::TempDir dir;
    const std::filesystem::path text = dir / "Doho/Text";
    std::filesystem::create_directories(text);
    ASSERT_TRUE(addressbook::WriteBroadcastSampleFile(text));
    // club.txt is CP932 text whose header names the server "club", so the body chooses an account
    // of its own.
    ASSERT_TRUE(common::WriteFileAtomically(
        text / "club.txt", platform::Utf8ToCp932("Server: club\r\nSubject: お知らせ\r\nText: \r\n本文\r\n")));

    // withPreset has the preset row in slot 0 and the user's accounts in slots 1 and 2; presetOnly
    // has only the preset row in slot 0.
    common::AccountTable withPreset;
    ASSERT_TRUE(common::AddPresetAccount(withPreset));
    withPreset[1] = Own("home");
    withPreset[2] = Own("club");
    common::AccountTable presetOnly;
    ASSERT_TRUE(common::AddPresetAccount(presetOnly));

    // A roster account matches by account name or by SMTP server. A name that matches nothing
    // falls back as an empty one does, to slot 1 rather than the preset. The body's own account
    // wins over the roster's.
    const struct {
        const char* what;
        const char* body;
        const char* rosterAccount;
        const common::AccountTable& accounts;
        int slot;
    } cases[] = {
        {"the sample names no account", addressbook::kBroadcastSampleName, "", withPreset, 1},
        {"a mail folder of club", addressbook::kBroadcastSampleName, "club", withPreset, 2},
        {"a group list naming club's server", addressbook::kBroadcastSampleName, "smtp.club.example",
         withPreset, 2},
        {"a roster account that is gone", addressbook::kBroadcastSampleName, "gone", withPreset, 1},
        {"the body names club", "club.txt", "home", withPreset, 2},
        {"no account but the preset", addressbook::kBroadcastSampleName, "", presetOnly, 0},
    };
    for (const auto& c : cases) {
        compose::BroadcastRunInput input;
        input.dataFolder = dir.path();
        input.box = dir / "Doho/box.sdh";
        input.bodyPath = text / c.body;
        input.rosterAccount = c.rosterAccount;
        input.accounts = c.accounts;
        std::string error;
        const std::optional<compose::BroadcastRunPlan> plan = compose::PlanBroadcastRun(input, error);
        ASSERT_TRUE(plan) << c.what << ": " << error;
        EXPECT_EQ(plan->slot, c.slot) << c.what;
        // The plan must carry that slot's SMTP server, so the chosen slot's settings are the ones
        // sent with.
        EXPECT_EQ(plan->settings.job.server, c.accounts[static_cast<size_t>(c.slot)].smtpServer) << c.what;
    }
}

} // namespace
