// velm-tool receive killed with SIGKILL again and again while it fetches a mailbox with "delete
// after receiving" on: whatever moment the kill meets (a transfer, a file being written or
// renamed, a DELE, the QUIT), one normal run afterwards leaves every mail stored exactly once,
// the server empty and no temporary file behind; with mail files stored sealed, no kill leaves a
// mail file that is not sealed and flagged so. The kill times are random; the seed is printed
// with any failure and VELM_KILL_SEED repeats a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "common/SecretBox.h"
#include "integration/ReceiveToolRun.h"
#include "support/DovecotFixture.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

constexpr int kKilledRuns = 22;
constexpr int kKilledSealedRuns = 10;

// About 30 mails: most small, every fifth between 1 and 2 MB so that its RETR takes a while.
std::vector<std::string> MixedMails() {
    std::vector<std::string> mails;
    for (int i = 0; i < 30; ++i) {
        const std::string tag = "mail-" + std::to_string(i);
        if (i % 5 == 2)
            mails.push_back(LargeMail(1024 * 1024 + static_cast<std::size_t>(i) * 40000, 100 + i, tag));
        else
            mails.push_back(SmallMail(tag, 1 + static_cast<std::size_t>(i) * 37 % 400));
    }
    return mails;
}

// The bytes of the mails stored in `folder` so far.
std::uintmax_t StoredBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == ".eml")
            bytes += entry.file_size(ec);
    }
    return bytes;
}

unsigned ChooseSeed() {
    if (const char* given = std::getenv("VELM_KILL_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

// The mail files of `folder` that are not sealed or whose name does not say so (flag digit 3).
std::vector<std::string> UnsealedMailFiles(const fs::path& folder) {
    std::vector<std::string> unsealed;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".eml") || name.starts_with("."))
            continue;
        const std::size_t flags = name.rfind('_');
        const bool flagged = flags != std::string::npos && flags + 3 < name.size() && name[flags + 3] == '1';
        if (!flagged || !common::SecretBox::IsScrambledText(ReadWhole(entry.path())))
            unsealed.push_back(name);
    }
    return unsealed;
}

// The mails stored in `folder`, each opened when sealed and without its "Received:" line, sorted.
std::vector<std::string> StoredMailTexts(const fs::path& data, const fs::path& folder) {
    const common::SecretBox box(data);
    std::vector<std::string> stored;
    for (auto [name, content] : StoredMails(folder)) {
        const std::string whole = ReadWhole(folder / name);
        if (const std::optional<std::string> opened = box.UnscrambleText(whole))
            content = opened->substr(std::min(opened->size(), opened->find("\r\n") + 2));
        stored.push_back(content);
    }
    std::sort(stored.begin(), stored.end());
    return stored;
}

class ReceiveKillTest : public DovecotFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(ReceiveKillTest, EveryMailIsStoredExactlyOnceWhateverMomentTheKillsMeet) {
    const bool sealed = GetParam();
    const unsigned seed = ChooseSeed();
    SCOPED_TRACE("VELM_KILL_SEED=" + std::to_string(seed));
    Dovecot& server = *m_server;
    server.AddUser("u1", "pw1");
    server.AddUser("timing", "pw1");
    const std::vector<std::string> mails = MixedMails();
    for (const std::string& mail : mails) {
        server.AddMail("u1", mail);
        server.AddMail("timing", mail);
    }
    ASSERT_NO_FATAL_FAILURE(StartServer());
    TempDir dir;

    // How long a run takes here: one that fetches the whole mailbox, and one that finds every mail
    // received before and deletes it on the server.
    const fs::path timingData = dir / "timing";
    WriteAccounts(timingData, {{"main", "127.0.0.1", server.plainPort(), "timing", "pw1", 0x1, 0}});
    const ProcessRun fetching = RunReceiveTool({}, timingData);
    ASSERT_EQ(fetching.exitCode, 0) << fetching.out << fetching.err;
    WriteAccounts(timingData, {{"main", "127.0.0.1", server.plainPort(), "timing", "pw1", 0x1 | 0x2, 0}});
    const ProcessRun deleting = RunReceiveTool({}, timingData);
    ASSERT_EQ(deleting.exitCode, 0) << deleting.out << deleting.err;
    const double fetchMs = std::max(0.0, (fetching.seconds - deleting.seconds) * 1000);
    const double deleteMs = std::max(50.0, deleting.seconds * 1000);

    const fs::path data = dir / "data";
    const fs::path inbox = common::AccountFolderPath(common::MailRoot(data), common::kRecvFolder, "main");
    DataFolderBuilder folder =
        AccountsFolder(data, {{"main", "127.0.0.1", server.plainPort(), "u1", "pw1", 0x1 | 0x2, 0}});
    if (sealed)
        folder.settings.optionsWord |= common::kOptionScrambleMailFiles;
    folder.WriteSettings();
    std::uintmax_t mailBytes = 0;
    for (const std::string& mail : mails)
        mailBytes += mail.size();
    std::mt19937 random(seed);
    std::string history;
    for (int run = 0; run < (sealed ? kKilledSealedRuns : kKilledRuns); ++run) {
        // Spread over the length this run will have: what is still to fetch, then the deletions.
        const double left = 1.0 - std::min(1.0, static_cast<double>(StoredBytes(inbox)) / mailBytes);
        const int delayMs =
            std::uniform_int_distribution<int>(0, static_cast<int>(deleteMs + fetchMs * left))(random);
        Process process(VelmToolCommand(ReceiveArguments({}, data)));
        ASSERT_TRUE(process.started());
        const bool endedFirst = process.WaitExit(delayMs).has_value();
        process.Kill();
        ASSERT_TRUE(process.WaitExit(testsupport::kHangTimeoutMs).has_value());
        history += " " + std::to_string(delayMs) + (endedFirst ? "ms(ended)" : "ms");
        if (sealed) {
            ASSERT_EQ(UnsealedMailFiles(inbox), std::vector<std::string>{}) << "kill after:" << history;
        }
    }
    SCOPED_TRACE("kill after:" + history);

    const ProcessRun last = RunReceiveTool({}, data);
    ASSERT_EQ(last.exitCode, 0) << last.out << last.err;
    EXPECT_EQ(server.CountMails("u1"), 0) << "mails left on the server";
    const std::vector<std::string> stored = StoredMailTexts(data, inbox);
    if (sealed) {
        EXPECT_EQ(UnsealedMailFiles(inbox), std::vector<std::string>{});
    }
    std::vector<std::string> expected = mails;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_TRUE(stored == expected) << "a mail is missing, stored twice or stored differently";
    EXPECT_EQ(FilesStartingWith(data, ".rcv-"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(PlainAndSealed, ReceiveKillTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Sealed" : "Plain";
                         });

} // namespace
