/*
 * Tests ReceiveRunner over whole runs of one or more accounts, and the helpers that word its
 * results and guard its start. In RunTest, a ReceiveTestHost records prompts, questions, messages,
 * outcomes and events, and a FakeServer answers in script order. The tests cover password prompts,
 * failed connections and the question whether to go on, timer runs, minimised runs, cancelling a
 * stalled server, and accounts that clash or have lost their receive list. TrashedIdTest and the
 * snapshot test show how a stored row's folder decides which account's received mail it is.
 */
#include "transport/ReceiveRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ReceiveTestHost.h"
#include "support/FakeConnection.h"

using namespace transport;
using testsupport::FakeServer;
using testsupport::ReceiveTestHost;
using testsupport::RetrReply;
using testsupport::ScriptLogin;
using testsupport::SimpleMail;
namespace fs = std::filesystem;

namespace {

// One case: the fetched and junk counts and the text they should give.
struct ResultCase {
    const char* name;
    int fetched;
    int junk;
    const char* text;
};

// The hour and minute are padded to two places with a space, so 9 and 5 read " 9時 5分". All junk
// gets the junk wording alone, and some junk adds the junk count in parentheses.
TEST(FormatReceiveResult, NamesNewAndJunkMails) {
    const std::vector<ResultCase> cases = {
        {"no junk", 3, 0, " 9時 5分に3 件の新規メールを受信しました"},
        {"all junk", 2, 2, " 9時 5分に2 件の迷惑メールを受信しました"},
        {"some junk", 3, 1, " 9時 5分に3 件の新規メールを受信しました(1 件は迷惑メール)"},
    };
    for (const ResultCase& c : cases) {
        ReceiveCounters counters;
        counters.fetched = c.fetched;
        counters.junk = c.junk;
        EXPECT_EQ(FormatReceiveResult(counters, 9, 5), c.text) << c.name;
    }
    ReceiveCounters counters;
    counters.fetched = 1;
    EXPECT_EQ(FormatReceiveResult(counters, 23, 59), "23時59分に1 件の新規メールを受信しました");
}

// The text is empty when no account connected and there was no cancel. A cancel wins even with no
// account connected. Held mails add their count to the no-new-mail text.
TEST(ReceiveResultText, SaysWhatTheRunCameTo) {
    ReceiveCounters counters;
    EXPECT_EQ(ReceiveResultText(counters, false, 0), "") << "no account connected";
    EXPECT_EQ(ReceiveResultText(counters, true, 0), "受信をキャンセルしました");
    counters.accountsConnected = 1;
    EXPECT_EQ(ReceiveResultText(counters, false, 0), "新しく到着したメールはありません");
    counters.held = 2;
    EXPECT_EQ(ReceiveResultText(counters, false, 0), "新しく到着したメールはありません(受信保留は 2 件)");
    counters.fetched = 1;
    EXPECT_NE(ReceiveResultText(counters, false, 0).find("1 件の新規メールを受信しました"),
              std::string::npos);
}

TEST(ClaimReceive, LetsOneRunStart) {
    std::atomic<int> busy{0};
    // The first claim turns busy from 0 to 1. A second claim while busy is 1 fails.
    EXPECT_TRUE(ClaimReceive(busy));
    EXPECT_EQ(busy, 1);
    EXPECT_FALSE(ClaimReceive(busy));
}

class RunTest : public ::testing::Test {
protected:
    // The fixture adds no account; each test adds its own. Every run connects to m_server unless a
    // test swaps the factory.
    RunTest() { m_options.connectionFactory = m_server.Factory(); }

    // 0 runs every account, and n runs only the account at index n-1, as the tests calling Run(1)
    // and Run(2) show.
    void Run(int accountPlusOne = 0) {
        ReceiveRunner runner(m_host, m_flags.flags(), m_options);
        runner.RunReceive(accountPlusOne);
    }
    // An account that is logged in and finds no mail.
    void ScriptEmptyAccount() { ScriptLogin(m_server).Reply("+OK 0 0\r\n").Reply("+OK bye\r\n"); }

