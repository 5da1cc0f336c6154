/*
 * Tests the POP3 receive session end to end against a scripted fake server. A ReceiveTestHost
 * stands in for the mail store and the window, and FakeServer replays canned replies in order
 * while recording what the client wrote. ReceiveRunner drives login, STAT, UIDL, LIST and RETR per
 * mail, DELE and QUIT. Each test scripts its replies in the exact order the client's commands will
 * use them, so one missing or extra reply shifts every later exchange. The checks read the command
 * transcript, the file names left in folders, list rows, progress lines, messages and result
 * texts. ParseUidlLine and IsPastServerKeepDays are also tested on their own.
 */
#include "transport/Pop3Session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "ReceiveTestHost.h"
#include "store/RowFiles.h"
#include "support/FakeConnection.h"
#include "transport/ReceiveRun.h"

using namespace transport;
using testsupport::FakeServer;
using testsupport::ListReply;
using testsupport::ReadFile;
using testsupport::ReceiveTestHost;
using testsupport::RetrReply;
using testsupport::ScriptLogin;
using testsupport::SimpleMail;
namespace fs = std::filesystem;

namespace {

// One table row: the UIDL line given to ParseUidlLine, and the number and id it should leave
// behind.
struct UidlCase {
    const char* name;
    const char* line;
    int number;
    const char* uid;
};

// The cases show how a line is read. Blanks around the number and the id are skipped. The number
// stops at the first non-digit, and letters stuck to it are dropped rather than read as the id, so
// "5abc def" gives 5 and "def". The id ends at CR, at LF or at the end of the text.
TEST(ParseUidlLine, ReadsNumberAndId) {
    const std::vector<UidlCase> cases = {
        {"plain", "1 abc\r\n", 1, "abc"},
        {"blanks around", "  12   xyz  \r\n", 12, "xyz"},
        {"no blank after the number", "3\r\n", 3, ""},
        {"path characters kept", "4 a.b/c\r\n", 4, "a.b/c"},
        {"letters after the number belong to it", "5abc def\r\n", 5, "def"},
        {"end of text", "7 id", 7, "id"},
        {"LF alone ends the id", "8 id\n9 next\n", 8, "id"},
    };
    for (const UidlCase& c : cases) {
        // The outputs start as "stale" and -1, so a case that leaves either one untouched fails.
        // The "3\r\n" case shows that a line with no id clears uid to empty.
        std::string uid = "stale";
        int number = -1;
        ParseUidlLine(0, c.line, uid, number);
        EXPECT_EQ(number, c.number) << c.name;
        EXPECT_EQ(uid, c.uid) << c.name;
    }
    std::string uid;
    int number = 0;
    // Offset 14 is where "2 second" starts: 5 bytes for "+OK\r\n" plus 9 for "1 first\r\n". The
    // expected return of 22 is 14 plus the 8 bytes of "2 second", which is the offset of that
    // line's CR.
    const std::string text = "+OK\r\n1 first\r\n2 second\r\n";
    EXPECT_EQ(ParseUidlLine(14, text, uid, number), 22u);
    EXPECT_EQ(uid, "second");
}

// The dates read "HH:MM MM/DD/YYYY", and now is 10:00 on January 10. With no deletion option set,
// even a mail from 2020 is not past. kAccountDeleteReceived makes a mail from the very same minute
// past. With kAccountKeepDays and 3 days, a mail 4 days old is past, while one exactly 3 days old
// or 25 hours old is not, so only an age strictly over the limit counts.
TEST(IsPastServerKeepDays, FollowsTheAccountsDeletionOptions) {
    const long long now = common::ListDateToMinutes("10:00 01/10/2024");
    common::CMailAccount account;
    EXPECT_FALSE(IsPastServerKeepDays(account, "10:00 01/01/2020", now));
    account.options = common::kAccountDeleteReceived;
    EXPECT_TRUE(IsPastServerKeepDays(account, "10:00 01/10/2024", now));
    account.options = common::kAccountKeepDays;
    account.serverDeleteDays = 3;
    EXPECT_TRUE(IsPastServerKeepDays(account, "10:00 01/06/2024", now));  // 4 days
    EXPECT_FALSE(IsPastServerKeepDays(account, "10:00 01/07/2024", now)); // exactly 3 days
    EXPECT_FALSE(IsPastServerKeepDays(account, "09:00 01/09/2024", now));
}

// A sorting rule and junk test that claim the mails the test names.
class ScriptedSeams : public ReceiveSeams {
public:
    // Only the subject "sort me" gets a folder. Every other mail gets nullopt and falls through to
    // the account's receive folder.
    std::optional<SortTarget> FindSortFolder(const common::CMailHeader& header, int) override {
        if (header.subject == "sort me")
            return sortTarget;
        return std::nullopt;
    }
    int TestJunkMail(const common::CMailHeader& header, const std::string&) override {
        // A score of 6 for the subject "junk" and 0 otherwise. The 6 shows up as "06" in the
        // stored name in the junk test.
        return header.subject == "junk" ? 6 : 0;
    }
    SortTarget sortTarget;
};

// The deletion queue of a server-deletion session: the ids the test names.
class DeletionQueueSeams : public ReceiveSeams {
public:
    // True here, so a lone session runs in server-deletion mode. In
    // ServerDeletionMovesTheBarWithEachMailDeleted that mode sends DELE for the queued ids and
    // fetches nothing.
    bool IsServerDeletionMode() override { return true; }
    bool TakeFromDeletionQueue(int, const std::string& storedId) override {
        // Erasing while answering means each id is taken at most once; asking again for the same
        // id then returns false.
        return queued.erase(storedId) > 0;
    }
    // The count shrinks as ids are taken, because TakeFromDeletionQueue erases them.
    int CountQueuedDeletions(int) override { return static_cast<int>(queued.size()); }
    std::set<std::string> queued;
};

// Fixture with the one account "main" at index 0. Every run connects to m_server unless a test
// swaps the connection factory. The clock reads m_now, so every date the session works out from
// "now" is fixed.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() {
        m_host.AddAccount(0, "main");
        m_options.connectionFactory = m_server.Factory();
        // The lambda captures this, so a change to m_now between runs changes what the next
        // session takes as now.
        m_options.clock = [this] { return m_now; };
    }

    fs::path inbox() const { return m_host.receiveFolder("main"); }
    common::CMailAccount& account() { return m_host.accounts[0]; }

    // Login, STAT of `count` mails and the UIDL reply of `lines`.
    void ScriptListing(int count, const std::string& lines) {
        // The STAT reply gives the count and a total size of 1000. The UIDL reply is multi-line
        // and ends with the lone "." line.
        ScriptLogin(m_server)
            .Reply("+OK " + std::to_string(count) + " 1000\r\n")
            .Reply("+OK\r\n" + lines + ".\r\n");
    }
    void ScriptFetch(int number, const std::string& mail) {
        // The LIST reply comes first, then the RETR reply, matching the order the client sends the
        // two commands for each mail.
        m_server.Reply(ListReply(number, mail)).Reply(RetrReply(mail));
    }
    void ScriptQuit() { m_server.Reply("+OK bye\r\n"); }

    // A new ReceiveRunner is made on each call. Files and rows that must survive to a second run
    // live in m_host, which stays.
    void Run() {
        ReceiveRunner runner(m_host, m_flags.flags(), m_options);
        runner.RunReceive(0);
    }
    // What the client sent after logging in.
    std::string Commands() const {
        const std::string written = m_server.Written();
        // The transcript is cut at the first STAT, so the login lines are left out. If no STAT was
        // ever sent, the whole transcript is returned.
        const std::size_t stat = written.find("STAT\r\n");
        return stat == std::string::npos ? written : written.substr(stat);
    }
    // Needs at least one finished run, since it reads the back of m_host.finished.
    std::string ResultText() const { return m_host.finished.back().resultText; }

    ReceiveTestHost m_host;
    testsupport::TestFlags m_flags;
    FakeServer m_server;
    ReceiveRunnerOptions m_options;
    std::time_t m_now = 1704848400; // 2024-01-10 01:00 UTC
};

