#pragma once
// The one way tests run other programs: an argument vector (never a shell), environment values
// added or replaced, standard input from a file or a text, standard output and error into files
// or kept as text, the exit code awaited with a time-out, and a kill when the object goes.

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/TempDir.h"
#include "support/Waits.h"

extern char** environ;

namespace testsupport {

// Polls `done` every 5 ms until it holds or `timeoutMs` passed; answers whether it held. The
// time-out only bounds a hang.
template <typename Predicate> bool Eventually(Predicate done, int timeoutMs = kHangTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The current environment with `overrides` replacing or adding entries.
inline std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (!overrides.count(entry.substr(0, entry.find('='))))
            environment.push_back(entry);
    }
    for (const auto& [key, value] : overrides)
        environment.push_back(key + "=" + value);
    return environment;
}

// How a child is started. Files given for output are made anew; an empty path means /dev/null,
// except that standard error goes with standard output when only `output` is named.
struct ProcessOptions {
    std::map<std::string, std::string> env{}; // added to or replacing this program's environment
    std::filesystem::path input{};
    std::filesystem::path output{};
    std::filesystem::path errors{};
    std::filesystem::path workingDir{}; // empty: this program's own
};

// A child process, killed (SIGKILL) and reaped when the object goes while it still runs.
class Process {
public:
    explicit Process(std::vector<std::string> args, const ProcessOptions& options = {}) {
        if (args.empty())
            return;
        std::vector<std::string> environment = MergedEnvironment(options.env);
        std::vector<char*> argv = PointerArray(args), envp = PointerArray(environment);
        const std::string output = options.output.empty() ? "/dev/null" : options.output.string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(
            &actions, STDIN_FILENO, options.input.empty() ? "/dev/null" : options.input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!options.errors.empty())
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        else if (!options.output.empty())
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        else
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (!options.workingDir.empty())
            posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());
        m_started = std::chrono::steady_clock::now();
        if (posix_spawn(&m_pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

    // A process that never started has no pid: kill(-1) would signal every process we own.
    void Signal(int signal) {
        if (m_pid > 0 && !m_status)
            ::kill(m_pid, signal);
    }
    void Kill() { Signal(SIGKILL); }

    // The exit code, -signal when a signal ended it; nothing while it still runs after
    // `timeoutMs` (or when it never started).
    std::optional<int> WaitExit(int timeoutMs) {
        if (m_pid <= 0 || m_status)
            return m_status;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = std::chrono::steady_clock::now();
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                return m_status;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool Running() { return started() && !WaitExit(0).has_value(); }

    // Seconds from the start to the end that WaitExit saw.
    double seconds() const { return std::chrono::duration<double>(m_ended - m_started).count(); }

private:
    // A null-terminated array of pointers into `items`, as spawn takes them.
    static std::vector<char*> PointerArray(std::vector<std::string>& items) {
        std::vector<char*> pointers;
        for (std::string& item : items)
            pointers.push_back(item.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::chrono::steady_clock::time_point m_started, m_ended;
};

// What a program run to its end came to.
struct ProcessRun {
    static constexpr int kNoExit = -1000; // did not start, or still ran at its time-out
    int exitCode = kNoExit;               // -signal when a signal ended it
    std::string out;
    std::string err;
    double seconds = 0;
};

struct RunOptions {
    std::map<std::string, std::string> env{}; // added to or replacing this program's environment
    std::string input{};                      // standard input
    std::filesystem::path workingDir{};       // empty: this program's own
    int timeoutMs = 600000;                   // killed when it runs longer
};

// Runs `args` to its end and answers its exit code and output.
inline ProcessRun RunProcess(const std::vector<std::string>& args, const RunOptions& options = {}) {
    TempDir files;
    WriteFile(files / "stdin", options.input);
    ProcessRun run;
    {
        Process process(args, {.env = options.env,
                               .input = files / "stdin",
                               .output = files / "stdout",
                               .errors = files / "stderr",
                               .workingDir = options.workingDir});
        if (!process.started()) {
            run.err = "cannot start " + (args.empty() ? std::string("nothing") : args[0]);
            return run;
        }
        run.exitCode = process.WaitExit(options.timeoutMs).value_or(ProcessRun::kNoExit);
        run.seconds = process.seconds();
    }
    run.out = ReadFile(files / "stdout");
    run.err = ReadFile(files / "stderr");
    if (run.exitCode == ProcessRun::kNoExit)
        run.err += "\n(" + args[0] + " still ran after " + std::to_string(options.timeoutMs) + " ms: killed)";
    return run;
}

// The lines of a text, each without its line end.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Waits until `file`, which `process` writes, holds a match of `pattern`, and answers the match's
// first group; nothing when the process ended first or `timeoutMs` passed. Servers that pick
// their own port say it this way.
inline std::optional<std::string> WaitForOutput(Process& process, const std::filesystem::path& file,
                                                const std::regex& pattern, int timeoutMs = kHangTimeoutMs) {
    std::optional<std::string> found;
    Eventually(
        [&] {
            std::smatch match;
            const std::string text = ReadFile(file);
            if (std::regex_search(text, match, pattern))
                found = match[1].str();
            return found || !process.Running();
        },
        timeoutMs);
    return found;
}

} // namespace testsupport
