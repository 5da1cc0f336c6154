// The server operations against a private dovecot on loopback: the listing with the headers of
// mails not yet received, a hold that the next receive (velm-tool receive) honours, a delete that
// the server carries out at the QUIT, and a mail fetched for viewing.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "integration/ReceiveToolRun.h"
#include "store/HoldMarkers.h"
#include "support/DovecotFixture.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "transport/ServerOperations.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Each mail has a body line that begins with a dot. POP sends that line as "..dot line", so a
// fetched copy that holds "\r\n.dot line\r\n" shows the extra dot was taken off. The three senders
// use both the "Name <address>" form and the bare-address form.
std::string Mail(const std::string& from, const std::string& subject, const std::string& id) {
    return "From: " + from + "\r\nTo: u1@example.org\r\nSubject: " + subject +
           "\r\nDate: Tue, 05 Mar 2024 10:20:00 +0900\r\nMessage-ID: <" + id +
           "@example.org>\r\n\r\nBody of " + subject + "\r\n.dot line\r\n";
}

// Stands in for the user interface. It records the status text, every message shown and every
// delete question asked. It always says yes to continuing, gives an empty password answer, and
// answers the delete question with `confirm`.
class FakeHost : public transport::ServerOperationsHost {
public:
    void SetStatusText(const std::string& text) override { status = text; }
    void ShowMessage(transport::MessageKind, const std::string& text) override { messages.push_back(text); }
    bool AskToContinue(const std::string&) override { return true; }
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    void StorePopPassword(int, const std::string&) override {}
    transport::ReceivedMailSnapshot TakeReceivedMailSnapshot(int) override { return {}; }
    // The row number is recorded before answering. A false answer is the Cancel that
    // DeletesTheSelectedMailAtTheQuitAndCancelKeepsIt expects to end the whole delete.
    bool ConfirmDeleteNotReceived(int rowNumber) override {
        asked.push_back(rowNumber);
        return confirm;
    }

    std::string status;
    std::vector<std::string> messages;
    std::vector<int> asked;
    bool confirm = true;
};

class ServerOperationsDovecotTest : public DovecotFixture {
protected:
    void SetUp() override {
        DovecotFixture::SetUp();
        // When ServerReady reports false, SetUp returns before any user, mail or account is made.
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        m_server->AddMail("u1", Mail("Alice <alice@example.org>", "first", "m1"));
        m_server->AddMail("u1", Mail("bob@example.org", "second", "m2"));
        m_server->AddMail("u1", Mail("Carol <carol@example.org>", "third", "m3"));
        ASSERT_NO_FATAL_FAILURE(StartServer());
        // This is the data folder's own account, which the separate receive tool reads.
        // Operations() builds a matching account in memory for ServerOperations.
        WriteAccounts(data(), {{"main", "127.0.0.1", m_server->plainPort(), "u1", "pw1", 0x1, 0}});
        // Operations() names this folder as the work folder, and the header files that
        // FetchPendingHeaders writes land in it.
        fs::create_directories(data() / "work");
    }

    fs::path data() const { return m_dir / "data"; }

    // Each call builds a new ServerOperations. Every instance shares m_host, so messages and
    // questions pile up across calls. Set m_wrongPassword before the call to make its login fail.
    std::unique_ptr<transport::ServerOperations> Operations() {
        transport::ServerOperationsSettings settings;
        common::CMailAccount& account = settings.accounts[0];
        account.identName = "main";
        account.popServer = "127.0.0.1";
        account.popPort = m_server->plainPort();
        account.popAccount = "u1";
        account.popPassword = m_wrongPassword ? "wrong" : "pw1";
        account.options = common::kAccountReceives;
        settings.dataFolder = data();
        settings.workFolder = data() / "work";
        return std::make_unique<transport::ServerOperations>(m_host, settings);
    }

    // The row whose subject is `subject`.
    static const transport::ServerRow* Row(const std::vector<transport::ServerRow>& rows,
                                           const std::string& subject) {
        // Returns a pointer into `rows`. It stays valid only while that vector lives unchanged.
        for (const auto& row : rows) {
            if (row.subject == subject)
                return &row;
        }
        return nullptr;
    }

    TempDir m_dir;
    FakeHost m_host;
    bool m_wrongPassword = false;
};