TEST_F(SessionTest, FetchesNewMailsAndASecondRunFetchesNothing) {
    // The two ids share the part before ".". Both must be fetched and stored under separate names.
    ScriptListing(2, "1 abc.def\r\n2 abc.xyz\r\n");
    ScriptFetch(1, SimpleMail("one"));
    ScriptFetch(2, SimpleMail("two"));
    ScriptQuit();
    Run();
    // Each mail gets its own LIST then RETR, and QUIT ends the session. No DELE is sent because
    // the account has no deletion option set.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nQUIT\r\n");
    // Once cut at ".", these two ids were one mail; they are two now.
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()),
              (std::vector<std::string>{"abc=2Edef00_00000000.eml", "abc=2Exyz00_00000000.eml"}));
    EXPECT_EQ(m_host.ReceiveList(0).rows.Count(), 2);
    EXPECT_NE(ResultText().find("2 件の新規メールを受信しました"), std::string::npos) << ResultText();
    // One progress line per mail: the mail's place out of the total, the server in brackets, and
    // the percent. 1 of 2 gives 50 and 2 of 2 gives 100.
    EXPECT_EQ(m_host.progress, (std::vector<std::string>{"1/2 [pop.example.jp]を読み込み中... 50",
                                                         "2/2 [pop.example.jp]を読み込み中... 100"}));
    EXPECT_TRUE(m_host.messages.empty());

    // A second session on a fresh server lists the same two ids. Both are found among the stored
    // mails, so only STAT, UIDL and QUIT follow the login and the result says no new mail arrived.
    FakeServer second;
    m_options.connectionFactory = second.Factory();
    ScriptLogin(second)
        .Reply("+OK 2 1000\r\n")
        .Reply("+OK\r\n1 abc.def\r\n2 abc.xyz\r\n.\r\n")
        .Reply("+OK\r\n");
    Run();
    // second.Written() is compared whole, so the login lines appear here; Commands() reads only
    // m_server.
    EXPECT_EQ(second.Written(), "USER user0\r\nPASS secret\r\nSTAT\r\nUIDL\r\nQUIT\r\n");
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()).size(), 2u);
    EXPECT_EQ(ResultText(), "新しく到着したメールはありません");
}

