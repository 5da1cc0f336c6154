// A receive run cancelled while dovecot is sending a 30 MB mail: the run in this process with a
// test host (as the main window runs it on its worker), the cancel pressed twice from another
// thread. The run ends at once, the mails stored before stay, nothing is half stored, and the
// next run fetches the rest exactly once.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/MailItem.h"
#include "integration/ReceiveToolRun.h"
#include "platform/Connection.h"
#include "support/DovecotFixture.h"
#include "support/Process.h"
#include "support/TestCa.h"
#include "transport/ReceiveRun.h"
#include "unit/transport/ReceiveTestHost.h"

using namespace testsupport;
using Clock = std::chrono::steady_clock;

namespace {

// What the test learns of the connection in use.
struct Watch {
    std::atomic<bool> bigRetrSent{false};
    std::atomic<long long> bytesOfBigRetr{0};
};

// The real connection, with the reply of "RETR 3" read slowly (a slow line), so that the cancel
// surely meets that transfer under way.
class SlowBigRetrConnection final : public platform::Connection {
public:
    explicit SlowBigRetrConnection(Watch& watch) : m_real(platform::MakeConnection()), m_watch(watch) {}

    bool Open(const std::string& host, int port, bool tls) override { return m_real->Open(host, port, tls); }
    long Read(char* buffer, std::size_t size) override {
        if (m_watch.bigRetrSent)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const long count = m_real->Read(buffer, size);
        if (m_watch.bigRetrSent && count > 0)
            m_watch.bytesOfBigRetr += count;
        return count;
    }
    bool Write(std::string_view data) override {
        if (data.find("RETR 3\r\n") != std::string_view::npos) // alone or after its LIST
            m_watch.bigRetrSent = true;
        return m_real->Write(data);
    }
    void Close() override { m_real->Close(); }
    void Cancel() override { m_real->Cancel(); }
    platform::ConnectionError LastError() const override { return m_real->LastError(); }
    std::string LastErrorDetail() const override { return m_real->LastErrorDetail(); }

private:
    std::unique_ptr<platform::Connection> m_real;
    Watch& m_watch;
};

std::vector<std::string> Sorted(std::vector<std::string> items) {
    std::sort(items.begin(), items.end());
    return items;
}

std::vector<std::string> StoredContents(const std::filesystem::path& folder) {
    std::vector<std::string> contents;
    for (const auto& [name, content] : StoredMails(folder))
        contents.push_back(content);
    return Sorted(contents);
}

class ReceiveCancelTest : public DovecotFixture {};

TEST_F(ReceiveCancelTest, ACancelDuringALargeRetrEndsTheRunAndKeepsTheMailsStoredBefore) {
    Dovecot& server = *m_server;
    server.AddUser("u1", "pw1");
    const std::string first = SmallMail("first"), second = SmallMail("second");
    const std::string big = LargeMail(30 * 1024 * 1024, 11, "thirty-megabytes");
    for (const std::string* mail : {&first, &second, &big})
        server.AddMail("u1", *mail);
    ASSERT_NO_FATAL_FAILURE(StartServer());

    ReceiveTestHost host;
    common::CMailAccount& account = host.AddAccount(0, "main", "127.0.0.1", "pw1");
    account.popPort = server.plainPort();
    account.popAccount = "u1";
    account.options |= common::kAccountDeleteReceived;
    TestFlags flags;
    Watch watch;
    transport::ReceiveRunnerOptions options;
    options.connectionFactory = [&watch] { return std::make_unique<SlowBigRetrConnection>(watch); };
    transport::ReceiveRunner runner(host, flags.flags(), options);

    // Claimed here, as the window's start command does, so the run counts as busy at once.
    ASSERT_TRUE(transport::ClaimReceive(flags.busy));
    std::thread worker([&] { runner.RunReceive(0); });
    const bool underWay = Eventually([&] { return watch.bytesOfBigRetr > 1000000 || flags.busy == 0; });
    const Clock::time_point cancelled = Clock::now();
    runner.RequestCancel();
    runner.RequestCancel(); // the second press breaks off the transfer in hand
    worker.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - cancelled).count();
    ASSERT_TRUE(underWay);
    ASSERT_TRUE(watch.bigRetrSent);
    ASSERT_LT(watch.bytesOfBigRetr, static_cast<long long>(big.size()))
        << "the transfer ended before the cancel";

    // Far below the minute a read waits before its time-out, and far above a busy machine's delays.
    EXPECT_LT(seconds, 20.0) << "the run did not end promptly";
    ASSERT_EQ(host.finished.size(), 1u);
    EXPECT_EQ(host.finished[0].resultText, "受信をキャンセルしました");
    EXPECT_EQ(host.finished[0].counters.fetched, 2);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_EQ(StoredContents(host.receiveFolder("main")), Sorted({first, second}));
    EXPECT_TRUE(FilesStartingWith(host.dataFolder(), ".rcv-").empty());
    // No QUIT was sent, so the server deleted nothing, and the rows do not say it did.
    EXPECT_EQ(server.CountMails("u1"), 3);
    for (const auto& [name, content] : StoredMails(host.receiveFolder("main"))) {
        int replyState = 0, mark = 0;
        EXPECT_FALSE(common::DecodeMailFileNameFlags(name, 0, replyState, mark, false) &
                     common::kMailFlagDeletedOnServer)
            << name;
    }

    // The next run fetches the large mail and deletes all three; nothing is stored twice.
    transport::ReceiveRunner next(host, flags.flags());
    next.RunReceive(0);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_EQ(StoredContents(host.receiveFolder("main")), Sorted({first, second, big}));
    EXPECT_EQ(server.CountMails("u1"), 0);
}

} // namespace
