// velm-tool receive with two accounts against a private dovecot on loopback: mails of different
// accounts that share one unique id stay apart, and two accounts whose names give one folder name
// fail instead of passing as "no new mail".

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "integration/ReceiveToolRun.h"
#include "support/DovecotFixture.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int kReceive = 0x1;
constexpr int kDeleteAfterReceiving = 0x2;

// Users u1 and u2 with one mail each; both mails have the unique id "1".
class ReceiveAccountsTest : public DovecotFixture {
protected:
    void SetUp() override {
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->SetUidlFormat("%u");
        m_server->AddUser("u1", "pw1");
        m_server->AddUser("u2", "pw2");
        m_server->AddMail("u1", SmallMail("first's"));
        m_server->AddMail("u2", SmallMail("second's"));
        ASSERT_NO_FATAL_FAILURE(StartServer());
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path Folder(const char* kind, const std::string& account) const {
        return common::AccountFolderPath(common::MailRoot(data()), kind, account);
    }
    ToolAccount Account(const std::string& name, const std::string& user, int flags) const {
        return {name, "127.0.0.1", m_server->plainPort(), user, "pw" + user.substr(1), flags, 0};
    }
    ProcessRun Receive(const std::string& account = {}) {
        std::vector<std::string> arguments = {"receive", data().string()};
        if (!account.empty())
            arguments.push_back(account);
        return RunVelmTool(arguments, {});
    }

    TempDir m_dir;
};

TEST_F(ReceiveAccountsTest, AnotherAccountsTrashedMailOfTheSameIdIsNotDeletedForThisOne) {
    WriteAccounts(data(), {Account("first", "u1", kReceive),
                           Account("second", "u2", kReceive | kDeleteAfterReceiving)});
    const ProcessRun first = Receive("first");
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    const std::map<std::string, std::string> stored = StoredMails(Folder(common::kRecvFolder, "first"));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.begin()->first, "100_00000000.eml");
    // The user deletes it: it goes to the first account's trash.
    fs::rename(Folder(common::kRecvFolder, "first") / "100_00000000.eml",
               Folder(common::kDustFolder, "first") / "100_00000000.eml");

    const ProcessRun second = Receive();
    EXPECT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_EQ(second.out.find("second\t1\t"), second.out.find('\n') + 1) << second.out;
    const std::map<std::string, std::string> received = StoredMails(Folder(common::kRecvFolder, "second"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.begin()->second, SmallMail("second's"));
    EXPECT_EQ(m_server->CountMails("u2"), 0) << "deleted only once it was stored";
    EXPECT_EQ(m_server->CountMails("u1"), 1);
}

TEST_F(ReceiveAccountsTest, AccountsWhoseNamesGiveOneFolderFailAndTouchNoMail) {
    WriteAccounts(data(), {Account("a/b", "u1", kReceive | kDeleteAfterReceiving),
                           Account("aFb", "u2", kReceive | kDeleteAfterReceiving)});
    const ProcessRun run = Receive();
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::string text = common::AccountFolderClashText("a/b", "aFb");
    // Both accounts, in the order of the folder that one of them holds.
    EXPECT_NE(run.out.find("a/b\t0\t0\t" + text + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("aFb\t0\t0\t" + common::AccountFolderClashText("aFb", "a/b") + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find(common::AccountFolderClashText("aFb", "a/b")), std::string::npos)
        << "loading the settings names the clash: " << run.err;
    EXPECT_EQ(m_server->CountMails("u1"), 1);
    EXPECT_EQ(m_server->CountMails("u2"), 1);

    const ProcessRun alone = Receive("aFb");
    EXPECT_EQ(alone.exitCode, 1) << alone.out << alone.err;
    EXPECT_EQ(m_server->CountMails("u2"), 1);
}

} // namespace