TEST_F(SessionTest, CaseTwinsAreBothFetchedOnce) {
    // The two ids differ only in letter case.
    ScriptListing(2, "1 AbC\r\n2 abc\r\n");
    ScriptFetch(1, SimpleMail("upper"));
    ScriptFetch(2, SimpleMail("lower"));
    ScriptQuit();
    Run();
    // The stored names also differ only in case, so the second one gets 01 where the first got 00.
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()),
              (std::vector<std::string>{"AbC00_00000000.eml", "abc01_00000000.eml"}));

    FakeServer second;
    m_options.connectionFactory = second.Factory();
    ScriptLogin(second).Reply("+OK 2 1000\r\n").Reply("+OK\r\n1 AbC\r\n2 abc\r\n.\r\n").Reply("+OK\r\n");
    Run();
    // A second run recognises both ids, so no RETR is sent.
    EXPECT_EQ(second.Written().find("RETR"), std::string::npos);
}

TEST_F(SessionTest, ATrashRowKeepsAMailReceivedAndARemovedRowDoesNot) {
    // The account's trash folder. A mail file there that has a row still counts as received.
    const fs::path dust = common::AccountFolderPath(m_host.mailRoot(), common::kDustFolder, "main");
    testsupport::WriteFile(dust / "old00_00000000.eml", SimpleMail("old"));
    m_host.AddStoredRow(store::kTrashListId, dust / "old00_00000000.eml", "10:00 01/09/2024");
    // This file is in the inbox but has no row, so it does not count as received.
    testsupport::WriteFile(inbox() / "dropped00_00000000.eml", SimpleMail("dropped")); // no row
    ScriptListing(2, "1 old\r\n2 dropped\r\n");
    ScriptFetch(2, SimpleMail("dropped"));
    ScriptQuit();
    Run();
    // Id "old" is skipped because its trash row exists. Id "dropped" is fetched again, and since
    // its name is already taken on disk, it is stored as dropped01.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nLIST 2\r\nRETR 2\r\nQUIT\r\n");
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()),
              (std::vector<std::string>{"dropped00_00000000.eml", "dropped01_00000000.eml"}));
}

TEST_F(SessionTest, DeletesOnTheServerOnlyOnceTheFileIsFinalAndMarksItAfterQuit) {
    account().options |= common::kAccountDeleteReceived;
    std::string sentBeforeRow;
    // onAddRow runs as the row is added. At that moment the server must not yet have seen DELE,
    // the file must already begin with its "Received: " line, and it must sit under its final
    // name.
    m_host.onAddRow = [&](const common::CMailHeader& header) {
        sentBeforeRow = m_server.Written();
        EXPECT_EQ(ReadFile(header.filePath).substr(0, 10), "Received: ");
        EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()), (std::vector<std::string>{"abc00_00000000.eml"}));
    };
    ScriptListing(1, "1 abc\r\n");
    ScriptFetch(1, SimpleMail("one"));
    // The reply to DELE 1, which follows the RETR reply.
    m_server.Reply("+OK deleted\r\n");
    ScriptQuit();
    Run();
    EXPECT_EQ(sentBeforeRow.find("DELE"), std::string::npos);
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nDELE 1\r\nQUIT\r\n");
    // After QUIT is answered, the file's name changes from 00000000 to 00000100 and the row gets
    // kMailFlagDeletedOnServer.
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()), (std::vector<std::string>{"abc00_00000100.eml"}));
    EXPECT_EQ(store::GetRowFlags(m_host.lists(), m_host.ReceiveList(0).listId, 0) &
                  common::kMailFlagDeletedOnServer,
              common::kMailFlagDeletedOnServer);
}