TEST_F(ServerOperationsDovecotTest, ListsFetchesHeadersHoldsAndTheReceiveLeavesTheHeldMail) {
    auto ops = Operations();
    ops->ListAccounts(0);
    std::vector<transport::ServerRow> rows = ops->Rows();
    // On failure, the first message shown tells why the listing came back short.
    ASSERT_EQ(rows.size(), 3u) << (m_host.messages.empty() ? "" : m_host.messages[0]);
    for (const auto& row : rows) {
        EXPECT_TRUE(row.NotReceived());
        EXPECT_EQ(row.date, transport::kNotReceivedDateText);
        EXPECT_GT(row.size, 0);
        EXPECT_EQ(row.image, transport::kServerImageNotReceived);
    }
    EXPECT_EQ(m_host.status, "サーバーに 3 件のメールがあります");
    EXPECT_EQ(ops->CountPendingRows(), 3);

    // Fetches only the rows counted as pending. Afterwards the pending count is 0, so none is left
    // to fetch.
    ops->FetchPendingHeaders();
    rows = ops->Rows();
    const transport::ServerRow* second = Row(rows, "second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->address, "bob@example.org");
    EXPECT_TRUE(second->HeaderFetched());
    // Only the header came: the work file holds no body.
    EXPECT_EQ(ReadFile(second->filePath).find("Body of"), std::string::npos);
    ASSERT_NE(Row(rows, "first"), nullptr);
    EXPECT_EQ(ops->CountPendingRows(), 0);

    ops->SetSelected({second->number});
    bool held = false;
    EXPECT_EQ(ops->ToggleHold(held), 1);
    EXPECT_TRUE(held);
    // Indexing by number - 1 relies on the rows being in server order and numbered from 1.
    EXPECT_TRUE(ops->Rows()[static_cast<std::size_t>(second->number - 1)].Held());

    // The next receive fetches the other two and leaves the held one on the server.
    const ProcessRun run = RunReceiveTool({}, data());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string stored;
    for (const auto& [name, content] :
         StoredMails(common::AccountFolderPath(common::MailRoot(data()), common::kRecvFolder, "main")))
        stored += content;
    EXPECT_NE(stored.find("Subject: first"), std::string::npos);
    EXPECT_NE(stored.find("Subject: third"), std::string::npos);
    EXPECT_EQ(stored.find("Subject: second"), std::string::npos);
    // The server still has all three mails after the receive.
    EXPECT_EQ(m_server->CountMails("u1"), 3);

    // A new listing keeps the mark of the mail still on the server and shows it held.
    auto again = Operations();
    again->ListAccounts(1);
    int heldRows = 0;
    for (const auto& row : again->Rows())
        heldRows += row.Held();
    EXPECT_EQ(heldRows, 1);
    // `second` still points into `rows`, which is alive here, so its file path can be checked
    // after the work files are removed.
    ops->RemoveWorkFiles();
    EXPECT_FALSE(fs::exists(second->filePath));
}

TEST_F(ServerOperationsDovecotTest, ListingRemovesStaleMarksOnlyAfterItSucceeded) {
    const store::HoldMarkers marks(data());
    // Writing with kQuery is used below as a probe: it returns true while the mark exists.
    ASSERT_TRUE(marks.Write("main", "gone-from-server", store::HoldMarkers::kHold));
    // A refused login lists nothing: the mark stays.
    m_wrongPassword = true;
    Operations()->ListAccounts(1);
    EXPECT_TRUE(marks.Write("main", "gone-from-server", store::HoldMarkers::kQuery));
    ASSERT_FALSE(m_host.messages.empty());
    EXPECT_NE(m_host.messages.back().find("接続に失敗しました"), std::string::npos);
    // A listing that succeeded drops the mark of a mail the server no longer has.
    m_wrongPassword = false;
    // Only this listing logs in, so only it may drop the mark.
    Operations()->ListAccounts(1);
    EXPECT_FALSE(marks.Write("main", "gone-from-server", store::HoldMarkers::kQuery));
}

TEST_F(ServerOperationsDovecotTest, DeletesTheSelectedMailAtTheQuitAndCancelKeepsIt) {
    auto ops = Operations();
    ops->ListAccounts(1);
    ASSERT_EQ(ops->Rows().size(), 3u);
    const int number = ops->Rows()[1].number;
    ops->SetSelected({number});

    // Cancel in the question for a mail not received ends the delete.
    m_host.confirm = false;
    // The question comes before anything is deleted, so the server still has three mails.
    EXPECT_FALSE(ops->DeleteSelected());
    EXPECT_EQ(m_host.asked, std::vector<int>{number});
    EXPECT_EQ(m_server->CountMails("u1"), 3);

    m_host.confirm = true;
    // The server count is already 2 when DeleteSelected returns, so the QUIT that carries out the
    // delete has been sent by then.
    EXPECT_TRUE(ops->DeleteSelected());
    EXPECT_EQ(ops->Rows().size(), 2u);
    EXPECT_EQ(m_server->CountMails("u1"), 2);
    // The streamed messages[0] is evaluated only when the check fails, and then the vector is not
    // empty.
    EXPECT_TRUE(m_host.messages.empty()) << m_host.messages[0];
}

TEST_F(ServerOperationsDovecotTest, FetchesOneMailForViewingWithItsDotsUndone) {
    auto ops = Operations();
    ops->ListAccounts(1);
    ASSERT_EQ(ops->Rows().size(), 3u);
    ops->SetSelected({ops->Rows()[2].number});
    const fs::path file = ops->RetrieveForView();
    ASSERT_FALSE(file.empty());
    const std::string mail = ReadFile(file);
    EXPECT_NE(mail.find("Subject: third"), std::string::npos);
    EXPECT_NE(mail.find("\r\n.dot line\r\n"), std::string::npos);
    // A "+OK" in the file would mean the POP status line had been saved along with the mail.
    EXPECT_EQ(mail.find("+OK"), std::string::npos);
}

} // namespace
