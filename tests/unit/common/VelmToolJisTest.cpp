// velm-tool sjis2jis, jis2sjis and encode-body, run as a user would run them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/BodyEncoding.h"
#include "common/JisConvert.h"
#include "platform/Codepage.h"

// Passing environ to posix_spawn lets the child inherit the test's environment.
extern char** environ;

namespace {

// The exit code stays -1 unless the spawn, the wait and a normal exit all succeed.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Runs velm-tool with the arguments, `input` on its standard input.
ToolRun runTool(const std::vector<std::string>& args, const std::string& input) {
    auto folder = std::filesystem::temp_directory_path();
    // mkstemp below fills each XXXXXX to create a file with a unique name. Its descriptor is
    // closed at once because the child reopens the files by path.
    std::string in = (folder / "velm-jistool-in-XXXXXX").string();
    std::string out = (folder / "velm-jistool-out-XXXXXX").string();
    ::close(::mkstemp(in.data()));
    ::close(::mkstemp(out.data()));
    // The temporary stream is flushed and closed at the end of the statement, so the input is
    // complete before the spawn.
    std::ofstream(in, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
    // The file already exists from mkstemp, so no O_CREAT is needed; O_TRUNC empties it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {VELM_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings in all, so all must outlive posix_spawn; the list must end with
    // a null pointer.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ToolRun run;
    int status = 0;
    if (posix_spawn(&pid, VELM_TOOL, &actions, nullptr, argv.data(), environ) == 0 &&
        ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    // The output is read and both files are removed even when the run failed.
    std::ifstream result(out, std::ios::binary);
    run.output.assign(std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>());
    std::filesystem::remove(in);
    std::filesystem::remove(out);
    return run;
}

// Half-width katakana, the circled digit and the CRLF must survive sjis2jis followed by jis2sjis.
// Each tool result must equal the library call with the matching arguments, and --wrap 8 maps to
// wrapping at 8.
TEST(VelmToolJis, ConvertsStandardInput) {
    std::string cp932 = platform::Utf8ToCp932("件名のない本文ｶﾞｯｺｳ\nabc①\r\n");

    ToolRun jis = runTool({"sjis2jis"}, cp932);
    EXPECT_EQ(jis.exitCode, 0);
    EXPECT_EQ(jis.output, common::SjisToJis(cp932));
    ToolRun back = runTool({"jis2sjis"}, jis.output);
    EXPECT_EQ(back.exitCode, 0);
    EXPECT_EQ(back.output, cp932);

    ToolRun body = runTool({"encode-body"}, cp932);
    EXPECT_EQ(body.exitCode, 0);
    EXPECT_EQ(body.output, common::EncodeBodyToJis(cp932, false, 0, true));
    ToolRun wrapped = runTool({"encode-body", "--wrap", "8"}, cp932);
    EXPECT_EQ(wrapped.exitCode, 0);
    EXPECT_EQ(wrapped.output, common::EncodeBodyToJis(cp932, true, 8, true));
}

// Exit code 2 covers a zero, non-numeric or missing wrap width, and an extra argument.
TEST(VelmToolJis, RefusesBadArguments) {
    EXPECT_EQ(runTool({"encode-body", "--wrap", "0"}, "").exitCode, 2);
    EXPECT_EQ(runTool({"encode-body", "--wrap", "x"}, "").exitCode, 2);
    EXPECT_EQ(runTool({"encode-body", "--wrap"}, "").exitCode, 2);
    EXPECT_EQ(runTool({"sjis2jis", "extra"}, "").exitCode, 2);
}

} // namespace