TEST_F(SessionTest, ARefusedDeleteLeavesTheMailUnmarked) {
    account().options |= common::kAccountDeleteReceived;
    ScriptListing(1, "1 abc\r\n");
    ScriptFetch(1, SimpleMail("one"));
    // The server refuses DELE. The file keeps its unmarked name, and no message box is shown.
    m_server.Reply("-ERR locked\r\n");
    ScriptQuit();
    Run();
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()), (std::vector<std::string>{"abc00_00000000.eml"}));
    EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(SessionTest, ASessionCutShortBeforeQuitNeitherLosesNorDoublesTheMail) {
    account().options |= common::kAccountDeleteReceived;
    ScriptListing(1, "1 abc\r\n");
    ScriptFetch(1, SimpleMail("one"));
    // Close() after the DELE reply means QUIT is never answered, so the stored file stays under
    // its unmarked name.
    m_server.Reply("+OK deleted\r\n").Close(); // the connection drops before QUIT is answered
    Run();
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()), (std::vector<std::string>{"abc00_00000000.eml"}));

    // The server kept the mail, as POP3 does without QUIT: it is found, not fetched again.
    FakeServer second;
    m_options.connectionFactory = second.Factory();
    // The replies answer STAT, UIDL, DELE and QUIT in turn. The mail is listed again, found as
    // already stored and not fetched, and since the account deletes received mail, DELE 1 is sent.
    ScriptLogin(second)
        .Reply("+OK 1 100\r\n")
        .Reply("+OK\r\n1 abc\r\n.\r\n")
        .Reply("+OK\r\n")
        .Reply("+OK\r\n");
    Run();
    EXPECT_EQ(second.Written(), "USER user0\r\nPASS secret\r\nSTAT\r\nUIDL\r\nDELE 1\r\nQUIT\r\n");
    // With QUIT answered this time, the file now carries the marked name.
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()), (std::vector<std::string>{"abc00_00000100.eml"}));
}

TEST_F(SessionTest, AFailedWriteKeepsTheMailOnTheServerAndSaysSo) {
    account().options |= common::kAccountDeleteReceived;
    // Every write fails with ENOSPC, so nothing reaches the receive folder.
    m_options.write = [](int, std::string_view) {
        errno = ENOSPC;
        return false;
    };
    ScriptListing(2, "1 abc\r\n2 def\r\n");
    ScriptFetch(1, SimpleMail("one"));
    ScriptFetch(2, SimpleMail("two"));
    ScriptQuit();
    Run();
    // Both mails were asked for before the first was written; neither is deleted.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nQUIT\r\n");
    EXPECT_TRUE(ReceiveTestHost::FilesIn(inbox()).empty());
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].find("保存できませんでした"), std::string::npos);
    // The one message names the save failure and carries strerror(ENOSPC). The one outcome is
    // failed, and no row is added.
    EXPECT_NE(m_host.messages[0].find(std::strerror(ENOSPC)), std::string::npos) << m_host.messages[0];
    ASSERT_EQ(m_host.outcomes.size(), 1u);
    EXPECT_TRUE(m_host.outcomes[0].second.failed);
    EXPECT_EQ(m_host.ReceiveList(0).rows.Count(), 0);
}

TEST_F(SessionTest, MailsKeptOnTheServerPutTheFolderOnDiskOnceForTheWholeSession) {
    std::vector<std::string> syncs; // what the client had sent at each sync
    // Records the transcript at each sync. It returns true, so the session carries on.
    m_options.syncFolder = [&](const fs::path& folder) {
        EXPECT_EQ(folder, inbox());
        syncs.push_back(Commands());
        return true;
    };
    ScriptListing(3, "1 a\r\n2 b\r\n3 c\r\n");
    int number = 0;
    for (const char* subject : {"one", "two", "three"})
        ScriptFetch(++number, SimpleMail(subject));
    ScriptQuit();
    Run();
    // Without deletion, the folder is synced just once, after all three RETRs and before QUIT.
    EXPECT_EQ(syncs, (std::vector<std::string>{
                         "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nLIST 3\r\nRETR 3\r\n"}));
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()).size(), 3u);
}

