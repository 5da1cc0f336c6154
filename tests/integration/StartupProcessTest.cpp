// The program as a user starts it: one copy per data folder, hand-off of a "mailto:" text, the
// orderly end on SIGTERM and a clean next start after a crash.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/SingleInstance.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::Eventually;
using testsupport::Process;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

// Generous bounds for a start or an end on a busy machine.
constexpr int kWaitMs = testsupport::kHangTimeoutMs;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class StartupProcess : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_dir / "runtime");
        fs::permissions(m_dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }

    std::map<std::string, std::string> environment() const {
        return {{"VELMARQUIST_DATA", data().string()},
                {"XDG_RUNTIME_DIR", (m_dir / "runtime").string()},
                {"XDG_CONFIG_HOME", (m_dir / "config").string()},
                {"QT_QPA_PLATFORM", "offscreen"},
                // Each mailto handled and each compose window opened is told on the output.
                {"QT_LOGGING_RULES", "velmarquist.*.info=true"}};
    }

    std::unique_ptr<Process> run(const std::vector<std::string>& arguments, const std::string& log,
                                 std::map<std::string, std::string> env = {}) {
        std::vector<std::string> args = {VELM_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        auto merged = environment();
        for (auto& [key, value] : env)
            merged[key] = value;
        auto process = std::make_unique<Process>(
            args, testsupport::ProcessOptions{.env = merged, .output = m_dir / log});
        EXPECT_TRUE(process->started());
        return process;
    }

    // Starts the first copy and waits until its run is up (the marker is written during start).
    std::unique_ptr<Process> runFirst() {
        auto first = run({}, "first.log");
        EXPECT_TRUE(Eventually([&] { return fs::exists(data() / "EndConfirm"); }, kWaitMs))
            << log("first.log");
        return first;
    }

    // True when a running copy listens on the socket of the data folder.
    bool RunningCopyAnswers() const {
        const std::string path =
            (m_dir / "runtime" / "velmarquist" / (platform::SingleInstance::InstanceName(data()) + ".sock"))
                .string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return answers;
    }

    // Hands a mailto to the running copy (whose output goes to `runningLog`) and waits until that
    // copy handled it: everything handed over before has been handled by then.
    void HandOffProbe(const std::string& runningLog) {
        auto probe = run({"mailto:probe@example.com"}, "probe.log");
        EXPECT_EQ(probe->WaitExit(kWaitMs), 0) << log("probe.log");
        EXPECT_TRUE(Eventually(
            [&] { return log(runningLog).find("hand-off to \"probe@example.com\"") != std::string::npos; },
            kWaitMs))
            << log(runningLog);
    }

    fs::path data() const { return m_dir / "data"; }
    std::string log(const std::string& name) const { return ReadFile(m_dir / name); }

    TempDir m_dir;
};

} // namespace

TEST_F(StartupProcess, StartsWithTheLayoutAndEndsCleanlyOnSigterm) {
    auto first = runFirst();
    for (const char* folder : {"Mail/Recv", "Mail/Dust", "Mail/Attf", "Temp", "Backup"})
        EXPECT_TRUE(fs::is_directory(data() / folder)) << folder;
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0) << log("first.log");
    EXPECT_TRUE(fs::exists(data() / "IniFile.txt"));
    EXPECT_TRUE(fs::exists(data() / "IniFilev.txt"));
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
}

TEST_F(StartupProcess, AKilledCopyLeavesTheMarkerAndTheNextStartRunsAtOnce) {
    auto first = runFirst();
    first->Signal(SIGKILL);
    EXPECT_EQ(first->WaitExit(kWaitMs), -SIGKILL);
    EXPECT_TRUE(fs::exists(data() / "EndConfirm"));

    // The lock died with the copy: the next start is a first copy again, not a hand-off.
    auto next = run({}, "next.log");
    ASSERT_TRUE(Eventually([&] { return RunningCopyAnswers() || !next->Running(); }, kWaitMs));
    EXPECT_TRUE(next->Running()) << "the next start must run, not hand over and end";
    // Its run is up (its end on SIGTERM is in place) once it has handled a hand-off.
    HandOffProbe("next.log");
    next->Signal(SIGTERM);
    EXPECT_EQ(next->WaitExit(kWaitMs), 0) << log("next.log");
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
}