    ReceiveTestHost m_host;
    testsupport::TestFlags m_flags;
    FakeServer m_server;
    ReceiveRunnerOptions m_options;
};

TEST_F(RunTest, NoReceivingAccountIsReportedUnlessTheWindowIsAway) {
    // With its options at 0 the account does not receive, so the run shows one message, finishes
    // with an empty result and clears busy.
    m_host.AddAccount(0, "main").options = 0; // receiving switched off
    Run();
    EXPECT_EQ(m_host.messages, (std::vector<std::string>{"有効なサーバーがありません"}));
    ASSERT_EQ(m_host.finished.size(), 1u);
    EXPECT_EQ(m_host.finished[0].resultText, "");
    // The host sees begin, then finish, then ended, in that order.
    EXPECT_EQ(m_host.events, (std::vector<std::string>{"begin", "finish", "ended"}));
    EXPECT_EQ(m_flags.busy, 0);

    // While the window is minimised, the same case adds no message and still makes no connection.
    m_host.look.minimised = true;
    Run();
    EXPECT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_server.Made(), 0);
}

TEST_F(RunTest, APasswordIsAskedForUntilTheServerTakesIt) {
    m_host.AddAccount(0, "main", "pop.example.jp", "");
    // The empty answer is asked again. "wrong" is refused at PASS, which closes the connection,
    // and "right" then gets in. Only "right", the password the server took and the only answer
    // with true, is stored.
    m_host.passwordAnswers = {{PasswordAnswer::kConfirmed, "", false},
                              {PasswordAnswer::kConfirmed, "wrong", false},
                              {PasswordAnswer::kConfirmed, "right", true}};
    // The first login is refused at PASS, which closes the connection; the second gets in.
    m_server.Reply("+OK ready\r\n").Reply("+OK\r\n").Reply("-ERR authentication failed\r\n");
    ScriptEmptyAccount();
    Run();
    EXPECT_EQ(m_host.prompts.size(), 3u) << "an empty password is asked for again";
    EXPECT_EQ(m_server.Written(), "USER user0\r\nPASS wrong\r\nUSER user0\r\nPASS right\r\nSTAT\r\nQUIT\r\n");
    EXPECT_EQ(m_host.storedPasswords, (std::vector<std::string>{"right"}));
    EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(RunTest, ATypedPasswordIsKeptForTheNextRunButNotSaved) {
    m_host.AddAccount(0, "main", "pop.example.jp", "");
    m_host.passwordAnswers = {{PasswordAnswer::kConfirmed, "typed", false}};
    ScriptEmptyAccount();
    ScriptEmptyAccount();
    // One runner for both runs. The password typed at the first run is reused by the second
    // without a prompt, and it is never stored.
    ReceiveRunner runner(m_host, m_flags.flags(), m_options);
    runner.RunReceive(0);
    runner.RunReceive(1);
    EXPECT_EQ(m_host.prompts.size(), 1u);
    EXPECT_TRUE(m_host.storedPasswords.empty());
    EXPECT_EQ(m_server.Written(), "USER user0\r\nPASS typed\r\nSTAT\r\nQUIT\r\n"
                                  "USER user0\r\nPASS typed\r\nSTAT\r\nQUIT\r\n");
}

TEST_F(RunTest, AnAbortedPromptEndsTheRun) {
    m_host.AddAccount(0, "main", "pop.example.jp", "");
    m_host.AddAccount(1, "second", "pop2.example.jp", "");
    // Aborting the first prompt ends the run before any connection. The second account is never
    // prompted, and only the first gets an outcome.
    m_host.passwordAnswers = {{PasswordAnswer::kAborted, "", false}};
    Run();
    EXPECT_EQ(m_host.prompts, (std::vector<std::string>{"pop.example.jp"}));
    EXPECT_EQ(m_server.Made(), 0);
    ASSERT_EQ(m_host.outcomes.size(), 1u);
    EXPECT_TRUE(m_host.outcomes[0].second.failed);
}

TEST_F(RunTest, AFailedConnectionAsksWhetherToGoOn) {
    m_host.AddAccount(0, "main", "pop.example.jp");
    m_host.AddAccount(1, "second", "pop2.example.jp");
    // The first account's connection fails, and the question asks whether to go on. The host's
    // default answer goes on, so the second account logs in and finds no mail.
    m_server.FailNextOpen();
    ScriptEmptyAccount();
    Run();
    EXPECT_EQ(m_host.questions,
              (std::vector<std::string>{"接続に失敗しました。\nサーバーへの接続ができません "
                                        "\npop.example.jp\n\n以降の受信を継続しますか？"}));
    EXPECT_EQ(m_server.Written(), "USER user1\r\nPASS secret\r\nSTAT\r\nQUIT\r\n");
    EXPECT_EQ(m_host.finished.back().resultText, "新しく到着したメールはありません");

    // Cancel at the question ends the run.
    m_host.continueAnswer = false;
    m_host.questions.clear();
    FakeServer refused;
    refused.FailNextOpen();
    m_options.connectionFactory = refused.Factory();
    Run();
    EXPECT_EQ(m_host.questions.size(), 1u);
    EXPECT_EQ(refused.Opens().size(), 1u);
}

TEST_F(RunTest, TheLastAccountsFailureIsAWarningAndATimersRunShowsNothing) {
    m_host.AddAccount(0, "main", "pop.example.jp");
    // When the last account fails, there is nothing to go on to, so a message is shown and no
    // question is asked.
    m_server.FailNextOpen();
    Run();
    EXPECT_TRUE(m_host.questions.empty());
    EXPECT_EQ(m_host.messages, (std::vector<std::string>{
                                   "接続に失敗しました。\nサーバーへの接続ができません \n\npop.example.jp"}));

    m_host.messages.clear();
    m_host.AddAccount(1, "second", "pop2.example.jp");
    // In a timer run both failures pass silently, the second account is still tried, and the timer
    // flag is back to 0 at the end. The three opens count the earlier run's one too.
    m_flags.timer = 1;
    m_server.FailNextOpen();
    m_server.FailNextOpen();
    Run();
    EXPECT_TRUE(m_host.messages.empty());
    EXPECT_TRUE(m_host.questions.empty());
    EXPECT_EQ(m_server.Opens().size(), 3u) << "an automatic run goes on with the next account";
    EXPECT_EQ(m_flags.timer, 0);
}

TEST_F(RunTest, AStatFailureDoesNotStopTheNextAccount) {
    m_host.AddAccount(0, "main", "pop.example.jp");
    m_host.AddAccount(1, "second", "pop2.example.jp");
    // STAT is refused, and the next reply answers QUIT. The message names the bad status, and the
    // second account still runs and succeeds.
    ScriptLogin(m_server).Reply("-ERR busy\r\n").Reply("+OK\r\n");
    ScriptEmptyAccount();
    Run();
    EXPECT_EQ(m_host.messages,
              (std::vector<std::string>{"通信に失敗しました。\nステータスが不正です \n\npop.example.jp"}));
    EXPECT_EQ(m_server.Opens().size(), 2u);
    ASSERT_EQ(m_host.outcomes.size(), 2u);
    EXPECT_TRUE(m_host.outcomes[0].second.failed);
    EXPECT_FALSE(m_host.outcomes[1].second.failed);
}

TEST_F(RunTest, AnAccountWithoutItsReceiveListFailsInsteadOfFindingNoMail) {
    m_host.AddAccount(0, "main");
    // With the account's receive list lost, the run must report a failure rather than no new mail.
    m_host.ReceiveList(0).accountIndex = store::kNoAccount; // the table lost the account's list
    // The listing, asked for while the stored mails are gathered, is read and left unused, so that
    // QUIT still meets its own reply.
    ScriptLogin(m_server).Reply("+OK 1 100\r\n").Reply("+OK\r\n1 a\r\n.\r\n").Reply("+OK bye\r\n");
    Run(1);
    ASSERT_EQ(m_host.outcomes.size(), 1u);
    EXPECT_TRUE(m_host.outcomes[0].second.failed);
    ASSERT_EQ(m_host.messages.size(), 1u);
    // The message starts with the mail-environment error text for 1. No RETR is sent, and the
    // session still ends with UIDL then QUIT.
    EXPECT_EQ(m_host.messages[0].rfind("メール受信環境(1)のエラーです。", 0), 0u) << m_host.messages[0];
    const std::string written = m_server.Written();
    EXPECT_EQ(written.find("RETR"), std::string::npos);
    EXPECT_TRUE(written.ends_with("UIDL\r\nQUIT\r\n")) << written;
}

TEST_F(RunTest, MailsArrivingWhileTheWindowIsAwayCountAsUnseen) {
    m_host.AddAccount(0, "main");
    // While minimised, both fetched mails count as hidden, and the finished record says new mail
    // arrived.
    m_host.look.minimised = true;
    ScriptLogin(m_server).Reply("+OK 2 100\r\n").Reply("+OK\r\n1 a\r\n2 b\r\n.\r\n");
    m_server.Reply(testsupport::ListReply(1, SimpleMail("a")))
        .Reply(RetrReply(SimpleMail("a")))
        .Reply(testsupport::ListReply(2, SimpleMail("b")))
        .Reply(RetrReply(SimpleMail("b")));
    m_server.Reply("+OK\r\n");
    Run();
    ASSERT_EQ(m_host.finished.size(), 1u);
    EXPECT_EQ(m_host.finished[0].newMailsAdded, 2);
    EXPECT_TRUE(m_host.finished[0].newMailArrived);
    EXPECT_EQ(m_flags.hidden, 2);
    // fetchedBytes equals the sizes of the stored files, "Received: " line included.
    EXPECT_EQ(m_host.finished[0].counters.fetchedBytes,
              static_cast<int64_t>(
                  testsupport::ReadFile(m_host.receiveFolder("main") / "a00_00000000.eml").size() +
                  testsupport::ReadFile(m_host.receiveFolder("main") / "b00_00000000.eml").size()));
}

TEST_F(RunTest, ASecondCancelBreaksOffAServerThatKeepsSilent) {
    m_host.AddAccount(0, "main");
    // The server answers STAT, then sends nothing more, leaving the client waiting.
    ScriptLogin(m_server).Reply("+OK 1 100\r\n").Stall();
    ReceiveRunner runner(m_host, m_flags.flags(), m_options);
    std::thread worker([&] { runner.RunReceive(0); });
    ASSERT_TRUE(m_server.WaitUntilStalled());
    // The first cancel only sets the cancel flag and returns false. The second returns true and
    // cancels the connection the worker is blocked on.
    EXPECT_FALSE(runner.RequestCancel());
    EXPECT_EQ(m_flags.cancel, 1);
    EXPECT_TRUE(runner.RequestCancel());
    worker.join();
    EXPECT_GE(m_server.Cancels(), 1);
    // No error box appears. The result is the cancel text, and both the cancel and busy flags are
    // back to 0.
    EXPECT_TRUE(m_host.messages.empty()) << m_host.messages.front();
    ASSERT_EQ(m_host.finished.size(), 1u);
    EXPECT_EQ(m_host.finished[0].resultText, "受信をキャンセルしました");
    EXPECT_EQ(m_flags.cancel, 0);
    EXPECT_EQ(m_flags.busy, 0);
}

} // namespace

