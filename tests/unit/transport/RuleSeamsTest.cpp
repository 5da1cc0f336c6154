// The incoming rules in a receive session: remote switching by keyword mails, saved before the
// mail goes from the server, and only for the folder's own people.

#include "transport/RuleSeams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReceiveTestHost.h"
#include "store/FolderSettings.h"
#include "store/PaneSettings.h"
#include "support/FakeConnection.h"

using namespace transport;
using testsupport::FakeServer;
using testsupport::ListReply;
using testsupport::ReceiveTestHost;
using testsupport::RetrReply;
using testsupport::ScriptLogin;
namespace fs = std::filesystem;

namespace {

// Joins headers and body with a blank line; the body defaults to empty. A non-empty body makes a
// keyword mail ordinary mail, as the first session test shows.
std::string KeywordMail(const std::string& from, const std::string& subject, const std::string& body = "") {
    return "From: " + from + "\r\nSubject: " + subject + "\r\n\r\n" + body;
}

class RuleSessionTest : public ::testing::Test {
protected:
    // m_box is built from the host's data folder, so m_host must be declared before it. The
    // fixture gives the account its own address and gives the receive list a forward list, both
    // keywords and a flag of 0x40. It saves them so SavedForwardFlag has a file to read.
    RuleSessionTest() : m_box(m_host.dataFolder()) {
        common::CMailAccount& account = m_host.AddAccount(0, "main");
        account.senderAddress = "me@example.org";
        m_options.connectionFactory = m_server.Factory();
        store::ListPane& inbox = m_host.ReceiveList(0);
        inbox.settings.forwarding.forwardTo = "Boss <boss@example.com>";
        inbox.settings.forwarding.startKeyword = "START";
        inbox.settings.forwarding.stopKeyword = "STOP";
        inbox.settings.forwarding.options = 0x40;
        EXPECT_TRUE(store::SavePaneSettings(inbox, m_host.lists(), m_box));
    }

    fs::path SettingsFile() { return store::PaneSettingsFile(m_host.lists(), m_host.ReceiveList(0)); }
    // Reads the flag from the saved pane-settings file, so it reports what reached disk rather
    // than what is held in memory.
    uint32_t SavedForwardFlag() {
        store::FolderSettings settings;
        store::LoadFolderSettings(SettingsFile(), settings, m_box);
        return settings.forwarding.options;
    }

    // Receives `mails` (numbered from 1) through the rules of the settings as they stand.
    // `deletes`: the DELE commands the server answers.
    void Receive(const std::vector<std::string>& mails, RuleSeams::SaveSwitchFn save = {}, int deletes = 1) {
        // Scripts a whole POP session: login, a STAT reply counting the mails, a UIDL listing with
        // ids id1, id2 and so on, then a LIST and RETR reply per mail, `deletes` DELE answers and
        // the QUIT reply. The replies are consumed in order, so `deletes` must match the number of
        // mails the rules remove.
        std::string listing;
        for (std::size_t i = 0; i < mails.size(); ++i)
            listing += std::to_string(i + 1) + " id" + std::to_string(i + 1) + "\r\n";
        ScriptLogin(m_server)
            .Reply("+OK " + std::to_string(mails.size()) + " 100\r\n")
            .Reply("+OK\r\n" + listing + ".\r\n");
        for (std::size_t i = 0; i < mails.size(); ++i)
            m_server.Reply(ListReply(static_cast<int>(i + 1), mails[i])).Reply(RetrReply(mails[i]));
        for (int i = 0; i < deletes; ++i)
            m_server.Reply("+OK deleted\r\n");
        m_server.Reply("+OK bye\r\n");
        // Copies the host's accounts into the settings before the rules are built, so the rules
        // see the account's own address.
        m_settings.accounts = m_host.accounts;
        // The rules live in this stack frame, and m_options.seams points at them only for the run
        // below.
        RuleSeams rules(m_host.lists(), m_settings, m_box, std::move(save));
        m_options.seams = &rules;
        ReceiveRunner runner(m_host, m_flags.flags(), m_options);
        runner.RunReceive(0);
    }
    std::string Commands() const {
        const std::string written = m_server.Written();
        return written.substr(written.find("STAT"));
    }