TEST_F(SessionTest, EachDeleteWaitsForTheNamesOnDiskAndAFailedSyncDeletesNothing) {
    // With deletion on, a sync comes before each DELE. The first comes after both mails are
    // fetched, and the second after DELE 1.
    account().options |= common::kAccountDeleteReceived;
    std::vector<std::string> syncs;
    m_options.syncFolder = [&](const fs::path&) {
        syncs.push_back(Commands());
        return true;
    };
    ScriptListing(2, "1 a\r\n2 b\r\n");
    ScriptFetch(1, SimpleMail("one"));
    ScriptFetch(2, SimpleMail("two"));
    m_server.Reply("+OK deleted\r\n");
    m_server.Reply("+OK deleted\r\n");
    ScriptQuit();
    Run();
    // The mails are fetched ahead and stored together; each DELE follows its mail's name on disk.
    EXPECT_EQ(syncs, (std::vector<std::string>{
                         "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\n",
                         "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nDELE 1\r\n"}));
    EXPECT_EQ(Commands(),
              "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nDELE 1\r\nDELE 2\r\nQUIT\r\n");

    // The names might not last: the mail stays on the server, its file where it is.
    FakeServer failing;
    m_options.connectionFactory = failing.Factory();
    // Every sync fails with EIO, so the session cannot tell that the new file's name will last.
    m_options.syncFolder = [](const fs::path&) {
        errno = EIO;
        return false;
    };
    // Only id "c" is listed. The files of "a" and "b" from the first part stay in the folder.
    ScriptLogin(failing).Reply("+OK 1 100\r\n").Reply("+OK\r\n1 c\r\n.\r\n");
    failing.Reply(ListReply(1, SimpleMail("three")))
        .Reply(RetrReply(SimpleMail("three")))
        .Reply("+OK bye\r\n");
    Run();
    // No DELE is sent. There is one message with the save text and strerror(EIO), and the outcome
    // is failed.
    EXPECT_EQ(failing.Written().find("DELE"), std::string::npos) << failing.Written();
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].find("保存できませんでした"), std::string::npos);
    EXPECT_NE(m_host.messages[0].find(std::strerror(EIO)), std::string::npos) << m_host.messages[0];
    EXPECT_TRUE(m_host.outcomes.back().second.failed);
    // Three files: those of "a" and "b", plus that of "c", which stays where it was written even
    // though its sync failed.
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()).size(), 3u);
}

TEST_F(SessionTest, ServerDeletionMovesTheBarWithEachMailDeleted) {
    DeletionQueueSeams seams;
    // Of the six listed ids, "b", "c" and "e" are queued, which are mails 2, 3 and 5.
    seams.queued = {"b", "c", "e"};
    m_options.seams = &seams;
    ScriptListing(6, "1 a\r\n2 b\r\n3 c\r\n4 d\r\n5 e\r\n6 f\r\n");
    // One reply for each of the three DELE commands.
    m_server.Reply("+OK\r\n").Reply("+OK\r\n").Reply("+OK\r\n");
    ScriptQuit();
    // RunLoneSession rather than RunReceive runs the session in the deletion mode the seams ask
    // for.
    ReceiveRunner(m_host, m_flags.flags(), m_options).RunLoneSession(0);
    // The walk ends with the last queued mail; no text is written over the deletion's own.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nDELE 2\r\nDELE 3\r\nDELE 5\r\nQUIT\r\n");
    // Each deletion moves the bar by a third of the three queued: 1/3 gives 33, 2/3 gives 66 and
    // 3/3 gives 100.
    EXPECT_EQ(m_host.progressBar, (std::vector<int>{33, 66, 100}));
    EXPECT_TRUE(m_host.progress.empty());
}

TEST_F(SessionTest, DeletesMailsPastTheKeepDaysWithoutFetchingThem) {
    account().options |= common::kAccountKeepDays;
    account().serverDeleteDays = 3;
    // Both dates are taken from the fixed clock. With a 3-day limit, the 4-day-old row is past it
    // and yesterday's is not.
    const std::string fourDaysAgo = LocalTimeToListDate(m_now - 4 * 86400);
    const std::string yesterday = LocalTimeToListDate(m_now - 86400);
    testsupport::WriteFile(inbox() / "old00_00000000.eml", SimpleMail("old"));
    testsupport::WriteFile(inbox() / "recent00_10000000.eml", SimpleMail("recent"));
    m_host.AddStoredRow(m_host.ReceiveList(0).listId, inbox() / "old00_00000000.eml", fourDaysAgo);
    m_host.AddStoredRow(m_host.ReceiveList(0).listId, inbox() / "recent00_10000000.eml", yesterday);
    ScriptListing(3, "1 old\r\n2 recent\r\n3 fresh\r\n");
    // The reply to DELE 1 for "old", which is deleted without a LIST or RETR. "recent" is left
    // alone, and only "fresh" is fetched.
    m_server.Reply("+OK deleted\r\n");
    ScriptFetch(3, SimpleMail("fresh"));
    ScriptQuit();
    Run();
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nDELE 1\r\nLIST 3\r\nRETR 3\r\nQUIT\r\n");
    // The file of "old" gets the marked name after QUIT. The file of "recent" keeps its name.
    EXPECT_EQ(
        ReceiveTestHost::FilesIn(inbox()),
        (std::vector<std::string>{"fresh00_00000000.eml", "old00_00000100.eml", "recent00_10000000.eml"}));
    EXPECT_EQ(m_host.ReceiveList(0).rows.Count(), 3);
}