// Accounts "first" and "second" on different servers, the second deleting what it received, and
// the mail of id "1" of the account `owner` in that account's trash; the server of the second
// account (the one the test runs) lists a mail of id "1" too.
class TrashedIdTest : public RunTest {
protected:
    // The trashed file's name gives the id "1". The server's scripted replies run through the UIDL
    // listing that shows id "1".
    fs::path Prepare(const std::string& owner) {
        m_host.AddAccount(0, "first", "pop1.example.jp");
        m_host.AddAccount(1, "second", "pop2.example.jp").options |= common::kAccountDeleteReceived;
        const fs::path trashed = m_host.mailRoot() / common::kDustFolder / owner / "100_00000000.eml";
        testsupport::WriteFile(trashed, SimpleMail(owner + "'s"));
        m_host.AddStoredRow(store::kTrashListId, trashed, "10:00 01/09/2024");
        ScriptLogin(m_server).Reply("+OK 1 100\r\n").Reply("+OK\r\n1 1\r\n.\r\n");
        return trashed;
    }
    // Needs a STAT in the transcript; the part before it is cut off.
    std::string Commands() const {
        const std::string written = m_server.Written();
        return written.substr(written.find("STAT"));
    }
};

// The second account must fetch its own mail 1, not take the first account's mail for it and
// delete its own on the server unseen.
TEST_F(TrashedIdTest, AnotherAccountsMailOfTheSameIdIsNotThisAccountsOwn) {
    const fs::path trashed = Prepare("first");
    // LIST, RETR and DELE replies for the second account's own mail 1.
    m_server.Reply("+OK 1 100\r\n").Reply(RetrReply(SimpleMail("second's"))).Reply("+OK\r\n");
    m_server.Reply("+OK bye\r\n");
    Run(2);
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nDELE 1\r\nQUIT\r\n");
    // The second account fetches its own mail and stores it; after QUIT it carries the marked
    // name.
    EXPECT_NE(testsupport::ReadFile(m_host.receiveFolder("second") / "100_00000100.eml").find("second's"),
              std::string::npos);
    EXPECT_TRUE(fs::exists(trashed)) << "the first account's mail is not marked deleted on the server";
    ASSERT_EQ(m_host.outcomes.size(), 1u);
    EXPECT_EQ(m_host.outcomes[0].second.counters.fetched, 1);
}

