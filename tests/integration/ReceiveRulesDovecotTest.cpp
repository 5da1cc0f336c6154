// The incoming rules in a real receive: velm-tool receive against a private dovecot holding mails
// made with python's email package puts each mail where the rules say, under the name that
// carries its junk reason, switches forwarding by a keyword mail from the forward address, and
// deletes on the server exactly the mails the rules delete. velm-tool junk-test tells the same
// without receiving.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "integration/ReceiveToolRun.h"
#include "platform/Codepage.h"
#include "store/FolderSettings.h"
#include "support/DovecotFixture.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

const fs::path kIntegrationDir = fs::path(VELM_FIXTURES).parent_path() / "integration";

// The mails of make_rule_mails.py by name ("gb2312", "keyword" ...).
std::map<std::string, std::string> MakeMails(const fs::path& folder) {
    const ProcessRun made =
        RunProcess({"/usr/bin/python3", (kIntegrationDir / "make_rule_mails.py").string(), folder.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    std::map<std::string, std::string> mails;
    for (const auto& entry : fs::directory_iterator(folder))
        mails[entry.path().stem().string()] = ReadWhole(entry.path());
    return mails;
}

// Which of `mails` a folder holds (stored mails without their Received line), by name, with the
// two digits before the "_" of the stored file's name.
std::map<std::string, std::string> Held(const fs::path& folder,
                                        const std::map<std::string, std::string>& mails) {
    std::map<std::string, std::string> held;
    for (const auto& [file, content] : StoredMails(folder)) {
        for (const auto& [name, mail] : mails) {
            if (content == mail)
                held[name] = file.substr(file.rfind('_') - 2, 2);
        }
    }
    return held;
}

class ReceiveRulesTest : public DovecotFixture {
protected:
    void SetUp() override {
        DovecotFixture::SetUp();
        if (!ServerReady())
            return;
        m_server->AddUser("u1", "pw1");
        m_mails = MakeMails(m_made.path());

        const common::SecretBox box(data());
        store::FolderSettings inbox;
        inbox.forwarding.forwardTo = "boss@example.com";
        inbox.forwarding.startKeyword = "START";
        inbox.forwarding.stopKeyword = "STOP";
        fs::create_directories(inboxFolder());
        ASSERT_TRUE(store::SaveFolderSettings(inboxFolder(), inbox, box));
        store::FolderSettings orders;
        orders.sorting.kind = 2;       // by conditions
        orders.sorting.flagWord = 0x2; // delete on the server
        orders.sorting.keywords[0] = "注文";
        orders.sorting.flags[0] = 0x200; // anywhere in the Subject
        fs::create_directories(ordersFolder());
        ASSERT_TRUE(store::SaveFolderSettings(ordersFolder(), orders, box));
    }

    // The account (its port known once the server runs) and the junk rules and senders.
    void WriteSettings() {
        DataFolderBuilder folder =
            AccountsFolder(data(), {{"main", "127.0.0.1", m_server->plainPort(), "u1", "pw1", 0x1, 0}});
        // Junk: GB2312 subjects, deleted on the server; ISO-8859 subjects are no junk here.
        folder.settings.spamRules.flagWord = 0x2 | 0x2000;
        folder.WriteSettings();
        WriteFile(mailRoot() / "lst_spamd.txt", "ads@example.net\t\t\r\nspam@bad.example\t\t\r\n");
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path mailRoot() const { return common::MailRoot(data()); }
    fs::path inboxFolder() const {
        return common::AccountFolderPath(mailRoot(), common::kRecvFolder, "main");
    }
    fs::path junkFolder() const { return common::AccountFolderPath(mailRoot(), common::kSpamFolder, "main"); }
    fs::path ordersFolder() const { return mailRoot() / common::kRecvFolder / "Orders"; }

    std::vector<std::string> ServerMails() const {
        std::vector<std::string> names;
        for (const char* sub : {"new", "cur"}) {
            for (const auto& entry : fs::directory_iterator(m_server->Maildir("u1") / sub)) {
                const std::string bytes = ReadWhole(entry.path());
                for (const auto& [name, mail] : m_mails) {
                    if (bytes == mail)
                        names.push_back(name);
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir m_dir;
    TempDir m_made;
    std::map<std::string, std::string> m_mails;
};

TEST_F(ReceiveRulesTest, EachMailGoesWhereTheRulesSayAndOnlyTheirMailsLeaveTheServer) {
    for (const auto& [name, mail] : m_mails)
        m_server->AddMail("u1", mail);
    ASSERT_NO_FATAL_FAILURE(StartServer());
    WriteSettings();

    const ProcessRun run = RunReceiveTool({}, data());
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("6 件の新規メールを受信しました(2 件は迷惑メール)"), std::string::npos) << run.out;

    // The junk mails carry their reason in the name: 2 GB2312, 6 a registered sender.
    EXPECT_EQ(Held(junkFolder(), m_mails),
              (std::map<std::string, std::string>{{"gb2312", "02"}, {"sender", "06"}}));
    EXPECT_EQ(Held(ordersFolder(), m_mails), (std::map<std::string, std::string>{{"order", "00"}}));
    EXPECT_EQ(Held(inboxFolder(), m_mails),
              (std::map<std::string, std::string>{{"iso8859", "00"}, {"keyword", "00"}, {"stranger", "00"}}));
    // Junk and the sorted mail by their rules, the keyword mail for its switch; the stranger's
    // keyword mail is ordinary mail and stays.
    EXPECT_EQ(ServerMails(), (std::vector<std::string>{"iso8859", "stranger"}));

    store::FolderSettings inbox;
    ASSERT_TRUE(store::LoadFolderSettings(inboxFolder(), inbox, common::SecretBox(data())));
    EXPECT_EQ(inbox.forwarding.options & 0x1, 0x1u);

    // The lists show them with their decoded subjects.
    const ProcessRun junkList = RunVelmTool({"list", junkFolder().string()});
    EXPECT_NE(junkList.out.find("特价促销"), std::string::npos) << junkList.out;
    EXPECT_NE(junkList.out.find("Hello friend"), std::string::npos) << junkList.out;
    const ProcessRun inboxList = RunVelmTool({"list", inboxFolder().string()});
    EXPECT_NE(inboxList.out.find("Réunion demain"), std::string::npos) << inboxList.out;
    const ProcessRun ordersList = RunVelmTool({"list", ordersFolder().string()});
    EXPECT_NE(ordersList.out.find("ご注文の確認"), std::string::npos) << ordersList.out;

    // A second receive fetches nothing again.
    const ProcessRun again = RunReceiveTool({}, data());
    EXPECT_NE(again.out.find("新しく到着したメールはありません"), std::string::npos) << again.out;
}

TEST_F(ReceiveRulesTest, JunkTestTellsEachMailsReasonAndSortFolderWithoutReceiving) {
    WriteSettings();
    std::vector<std::string> args = {"junk-test", data().string()};
    for (const char* name : {"gb2312", "sender", "order", "iso8859"})
        args.push_back((m_made.path() / (std::string(name) + ".eml")).string());
    const ProcessRun run = RunVelmTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_NE(lines[0].find("\t\t2\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\t\t6\t"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(ordersFolder().string() + "\t"), std::string::npos) << lines[2];
    EXPECT_TRUE(lines[3].ends_with("\t\t0\t")) << lines[3];
    // Nothing was received or moved.
    EXPECT_TRUE(StoredMails(inboxFolder()).empty());
}

} // namespace