TEST_F(SessionTest, ACancelKeepsTheMailsReceivedWholeAndEndsTheWalk) {
    // The cancel flag is set while the first fetched mail is being stored, which is after all
    // three RETRs.
    m_host.onAddRow = [this](const common::CMailHeader&) { m_flags.cancel = 1; };
    ScriptListing(3, "1 abc\r\n2 def\r\n3 ghi\r\n");
    ScriptFetch(1, SimpleMail("one"));
    ScriptFetch(2, SimpleMail("two"));
    ScriptFetch(3, SimpleMail("three"));
    ScriptQuit();
    Run();
    // All three were received before the first was stored; the cancel during storing keeps them.
    EXPECT_EQ(Commands(),
              "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nLIST 3\r\nRETR 3\r\nQUIT\r\n");
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()),
              (std::vector<std::string>{"abc00_00000000.eml", "def00_00000000.eml", "ghi00_00000000.eml"}));
    // The status line and the result text both give the cancel text. By the end of the run the
    // cancel flag is back to 0.
    EXPECT_EQ(m_host.statusTexts.back(), "受信をキャンセルしました");
    EXPECT_EQ(ResultText(), "受信をキャンセルしました");
    EXPECT_EQ(m_flags.cancel, 0);
}

TEST_F(SessionTest, ProtocolFailuresEndTheSessionWithTheirBox) {
    ScriptListing(1, "1 abc\r\n");
    // This answers LIST 1 and then closes the connection, so the RETR gets no reply.
    m_server.Reply("+OK 1 100\r\n").Close(); // RETR unanswered
    Run();
    // Two boxes: the RETR socket error, then a failure to disconnect, since QUIT cannot be done
    // over the closed connection.
    ASSERT_EQ(m_host.messages.size(), 2u);
    EXPECT_EQ(m_host.messages[0], "RETR Error\nソケットエラー");
    EXPECT_EQ(m_host.messages[1].rfind("切断に失敗しました。\nソケットエラー", 0), 0u) << m_host.messages[1];
    EXPECT_TRUE(ReceiveTestHost::FilesIn(inbox()).empty());

    FakeServer refused;
    m_options.connectionFactory = refused.Factory();
    // The replies answer STAT, UIDL and LIST 1.
    ScriptLogin(refused).Reply("+OK 1 100\r\n").Reply("+OK\r\n1 abc\r\n.\r\n").Reply("+OK 1 100\r\n");
    // RETR is refused, and then QUIT is answered. The refusal adds no message, and nothing is
    // stored.
    refused.Reply("-ERR no such message\r\n").Reply("+OK\r\n");
    Run();
    EXPECT_EQ(m_host.messages.size(), 2u) << "a refused RETR goes on quietly";
    EXPECT_TRUE(ReceiveTestHost::FilesIn(inbox()).empty());
}

TEST_F(SessionTest, MailsReceivedWholeBeforeABrokenConnectionAreStoredAndNotDeleted) {
    account().options |= common::kAccountDeleteReceived;
    ScriptListing(3, "1 abc\r\n2 def\r\n3 ghi\r\n");
    ScriptFetch(1, SimpleMail("one"));
    ScriptFetch(2, SimpleMail("two"));
    // Mail 3's LIST is answered, then its RETR reply breaks off mid-header.
    m_server.Reply("+OK 3 100\r\n").Reply("+OK\r\nSubject: thr").Close(); // cut inside mail 3
    Run();
    // The two mails that arrived whole are stored and get rows. Nothing is deleted, because after
    // the break no more commands are sent at all.
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()),
              (std::vector<std::string>{"abc00_00000000.eml", "def00_00000000.eml"}));
    EXPECT_EQ(m_server.Written().find("DELE"), std::string::npos) << "nothing more is said to a lost server";
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_EQ(m_host.messages[0], "RETR Error\nソケットエラー");
    EXPECT_EQ(m_host.ReceiveList(0).rows.Count(), 2);
}

