// The program on the desktop, as a user's desktop starts it: velm-tool writes the "mailto:"
// handler and the launchers for a program in a folder named "USB DRIVE/東京 100%" in temporary
// XDG folders; xdg-open hands a link to the running copy or starts one, and every launcher
// starts the program.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <fstream>

#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::Eventually;
using testsupport::Process;
using testsupport::ReadFile;
using testsupport::RunProcess;

namespace {

constexpr int kWaitMs = testsupport::kHangTimeoutMs;
constexpr const char* kLink =
    "mailto:a@example.org?subject=%E4%BB%B6&body=x&attach=secret.txt&bcc=b@example.org";
constexpr const char* kOpenedLine =
    "compose window opened: kind 4 to \"a@example.org\" cc \"\" bcc \"\" subject "
    "\"件\" attachments \"\" body \"x";

class DesktopEntriesProcess : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool :
             {"/usr/bin/desktop-file-validate", "/usr/bin/xdg-mime", "/usr/bin/xdg-open", "/usr/bin/gio"}) {
            if (!fs::exists(tool)) {
                ASSERT_FALSE(testsupport::RunByCi()) << "missing " << tool;
                GTEST_SKIP() << "missing " << tool;
            }
        }
        fs::create_directories(m_dir / "runtime");
        fs::permissions(m_dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directories(m_dir / "home/Desktop");
        fs::create_directories(data());
        fs::create_directories(program().parent_path());
        fs::create_symlink(VELM_PROGRAM, program());
    }

    void TearDown() override {
        for (pid_t pid : Copies())
            ::kill(pid, SIGKILL);
    }

    fs::path program() const { return m_dir / "drive/USB DRIVE/東京 100%/velmarquist"; }
    fs::path data() const { return m_dir / "data"; }

    std::map<std::string, std::string> environment() const {
        std::map<std::string, std::string> env = testsupport::PrivateXdgSystemFolders(m_dir / "home");
        env.merge(std::map<std::string, std::string>{
            {"HOME", (m_dir / "home").string()},
            {"XDG_DATA_HOME", (m_dir / "home/data").string()},
            {"XDG_CONFIG_HOME", (m_dir / "home/config").string()},
            // xdg-open hands links to gio on this desktop; its plain mode splits Exec at blanks.
            {"XDG_CURRENT_DESKTOP", "GNOME"},
            {"XDG_RUNTIME_DIR", (m_dir / "runtime").string()},
            {"VELMARQUIST_DATA", data().string()},
            {"QT_QPA_PLATFORM", "offscreen"},
            {"QT_LOGGING_RULES", "velmarquist.*.info=true"}});
        return env;
    }

    testsupport::ProcessRun Tool(std::vector<std::string> args) {
        args.insert(args.begin(), VELM_TOOL);
        return RunProcess(args, {.env = environment()});
    }

    // Runs a program whose output (and that of every copy it starts) goes to `log`.
    std::unique_ptr<Process> Start(const std::vector<std::string>& args, const std::string& log) {
        auto process = std::make_unique<Process>(
            args, testsupport::ProcessOptions{.env = environment(), .output = m_dir / log});
        EXPECT_TRUE(process->started());
        return process;
    }

    // The copies of the program that run on this test's data folder, whoever started them.
    std::vector<pid_t> Copies() const {
        const std::string mark = "VELMARQUIST_DATA=" + data().string();
        const fs::path program = fs::canonical(VELM_PROGRAM);
        std::vector<pid_t> pids;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const std::string name = entry.path().filename().string();
            // The browser engine's helpers share the environment: only the program counts.
            if (name.find_first_not_of("0123456789") != std::string::npos ||
                fs::read_symlink(entry.path() / "exe", ec) != program)
                continue;
            std::ifstream in(entry.path() / "environ", std::ios::binary);
            std::string item;
            while (std::getline(in, item, '\0')) {
                if (item == mark) {
                    pids.push_back(static_cast<pid_t>(std::stoi(name)));
                    break;
                }
            }
        }
        return pids;
    }

    // Waits for one copy to run with its start done, ends it as the desktop does and waits until
    // it is gone.
    void EndTheCopy(const std::string& what) {
        ASSERT_TRUE(
            Eventually([&] { return Copies().size() == 1 && fs::exists(data() / "EndConfirm"); }, kWaitMs))
            << what << " started no copy";
        ::kill(Copies().front(), SIGTERM);
        EXPECT_TRUE(Eventually([&] { return Copies().empty(); }, kWaitMs)) << what;
        EXPECT_FALSE(fs::exists(data() / "EndConfirm")) << what << " ended in order";
    }

    std::string log(const std::string& name) const { return ReadFile(m_dir / name); }

    testsupport::TempDir m_dir;
};

} // namespace