// The account's own mail in its trash still counts as received, and its rules delete it.
TEST_F(TrashedIdTest, TheAccountsOwnTrashedMailIsDeletedWithoutFetchingIt) {
    Prepare("second");
    // The replies answer DELE and QUIT. The trashed file of the account's own id counts as
    // received, so it is deleted on the server without a RETR, and the host records its file as
    // deleted.
    m_server.Reply("+OK\r\n").Reply("+OK bye\r\n");
    Run(2);
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nDELE 1\r\nQUIT\r\n");
    EXPECT_NE(std::find(m_host.events.begin(), m_host.events.end(), "deleted 100_00000000.eml"),
              m_host.events.end());
}

// Where a row lies tells whose mail it is: an account's receive folders and its trash and junk
// mirrors; a folder of no account tells nobody's, and such a row counts for every account.
TEST_F(RunTest, TheSnapshotKeepsTheAccountsOwnRowsAndThoseOfNoAccount) {
    m_host.AddAccount(0, "first", "pop1.example.jp");
    m_host.AddAccount(1, "second", "pop2.example.jp");
    // Each file gets a row in the given list, dated before the fixed now.
    auto add = [&](int listId, const fs::path& file) {
        testsupport::WriteFile(file, SimpleMail(file.filename().string()));
        m_host.AddStoredRow(listId, file, "10:00 01/09/2024");
    };
    const fs::path root = m_host.mailRoot();
    add(m_host.ReceiveList(0).listId, m_host.receiveFolder("first") / "f100_00000000.eml");
    add(m_host.ReceiveList(1).listId, m_host.receiveFolder("second") / "s100_00000000.eml");
    add(store::kTrashListId, root / common::kDustFolder / "first" / "ft00_00000000.eml");
    add(store::kTrashListId, root / common::kDustFolder / "second" / "st00_00000000.eml");
    add(store::kJunkListId, root / common::kSpamFolder / "first" / "fj06_00000000.eml");
    add(store::kJunkListId, root / common::kSpamFolder / "second" / "sj06_00000000.eml");
    add(store::kTrashListId, root / common::kDustFolder / "work" / "w00_00000000.eml");

    // The snapshot is for the account at index 1, "second".
    const ReceivedMailSnapshot snapshot = m_host.TakeReceivedMailSnapshot(1);
    std::vector<std::string> seen;
    for (const StoredMailRow& row : snapshot.rows)
        seen.push_back(row.storedId + "@" + std::to_string(row.account));
    std::sort(seen.begin(), seen.end());
    // A row's id is its file name before the two digits and the underscore. The account's own
    // receive, trash and junk rows carry account 1. "work" belongs to no account, so its row
    // carries -1 and counts for every account. The rows of "first" are left out.
    EXPECT_EQ(seen, (std::vector<std::string>{"s1@1", "sj@1", "st@1", "w@-1"}));
}

