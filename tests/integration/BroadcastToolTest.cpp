// velm-tool broadcast: a roster's send box mailed with a body file as the broadcast page mails it,
// one line a row; written into a folder by --dry-run, and sent to the private dovecot submission
// service and its sink (which refuses every recipient whose address begins with "refused" with
// 550), where the refused row stays in the box.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "addressbook/BroadcastSample.h"
#include "common/AccountRecords.h"
#include "common/OptionBits.h"
#include "common/PresetAccount.h"
#include "platform/Codepage.h"
#include "store/FolderSettings.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

SubmissionEnvironment* const g_broadcastEnvironment = AddSubmissionEnvironment("plain login");

// A data folder with one account sending to `port`, the sample body and a roster file "会員.csv";
// with `preset`, the preset account of a first run comes first, as the user never completed it.
fs::path MakeDataFolder(const fs::path& data, int port, const std::string& rosterUtf8, bool preset = false) {
    DataFolderBuilder folder(data);
    if (preset) {
        EXPECT_TRUE(common::AddPresetAccount(folder.settings.accounts));
    }
    common::CMailAccount& account = folder.Account(preset ? 1 : 0, "home");
    account.senderName = "山田 太郎";
    account.senderAddress = "taro@example.jp";
    account.smtpServer = "127.0.0.1";
    account.smtpPort = port;
    account.options = common::kAccountAuthBeforeSend;
    account.authKind = 0x1; // SMTP AUTH
    account.authAccount = "u1";
    account.smtpPassword = "pw1";
    folder.WriteSettings();
    fs::create_directories(data / "Doho/Text");
    EXPECT_TRUE(addressbook::WriteBroadcastSampleFile(data / "Doho/Text"));
    WriteFile(data / "Doho/会員.csv", platform::Utf8ToCp932(rosterUtf8));
    return data / "Doho/会員.sdh";
}

ProcessRun Broadcast(std::vector<std::string> options, const fs::path& data) {
    std::vector<std::string> args{VELM_TOOL, "broadcast"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {data.string(), "会員.csv", addressbook::kBroadcastSampleName});
    return RunProcess(args);
}

TEST(BroadcastToolTest, DryRunWritesEachPersonalMailAndEmptiesTheBox) {
    TempDir dir;
    const fs::path box = MakeDataFolder(dir / "data", 25, "");
    WriteFile(box,
              platform::Utf8ToCp932("one@example.jp\t一郎\r\nbad address\t悪\r\ntwo@example.jp\t二郎\r\n"));

    const ProcessRun run =
        Broadcast({"--interval-ms", "0", "--dry-run", (dir / "out").string()}, dir / "data");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "one@example.jp\tsent");
    EXPECT_TRUE(lines[1].starts_with("bad address\tfailed\t")) << lines[1];
    EXPECT_EQ(lines[2], "two@example.jp\tsent");
    // Each mail is addressed to its own row.
    EXPECT_NE(ReadFile(dir / "out/0001.eml").find("<one@example.jp>"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "out/0002.eml").find("<two@example.jp>"), std::string::npos);
    EXPECT_EQ(platform::Cp932ToUtf8(ReadFile(box)), "bad address\t悪\r\n");
    EXPECT_FALSE(fs::is_empty(dir / "data/Doho/Log"));

    // A second run finds only the failed row, which fails again: nobody gets a second mail.
    const ProcessRun again =
        Broadcast({"--interval-ms", "0", "--dry-run", (dir / "out2").string()}, dir / "data");
    EXPECT_EQ(Lines(again.out).size(), 1u) << again.out;
}

TEST(BroadcastToolTest, AMailFolderRosterIsTakenByItsNameOrItsBoxPath) {
    TempDir dir;
    MakeDataFolder(dir / "data", 25, "");
    const fs::path members = dir / "data/Mail/Recv/会員名簿";
    store::FolderSettings roster;
    roster.broadcastRoster = true;
    DataFolderBuilder(dir / "data").WriteFolderSettings(members, roster);
    const fs::path box = members / "doho.sdh";
    const std::string names[] = {"会員名簿", box.string()};
    for (const std::string& named : names) {
        SCOPED_TRACE(named);
        WriteFile(box, platform::Utf8ToCp932("one@example.jp\t一郎\r\n"));
        const fs::path out = dir / "out" / std::to_string(&named - names);
        const ProcessRun run =
            RunProcess({VELM_TOOL, "broadcast", "--interval-ms", "0", "--dry-run", out.string(),
                        (dir / "data").string(), named, addressbook::kBroadcastSampleName});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(Lines(run.out), std::vector<std::string>{"one@example.jp\tsent"});
        EXPECT_EQ(ReadFile(box), "");
    }
}

class BroadcastToolDovecotTest : public SubmissionFixture {
protected:
    BroadcastToolDovecotTest() : SubmissionFixture(g_broadcastEnvironment) {}
};

TEST_F(BroadcastToolDovecotTest, ARefusedRowIsReportedAndStaysInTheBox) {
    TempDir dir;
    const fs::path box =
        MakeDataFolder(dir / "data", m_server->plainPort(),
                       "一郎,one@example.jp\r\n二郎,refused@example.jp\r\n三郎,three@example.jp\r\n");
    WriteFile(box, platform::Utf8ToCp932(
                       "one@example.jp\t一郎\r\nrefused@example.jp\t二郎\r\nthree@example.jp\t三郎\r\n"));

    const ProcessRun run = Broadcast({"--timeout-ms", "20000"}, dir / "data");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    EXPECT_EQ(lines[0], "one@example.jp\tsent");
    EXPECT_TRUE(lines[1].starts_with("refused@example.jp\tfailed\t550")) << lines[1];
    EXPECT_EQ(lines[2], "three@example.jp\tsent");
    EXPECT_EQ(platform::Cp932ToUtf8(ReadFile(box)), "refused@example.jp\t二郎\r\n");
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    EXPECT_EQ(m_server->Delivered().size(), 2u);
}

TEST_F(BroadcastToolDovecotTest, ThePresetAccountIsNeverUsedBesideTheUsersOwn) {
    // The sample body names no account: the user's own is the one that sends, also when the
    // preset row comes first in the table.
    TempDir dir;
    const fs::path box = MakeDataFolder(dir / "data", m_server->plainPort(), "一郎,one@example.jp\r\n", true);
    WriteFile(box, platform::Utf8ToCp932("one@example.jp\t一郎\r\ntwo@example.jp\t二郎\r\n"));

    const ProcessRun run = Broadcast({"--timeout-ms", "20000"}, dir / "data");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"one@example.jp\tsent", "two@example.jp\tsent"}));
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    EXPECT_EQ(m_server->Delivered().size(), 2u);
    EXPECT_TRUE(ReadFile(box).empty());
}

} // namespace