TEST_F(DesktopEntriesProcess, ALinkReachesTheRunningCopyOrStartsOne) {
    const testsupport::ProcessRun registered =
        Tool({"mailto-register", "--program", program().string(), data().string()});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    const fs::path entry = m_dir / "home/data/applications/velmarquist-mailto.desktop";
    EXPECT_EQ(registered.out, "written\t" + entry.string() + "\n");
    const testsupport::ProcessRun valid = RunProcess({"/usr/bin/desktop-file-validate", entry.string()});
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    EXPECT_EQ(RunProcess({"/usr/bin/xdg-mime", "query", "default", "x-scheme-handler/mailto"},
                         {.env = environment()})
                  .out,
              "velmarquist-mailto.desktop\n");

    // With a copy running: one compose window there, with To, Subject and body, no Bcc, no file.
    auto first = Start({VELM_PROGRAM}, "first.log");
    ASSERT_TRUE(Eventually([&] { return fs::exists(data() / "EndConfirm"); }, kWaitMs)) << log("first.log");
    auto open = Start({"/usr/bin/xdg-open", kLink}, "open.log");
    EXPECT_EQ(open->WaitExit(kWaitMs), 0) << log("open.log");
    EXPECT_TRUE(Eventually([&] { return log("first.log").find(kOpenedLine) != std::string::npos; }, kWaitMs))
        << log("first.log") << log("open.log");
    EXPECT_TRUE(Eventually([&] { return Copies().size() == 1; }, kWaitMs))
        << "the second copy handed off and ended";
    first->Signal(SIGTERM);
    EXPECT_EQ(first->WaitExit(kWaitMs), 0);
    EXPECT_EQ(log("first.log").find("compose window opened", log("first.log").find(kOpenedLine) + 1),
              std::string::npos)
        << "one window";

    // With none running, the link starts a copy that opens the mail.
    auto alone = Start({"/usr/bin/xdg-open", kLink}, "alone.log");
    EXPECT_EQ(alone->WaitExit(kWaitMs), 0) << log("alone.log");
    EXPECT_TRUE(Eventually([&] { return log("alone.log").find(kOpenedLine) != std::string::npos; }, kWaitMs))
        << log("alone.log");
    EndTheCopy("the link");
}

TEST_F(DesktopEntriesProcess, EachLauncherStartsTheProgram) {
    for (const char* place : {"desktop", "applications", "autostart"}) {
        const testsupport::ProcessRun written = Tool({"launcher", "--program", program().string(), place});
        ASSERT_EQ(written.exitCode, 0) << place << written.err;
        const std::string file =
            written.out.substr(written.out.find('\t') + 1, written.out.size() - written.out.find('\t') - 2);
        const testsupport::ProcessRun valid = RunProcess({"/usr/bin/desktop-file-validate", file});
        EXPECT_EQ(valid.exitCode, 0) << place << valid.out << valid.err;
        EXPECT_EQ(RunProcess({"/usr/bin/gio", "launch", file}, {.env = environment()}).exitCode, 0) << place;
        EndTheCopy(place);
    }
    const testsupport::ProcessRun root =
        Tool({"launcher", "--program", program().string(), "--root", (m_dir / "drive").string(), "root"});
    ASSERT_EQ(root.exitCode, 0) << root.err;
    auto shell = Start({"/bin/sh", (m_dir / "drive/velmarquist へのショートカット.sh").string()}, "root.log");
    EndTheCopy("the root launcher");
    EXPECT_EQ(shell->WaitExit(kWaitMs), 0) << log("root.log");
}