TEST_F(StartupProcess, ASecondStartHandsItsMailtoToTheRunningCopy) {
    auto first = runFirst();
    auto second = run({"\"mailto:someone@example.com\""}, "second.log");
    EXPECT_EQ(second->WaitExit(kWaitMs), 0) << log("second.log");
    EXPECT_TRUE(Eventually(
        [&] { return log("first.log").find("to \"someone@example.com\"") != std::string::npos; }, kWaitMs))
        << log("first.log");

    auto third = run({}, "third.log");
    EXPECT_EQ(third->WaitExit(kWaitMs), 0) << log("third.log");
    HandOffProbe("first.log");
    // Two links: the first hand-off's and the probe's. The probe's mail would replace the open one,
    // which a copy without a screen keeps (the question answers Cancel there).
    EXPECT_EQ(Count(log("first.log"), "hand-off to"), 2u)
        << "a start without a mailto only raises the running copy";
    EXPECT_EQ(Count(log("first.log"), "compose window opened"), 1u) << log("first.log");

    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0);
}

TEST_F(StartupProcess, ACopyOfAnotherDataFolderRunsBesideTheFirst) {
    auto first = runFirst();
    const fs::path other = m_dir / "other data";
    auto second = run({}, "second.log", {{"VELMARQUIST_DATA", other.string()}});
    ASSERT_TRUE(Eventually([&] { return fs::exists(other / "EndConfirm") || !second->Running(); }, kWaitMs));
    EXPECT_TRUE(second->Running()) << "it must run, not hand over to the other folder's copy: "
                                   << log("second.log");
    second->Signal(SIGTERM);
    EXPECT_EQ(second->WaitExit(kWaitMs), 0) << log("second.log");
    EXPECT_TRUE(fs::exists(other / "IniFile.txt"));
    EXPECT_EQ(Count(log("first.log"), "hand-off"), 0u) << log("first.log");
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0) << log("first.log");
}

TEST_F(StartupProcess, ACopyWithAnotherRuntimeFolderOnAFolderInUseSaysSoAndEnds) {
    auto first = runFirst();
    fs::create_directories(m_dir / "other runtime");
    fs::permissions(m_dir / "other runtime", fs::perms::owner_all, fs::perm_options::replace);
    auto second = run({"mailto:someone@example.com"}, "second.log",
                      {{"XDG_RUNTIME_DIR", (m_dir / "other runtime").string()}});
    EXPECT_EQ(second->WaitExit(kWaitMs), 1) << log("second.log");
    EXPECT_NE(log("second.log").find("使用中"), std::string::npos) << log("second.log");
    // The running copy goes on as it was and ends as usual.
    HandOffProbe("first.log");
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0) << log("first.log");
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
}

TEST_F(StartupProcess, AnOverLongMailtoIsRefusedWithAMessage) {
    auto first = runFirst();
    auto second = run({"mailto:" + std::string(40000, 'a') + "@example.com"}, "second.log");
    EXPECT_EQ(second->WaitExit(kWaitMs), 0);
    EXPECT_NE(log("second.log").find("longer than"), std::string::npos) << log("second.log");
    HandOffProbe("first.log");
    EXPECT_EQ(Count(log("first.log"), "hand-off to"), 1u) << "only the probe's link: " << log("first.log");
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0);
}

TEST_F(StartupProcess, AnUnusableDataFolderGivesAMessageNotAHang) {
    auto process = run({}, "bad.log", {{"VELMARQUIST_DATA", "/proc/velmarquist-cannot-exist"}});
    EXPECT_EQ(process->WaitExit(kWaitMs), 1);
    EXPECT_NE(log("bad.log").find("データフォルダに書き込めません"), std::string::npos) << log("bad.log");
}

TEST_F(StartupProcess, AnUnsafeRuntimeFolderStillStartsOneCopy) {
    fs::permissions(m_dir / "runtime", fs::perms::all, fs::perm_options::replace);
    auto first = runFirst();
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0) << log("first.log");
}
