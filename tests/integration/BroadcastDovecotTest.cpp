// The broadcast worker against a private dovecot submission service and its sink (which refuses
// every recipient whose address begins with "refused" with 550): a refused row stays in the box
// while the others arrive and the log shows each outcome; and runs killed with SIGKILL at random
// moments, then run again until the box is empty, never mail anyone twice. The kill times are
// random; the seed is printed with any failure and VELM_KILL_SEED repeats a run.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "addressbook/BroadcastWorker.h"
#include "common/AccountRecords.h"
#include "compose/BroadcastPersonalMail.h"
#include "platform/Codepage.h"
#include "support/DovecotFixture.h"
#include "support/TempDir.h"
#include "transport/SmtpBroadcastMailer.h"

namespace fs = std::filesystem;
using namespace testsupport;
using addressbook::BroadcastRowResult;

namespace {

SubmissionEnvironment* const g_environment = AddSubmissionEnvironment("plain login");

class NoPromptHost : public transport::SendServerHost {
public:
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

addressbook::BroadcastMessage MakeMessage(const addressbook::BroadcastMessageRequest& request) {
    addressbook::BroadcastMessage message;
    message.envelopeSender = "taro@example.jp";
    message.recipients = {request.row.address};
    message.bytes = "From: taro@example.jp\r\nTo: " + request.row.address +
                    "\r\nSubject: broadcast\r\nMessage-ID: " + request.messageId + "\r\n\r\n" +
                    request.row.name + " 様\r\n";
    return message;
}

// The value of the first header line `name` ("To: ") of a delivered mail.
std::string HeaderOf(const fs::path& file, const std::string& name) {
    const std::string bytes = ReadFile(file);
    const std::size_t at = bytes.find("\n" + name);
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + 1 + name.size();
    std::string value = bytes.substr(start, bytes.find('\n', start) - start);
    if (!value.empty() && value.back() == '\r')
        value.pop_back();
    return value;
}

class BroadcastDovecotTest : public SubmissionFixture {
protected:
    BroadcastDovecotTest() : SubmissionFixture(g_environment) {}

    addressbook::BroadcastRunResult
    RunWorker(const addressbook::BroadcastMessageSource& source = MakeMessage) {
        common::CMailAccount account;
        account.smtpServer = "127.0.0.1";
        account.smtpPort = m_server->plainPort();
        account.options = common::kAccountAuthBeforeSend;
        account.authKind = 0x1; // SMTP AUTH
        account.authAccount = "u1";
        account.smtpPassword = "pw1";
        NoPromptHost host;
        transport::SmtpBroadcastMailer mailer(0, account, host);
        addressbook::BroadcastSettings settings;
        settings.box = box;
        settings.logFolder = m_dir / "Doho" / "Log";
        settings.messageIdDomain = "example.jp";
        addressbook::BroadcastEvents events;
        addressbook::BroadcastWorker worker(settings, mailer, source, events);
        return worker.Run();
    }

    std::multiset<std::string> DeliveredTo() {
        std::multiset<std::string> to;
        for (const fs::path& file : m_server->Delivered())
            to.insert(HeaderOf(file, "X-RcptTo: "));
        return to;
    }

    TempDir m_dir;
    fs::path box = m_dir / "Doho" / "roster.sdh";
};

TEST_F(BroadcastDovecotTest, ARefusedSecondRowStaysAndTheOthersArrive) {
    WriteFile(box, platform::Utf8ToCp932(
                       "one@example.jp\t一郎\r\nrefused@example.jp\t二郎\r\nthree@example.jp\t三郎\r\n"));
    // Each row's mail made from a body file's record, as the page sends it; its Cc rides on the
    // first mail accepted only.
    compose::BroadcastTemplate body;
    body.bodyPath = m_dir / "Doho" / "Text" / "body.txt";
    body.record.from = "山田 太郎 <taro@example.jp>";
    body.record.mailFrom = "taro@example.jp";
    body.record.subject = "<NAME>さんへ";
    body.record.body = "<NAME>さん、こんにちは。\r\n";
    body.record.cc = "cc@example.jp";
    const auto personal = [&body](const addressbook::BroadcastMessageRequest& request) {
        compose::BroadcastMailOptions options;
        options.withCopies = request.withCopies;
        options.messageId = request.messageId;
        const compose::BroadcastMail mail =
            compose::BuildBroadcastMail(body, {request.row.address, request.row.name}, options);
        return addressbook::BroadcastMessage{mail.envelopeSender, mail.recipients, mail.bytes,
                                             mail.errorText};
    };
    const addressbook::BroadcastRunResult result = RunWorker(personal);
    ASSERT_EQ(result.end, addressbook::BroadcastEnd::kCompleted) << result.errorText;
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    const std::multiset<std::string> delivered = DeliveredTo();
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered.count("three@example.jp"), 1u);
    EXPECT_EQ(delivered.count("one@example.jp, cc@example.jp") +
                  delivered.count("cc@example.jp, one@example.jp"),
              1u)
        << *delivered.begin();
    EXPECT_EQ(platform::Cp932ToUtf8(ReadFile(box)), "refused@example.jp\t二郎\r\n");