    ReceiveTestHost m_host;
    common::SecretBox m_box;
    common::AppSettings m_settings;
    testsupport::TestFlags m_flags;
    FakeServer m_server;
    ReceiveRunnerOptions m_options;
};

// Three mails: a stranger's START, a STOP from the own address that carries a body, and a START
// from the boss in upper case. Only the third switches, so only DELE 3 is sent.
TEST_F(RuleSessionTest, OnlyTheFoldersOwnPeopleSwitchAndTheSwitchIsSavedBeforeTheDelete) {
    std::string writtenAtSave;
    Receive({KeywordMail("someone@else.example", "START"),
             KeywordMail("me@example.org", "STOP", "one line\r\n"), KeywordMail("BOSS@example.com", "START")},
            [&](int, const fs::path& file, bool on) {
                // Records everything sent up to the moment of saving, so the check below can prove
                // the DELE comes after the save.
                writtenAtSave = m_server.Written();
                return SaveForwardingSwitch(file, on, m_box);
            });
    // The stranger's mail and the mail with a body are ordinary mail, kept on the server.
    EXPECT_EQ(Commands(), "STAT\r\nUIDL\r\nLIST 1\r\nRETR 1\r\nLIST 2\r\nRETR 2\r\nLIST 3\r\nRETR 3\r\n"
                          "DELE 3\r\nQUIT\r\n");
    EXPECT_EQ(writtenAtSave.find("DELE"), std::string::npos);
    // The boss's START set the 0x1 bit and kept 0x40.
    EXPECT_EQ(SavedForwardFlag(), 0x41u);
    // The keyword mail itself is stored like any other.
    EXPECT_EQ(m_host.ReceiveList(0).rows.Count(), 3);
}

// The save callback fails, so no DELE goes out and the file keeps 0x40.
TEST_F(RuleSessionTest, ASwitchThatCannotBeSavedLeavesTheMailOnTheServer) {
    Receive({KeywordMail("boss@example.com", "START")}, [](int, const fs::path&, bool) { return false; });
    EXPECT_EQ(Commands().find("DELE"), std::string::npos);
    EXPECT_EQ(SavedForwardFlag(), 0x40u);
}

TEST_F(RuleSessionTest, WithThePendingListHiddenKeywordMailsAreOrdinaryMail) {
    // Hiding entry 2 of the folder tree table hides the pending list, as the assertion confirms;
    // with it hidden, the rules neither delete nor save.
    m_settings.displayItems.Entry(common::kFolderTreeTable, 2).show = 0;
    ASSERT_EQ(m_settings.displayItems.IsTreeItemShown(store::kPendingListId), 0);
    Receive({KeywordMail("boss@example.com", "START")});
    EXPECT_EQ(Commands().find("DELE"), std::string::npos);
    EXPECT_EQ(SavedForwardFlag(), 0x40u);
}

// In toggle mode, two START mails from different folder people switch on and then off within one
// session. Both are deleted, with two DELE answers scripted, and the saved flag ends at 0x40,
// where it began.
TEST_F(RuleSessionTest, ToggleKeywordMailsOfOneSessionSwitchOnAndOffAgain) {
    m_host.ReceiveList(0).settings.forwardToggle = 1;
    Receive({KeywordMail("boss@example.com", "START"), KeywordMail("me@example.org", "START")}, {}, 2);
    EXPECT_NE(Commands().find("DELE 1\r\n"), std::string::npos);
    EXPECT_NE(Commands().find("DELE 2\r\n"), std::string::npos);
    EXPECT_EQ(SavedForwardFlag(), 0x40u);
}

} // namespace
