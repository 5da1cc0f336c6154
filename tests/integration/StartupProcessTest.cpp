// The program as a user starts it: one copy per session, hand-off of a "mailto:" text, the
// orderly end on SIGTERM and a clean next start after a crash.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::Eventually;
using testsupport::Process;
using testsupport::ReadFile;
using testsupport::TempDir;

namespace {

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
                {"QT_QPA_PLATFORM", "offscreen"}};
    }

    std::unique_ptr<Process> run(const std::vector<std::string>& arguments, const std::string& log,
                                 std::map<std::string, std::string> env = {}) {
        std::vector<std::string> args = {VELM_PROGRAM};
        args.insert(args.end(), arguments.begin(), arguments.end());
        auto merged = environment();
        for (auto& [key, value] : env)
            merged[key] = value;
        auto process = std::make_unique<Process>(args, merged, m_dir / log);
        EXPECT_TRUE(process->started());
        return process;
    }

    // Starts the first copy and waits until its run is up (the marker is written during start).
    std::unique_ptr<Process> runFirst() {
        auto first = run({}, "first.log");
        EXPECT_TRUE(Eventually([&] { return fs::exists(data() / "EndConfirm"); }, 10000)) << log("first.log");
        return first;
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
    EXPECT_EQ(first->WaitExit(5000), 0) << log("first.log");
    EXPECT_TRUE(fs::exists(data() / "IniFile.txt"));
    EXPECT_TRUE(fs::exists(data() / "IniFilev.txt"));
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
}

TEST_F(StartupProcess, AKilledCopyLeavesTheMarkerAndTheNextStartRunsAtOnce) {
    auto first = runFirst();
    first->Signal(SIGKILL);
    EXPECT_EQ(first->WaitExit(5000), -SIGKILL);
    EXPECT_TRUE(fs::exists(data() / "EndConfirm"));

    // The lock died with the copy: the next start is a first copy again, not a hand-off.
    auto next = run({}, "next.log");
    EXPECT_FALSE(next->WaitExit(1500).has_value()) << "the next start must run, not hand over and end";
    next->Signal(SIGTERM);
    EXPECT_EQ(next->WaitExit(5000), 0) << log("next.log");
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
}

TEST_F(StartupProcess, ASecondStartHandsItsMailtoToTheRunningCopy) {
    auto first = runFirst();
    auto second = run({"\"mailto:someone@example.com\""}, "second.log");
    EXPECT_EQ(second->WaitExit(2000), 0) << log("second.log");
    EXPECT_TRUE(Eventually([&] { return log("first.log").find("to \"someone@example.com\"") != std::string::npos; }))
        << log("first.log");

    auto third = run({}, "third.log");
    EXPECT_EQ(third->WaitExit(2000), 0) << log("third.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string firstLog = log("first.log");
    size_t compose = firstLog.find("compose window");
    EXPECT_EQ(firstLog.find("compose window", compose + 1), std::string::npos)
        << "a start without a mailto only raises the running copy";

    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(5000), 0);
}

TEST_F(StartupProcess, AnOverLongMailtoIsRefusedWithAMessage) {
    auto first = runFirst();
    auto second = run({"mailto:" + std::string(40000, 'a') + "@example.com"}, "second.log");
    EXPECT_EQ(second->WaitExit(2000), 0);
    EXPECT_NE(log("second.log").find("longer than"), std::string::npos) << log("second.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(log("first.log").find("compose window"), std::string::npos);
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(5000), 0);
}

TEST_F(StartupProcess, AnUnusableDataFolderGivesAMessageNotAHang) {
    auto process = run({}, "bad.log", {{"VELMARQUIST_DATA", "/proc/velmarquist-cannot-exist"}});
    EXPECT_EQ(process->WaitExit(5000), 1);
    EXPECT_NE(log("bad.log").find("データフォルダに書き込めません"), std::string::npos) << log("bad.log");
}

TEST_F(StartupProcess, AnUnsafeRuntimeFolderStillStartsOneCopy) {
    fs::permissions(m_dir / "runtime", fs::perms::all, fs::perm_options::replace);
    auto first = runFirst();
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(5000), 0) << log("first.log");
}