// "a/b" and "aFb" both get the folder "aFb": neither may receive, and the run says why instead of
// reporting no new mail.
TEST_F(RunTest, AccountsWhoseNamesGiveOneFolderFailWithoutConnecting) {
    // Both names give the one folder "aFb", so neither account connects.
    m_host.AddAccount(0, "a/b", "pop1.example.jp");
    m_host.AddAccount(1, "aFb", "pop2.example.jp");
    Run();
    EXPECT_EQ(m_server.Made(), 0);
    ASSERT_EQ(m_host.outcomes.size(), 2u);
    // In the order of the folder table, which gave the folder to one of them.
    std::sort(m_host.outcomes.begin(), m_host.outcomes.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(m_host.outcomes[0].first, 0);
    EXPECT_TRUE(m_host.outcomes[0].second.failed);
    // Each account's error names itself first and the other account second.
    EXPECT_EQ(m_host.outcomes[0].second.errorText, common::AccountFolderClashText("a/b", "aFb"));
    EXPECT_EQ(m_host.outcomes[1].first, 1);
    EXPECT_TRUE(m_host.outcomes[1].second.failed);
    EXPECT_EQ(m_host.outcomes[1].second.errorText, common::AccountFolderClashText("aFb", "a/b"));
    EXPECT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.finished.back().resultText, "") << "never \"no new mail\"";

    // Running the account at index 1 alone fails the same way, still without a connection.
    Run(2); // the account named alone fails the same way
    EXPECT_EQ(m_server.Made(), 0);
    EXPECT_TRUE(m_host.outcomes.back().second.failed);
}