TEST_F(SessionTest, ARefusedListingFailsTheAccountWithTheServersWords) {
    // The UIDL command is refused.
    ScriptLogin(m_server).Reply("+OK 1 100\r\n").Reply("-ERR UIDL not supported\r\n");
    ScriptQuit();
    Run();
    // QUIT still follows the refused UIDL. The server's own words appear in both the message box
    // and the outcome's error text.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nQUIT\r\n");
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_NE(m_host.messages[0].find("-ERR UIDL not supported"), std::string::npos) << m_host.messages[0];
    ASSERT_EQ(m_host.outcomes.size(), 1u);
    EXPECT_TRUE(m_host.outcomes[0].second.failed);
    EXPECT_NE(m_host.outcomes[0].second.errorText.find("-ERR UIDL not supported"), std::string::npos);
}

TEST_F(SessionTest, RepliesThatDoNotFitTheirCommandsEndTheSessionWithoutDeleteOrQuit) {
    // Every case lists mails 1 and 2 on a host of its own with deletion on. After the case's
    // replies, spare +OK replies are queued that would answer DELE and QUIT, so the checks that
    // neither command was sent can only fail if the client sent them.
    const std::string one = SimpleMail("one");
    const std::string two = SimpleMail("two");
    struct Case {
        const char* name;
        std::function<void(FakeServer&)> replies; // after the listing of mails 1 and 2
        std::vector<std::string> stored;
        const char* error; // in the account's error text
    };
    const Case cases[] = {
        // A LIST reply and a mail more than asked for, right after the first mail.
        {"BytesAfterAMail",
         [&](FakeServer& s) {
             // The replies to LIST 2 and RETR 2 come in the same read as RETR 1's, before those
             // commands were sent. Nothing is stored, not even mail 1.
             s.Reply(ListReply(1, one)).Reply(RetrReply(one) + ListReply(2, two) + RetrReply(two));
         },
         {},
         "コマンドを送っていないのにサーバーからデータが届きました"},
        {"ListOfAnotherMail",
         [&](FakeServer& s) {
             // The reply to LIST 2 names mail 3. Mail 1, already whole, is stored, and the session
             // ends there.
             s.Reply(ListReply(1, one)).Reply(RetrReply(one)).Reply(ListReply(3, two)).Reply(RetrReply(two));
         },
         {"abc00_00000000.eml"},
         "サーバーの応答がコマンドと一致しません"},
        {"ListWithoutSize",
         [&](FakeServer& s) { s.Reply("+OK 1\r\n").Reply(RetrReply(one)); },
         {},
         "サーバーの応答がコマンドと一致しません"},
        {"MailForARefusedList",
         [&](FakeServer& s) { s.Reply("-ERR no such message\r\n").Reply(RetrReply(one)); },
         {},
         "サーバーの応答がコマンドと一致しません"},
        // A server that does not stuff a lone "." line: the mail is cut short of its size.
        {"UnstuffedDotLine",
         [&](FakeServer& s) {
             // LIST gives the full mail's size, but the RETR data ends at the first lone "." line,
             // so the mail comes out shorter than LIST said.
             const std::string mail =
                 "Subject: one\r\n\r\nfirst part\r\n.\r\n" + std::string(500, 'x') + "\r\n";
             s.Reply(ListReply(1, mail)).Reply("+OK\r\n" + mail + ".\r\n");
         },
         {},
         "メールがサーバーの示したサイズより短く終わりました"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiveTestHost host;
        host.AddAccount(0, "main");
        host.accounts[0].options |= common::kAccountDeleteReceived;
        FakeServer server;
        ScriptLogin(server).Reply("+OK 2 1000\r\n").Reply("+OK\r\n1 abc\r\n2 def\r\n.\r\n");
        c.replies(server);
        server.Reply("+OK\r\n").Reply("+OK\r\n").Reply("+OK bye\r\n");
        // A copy keeps the fixture's clock and other options; only the connection factory is
        // changed.
        ReceiveRunnerOptions options = m_options;
        options.connectionFactory = server.Factory();
        ReceiveRunner runner(host, m_flags.flags(), options);
        runner.RunReceive(0);
        EXPECT_EQ(server.Written().find("DELE"), std::string::npos) << server.Written();
        EXPECT_EQ(server.Written().find("QUIT"), std::string::npos) << server.Written();
        EXPECT_EQ(ReceiveTestHost::FilesIn(host.receiveFolder("main")), c.stored);
        ASSERT_EQ(host.outcomes.size(), 1u);
        EXPECT_TRUE(host.outcomes[0].second.failed);
        EXPECT_NE(host.outcomes[0].second.errorText.find(c.error), std::string::npos)
            << host.outcomes[0].second.errorText;
    }
}

TEST_F(SessionTest, AListingLineWithoutANumberFetchesNothing) {
    // "xyz" has no number, so the whole listing is rejected.
    ScriptListing(2, "1 abc\r\nxyz\r\n");
    ScriptQuit();
    Run();
    // The session ends right after UIDL with no QUIT, so the scripted QUIT reply goes unused. The
    // outcome is failed and carries the invalid-listing text.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\n");
    EXPECT_TRUE(m_host.outcomes.back().second.failed);
    EXPECT_NE(m_host.outcomes.back().second.errorText.find("サーバーのメール一覧が不正です"),
              std::string::npos);
}

TEST_F(SessionTest, ALargeMailIsStoredByteForByte) {
    std::string mail = "From: a@example.jp\r\nSubject: large\r\n\r\n";
    // The mail grows until it reaches three times ReceivedMailTemp::kHeldBytes. Every 100th line
    // starts with ".", and those lines must come back unchanged in the file.
    for (int i = 0; mail.size() < 3 * ReceivedMailTemp::kHeldBytes; ++i)
        mail += (i % 100 == 0 ? ".dot line " : "line ") + std::to_string(i) + " of the large mail\r\n";
    ScriptListing(2, "1 big\r\n2 small\r\n");
    m_server.Reply(ListReply(1, mail));
    const std::string reply = RetrReply(mail);
    // The RETR reply is fed in pieces of 70000 bytes, so the mail arrives over many reads.
    for (std::size_t at = 0; at < reply.size(); at += 70000)
        m_server.Reply(reply.substr(at, 70000));
    ScriptFetch(2, SimpleMail("small"));
    ScriptQuit();
    Run();
    const std::string stored = ReadFile(inbox() / "big00_00000000.eml");
    ASSERT_EQ(stored.substr(0, 10), "Received: ");
    // The stored file is the added "Received: " line, then the mail byte for byte.
    EXPECT_TRUE(stored.substr(stored.find("\r\n") + 2) == mail);
    const std::string small = ReadFile(inbox() / "small00_00000000.eml");
    EXPECT_EQ(small.substr(small.find("\r\n") + 2), SimpleMail("small"));
    EXPECT_EQ(m_host.ReceiveList(0).rows.Count(), 2);
    EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(SessionTest, JunkAndSortedMailsGoToTheirFoldersUnderTheirIds) {
    // The folder is made on disk, and Rebuild makes the folder table find it, so FindFolderByPath
    // can return its pane.
    fs::create_directories(m_host.mailRoot() / "Recv" / "Sorted");
    m_host.Rebuild();
    const store::ListPane* sorted =
        m_host.lists().folders().FindFolderByPath((m_host.mailRoot() / "Recv" / "Sorted").string());
    ASSERT_NE(sorted, nullptr);
    ScriptedSeams seams;
    // Mails sorted here are marked read, which the stored name shows.
    seams.sortTarget = {sorted->listId, sorted->folderPath, kSortMarkRead};
    m_options.seams = &seams;

    ScriptListing(3, "1 junkid\r\n2 sortid\r\n3 plain\r\n");
    ScriptFetch(1, SimpleMail("junk"));
    ScriptFetch(2, SimpleMail("sort me"));
    ScriptFetch(3, SimpleMail("plain"));
    ScriptQuit();
    Run();
    const fs::path spam = common::AccountFolderPath(m_host.mailRoot(), common::kSpamFolder, "main");
    // The default junk flags mark junk read on arrival.
    EXPECT_EQ(ReceiveTestHost::FilesIn(spam), (std::vector<std::string>{"junkid06_10000000.eml"}));
    EXPECT_EQ(ReceiveTestHost::FilesIn(sorted->folderPath),
              (std::vector<std::string>{"sortid00_10000000.eml"}));
    EXPECT_EQ(ReceiveTestHost::FilesIn(inbox()), (std::vector<std::string>{"plain00_00000000.eml"}));
    EXPECT_EQ(m_host.List(store::kJunkListId).rows.Count(), 1);
    EXPECT_EQ(sorted->rows.Count(), 1);
    const ReceiveRunEnd& end = m_host.finished.back();
    EXPECT_EQ(end.counters.fetched, 3);
    EXPECT_EQ(end.counters.junk, 1);
    // Two are marked read: the junk mail and the sorted one. The result text counts all three as
    // new and names one of them as junk.
    EXPECT_EQ(end.counters.markedRead, 2);
    EXPECT_NE(end.resultText.find("3 件の新規メールを受信しました(1 件は迷惑メール)"), std::string::npos);
}

} // namespace