    // The log's results column, in order, and the refusal's words beside the 0.
    const std::string log = platform::Cp932ToUtf8(ReadFile(result.logPath));
    std::vector<std::string> results;
    const std::string resultCell = "</TD><TD align=center>";
    for (std::size_t row = log.find("<TR><TD align=center>"); row != std::string::npos;
         row = log.find("<TR><TD align=center>", row + 1)) {
        const std::size_t cell = log.find(resultCell, log.find("width=200", log.find("width=200", row) + 1));
        results.push_back(log.substr(cell + resultCell.size(), 1));
    }
    EXPECT_EQ(results, (std::vector<std::string>{"1", "0", "1"})) << log;
    EXPECT_NE(log.find("550"), std::string::npos);
    EXPECT_NE(log.find("一郎"), std::string::npos);
    // The mails carry the Message-ID of their broadcast and row.
    for (const fs::path& file : m_server->Delivered())
        EXPECT_TRUE(HeaderOf(file, "Message-ID: ").ends_with("@example.jp>")) << ReadFile(file);
}

TEST_F(BroadcastDovecotTest, RunsKilledAtAnyMomentNeverMailAnyoneTwice) {
    constexpr int kRows = 200;
    constexpr int kKills = 20;
    std::string rows;
    for (int i = 0; i < kRows; ++i)
        rows += "r" + std::to_string(i) + "@example.jp\tName " + std::to_string(i) + "\r\n";
    WriteFile(box, rows);
    const char* seedText = std::getenv("VELM_KILL_SEED");
    const unsigned seed =
        seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : std::random_device()();
    SCOPED_TRACE("VELM_KILL_SEED=" + std::to_string(seed));
    std::mt19937 random(seed);

    std::set<std::string> unsure;
    for (int run = 0; run < kKills + 50; ++run) {
        // What the last run left unsure is taken out here, as a run's start would.
        for (const addressbook::BroadcastSendRow& row : addressbook::ResumeBroadcastBox(box).unsure)
            unsure.insert(row.address);
        if (ReadFile(box).empty())
            break;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const auto result = RunWorker();
            ::_exit(result.end == addressbook::BroadcastEnd::kCompleted ? 0 : 1);
        }
        if (run < kKills) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(random)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (run >= kKills) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << run;
        }
    }
    EXPECT_TRUE(ReadFile(box).empty());

    // Each mail the server accepted is in the sink by the time the server said so; a killed
    // session's last mail may come a little later. (The sessions of killed runs never log their
    // end, so the count of ended sessions cannot tell.)
    const auto allOf = [&](const std::multiset<std::string>& to) {
        for (int i = 0; i < kRows; ++i) {
            const std::string address = "r" + std::to_string(i) + "@example.jp";
            if (!unsure.contains(address) && !to.contains(address))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(Eventually([&] { return allOf(DeliveredTo()); }));
    const std::multiset<std::string> delivered = DeliveredTo();
    std::size_t missing = 0;
    for (int i = 0; i < kRows; ++i) {
        const std::string address = "r" + std::to_string(i) + "@example.jp";
        EXPECT_LE(delivered.count(address), 1u) << address;
        if (delivered.count(address) == 0) {
            EXPECT_TRUE(unsure.contains(address)) << address << " got nothing and was not reported unsure";
            ++missing;
        }
    }
    // At most one unsure mail a kill.
    EXPECT_LE(unsure.size(), static_cast<std::size_t>(kKills));
    std::cout << "delivered " << delivered.size() << ", unsure " << unsure.size() << ", missing " << missing
              << "\n";
}

} // namespace
