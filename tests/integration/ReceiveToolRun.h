#pragma once
// Helpers of the receive integration tests: a data folder's accounts, velm-tool receive as a child
// process (its own standard input, output files, environment and a SIGKILL), the mails that a
// server holds and the mails a receive folder stored.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/Base64.h"
#include "platform/Codepage.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace testsupport {

// One account of the settings file, as the settings dialog would store it.
struct ToolAccount {
    std::string name; // "SrvIdent": also the receive folder's name
    std::string server = "127.0.0.1";
    int port = 0;
    std::string user;
    std::string password; // stored as typed by hand; empty: none
    int flags = 0x1;      // "SrvFlag": 0x1 receive, 0x2 delete after receiving, 0x8 keep days
    int deleteDays = 0;   // "SvrDelDay"
};

// Writes "IniFile.txt" of `data` with the accounts in slots 0, 1 ...
inline void WriteAccounts(const std::filesystem::path& data, const std::vector<ToolAccount>& accounts) {
    std::string ini;
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        const ToolAccount& a = accounts[i];
        char slot[24];
        std::snprintf(slot, sizeof slot, "%02zu", i);
        ini += std::string("SrvIdent") + slot + "=" + a.name + "\r\n";
        ini += std::string("SvrPopName") + slot + "=" + a.server + "\r\n";
        ini += std::string("SvrPopAcc") + slot + "=" + a.user + "\r\n";
        ini += std::string("SvrPopPort") + slot + "=" + std::to_string(a.port) + "\r\n";
        ini += std::string("SrvFlag") + slot + "=" + std::to_string(a.flags) + "\r\n";
        ini += std::string("SvrDelDay") + slot + "=" + std::to_string(a.deleteDays) + "\r\n";
        if (!a.password.empty())
            ini += std::string("SvrPopPass") + slot + "=" + a.password + "\r\n";
    }
    WriteFile(data / "IniFile.txt", platform::Utf8ToCp932(ini));
}

// velm-tool receive as a child process: standard input from a file, standard output and error
// into files of `work`.
class ReceiveToolProcess {
public:
    ReceiveToolProcess(const std::filesystem::path& work, const std::vector<std::string>& options,
                       const std::filesystem::path& data, const std::map<std::string, std::string>& env,
                       const std::string& input = "")
        : m_work(work) {
        WriteFile(work / "stdin", input);
        std::vector<std::string> arguments = {VELM_TOOL, "receive"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(data.string());
        std::vector<std::string> environment = MergedEnvironment(env);
        std::vector<char*> argv = PointerArray(arguments), envp = PointerArray(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, (work / "stdin").c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, (work / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, (work / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&m_pid, arguments[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        m_started = std::chrono::steady_clock::now();
    }
    ~ReceiveToolProcess() {
        if (m_pid > 0 && !m_status) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ReceiveToolProcess(const ReceiveToolProcess&) = delete;
    ReceiveToolProcess& operator=(const ReceiveToolProcess&) = delete;

    bool started() const { return m_pid > 0; }
    void Kill() {
        if (m_pid > 0 && !m_status)
            ::kill(m_pid, SIGKILL);
    }
    // The exit code, -signal when killed; nothing while it still runs after `timeoutMs`.
    std::optional<int> Wait(int timeoutMs) {
        if (!m_status && m_pid > 0) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
            while (true) {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
                    m_ended = std::chrono::steady_clock::now();
                    break;
                }
                if (std::chrono::steady_clock::now() > deadline)
                    return std::nullopt;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return m_status;
    }
    // Seconds from the start to the exit.
    double seconds() const { return std::chrono::duration<double>(m_ended - m_started).count(); }
    std::string out() const { return ReadFile(m_work / "stdout"); }
    std::string err() const { return ReadFile(m_work / "stderr"); }

private:
    std::filesystem::path m_work;
    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::chrono::steady_clock::time_point m_started, m_ended;
};

// What a finished velm-tool receive came to.
struct ToolRun {
    int exitCode = -1; // -1 also when it did not end within the wait
    std::string out;
    std::string err;
    double seconds = 0;
};

// Runs velm-tool receive to its end (at most two minutes).
inline ToolRun RunReceiveTool(const std::filesystem::path& work, const std::vector<std::string>& options,
                              const std::filesystem::path& data,
                              const std::map<std::string, std::string>& env = {},
                              const std::string& input = "") {
    ReceiveToolProcess process(work, options, data, env, input);
    ToolRun run;
    const std::optional<int> status = process.Wait(120000);
    run.exitCode = status.value_or(-1);
    run.out = process.out();
    run.err = process.err();
    run.seconds = process.seconds();
    return run;
}

// The text with every line ending CR LF, a last line included.
inline std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 40 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (!out.ends_with("\r\n"))
        out += "\r\n";
    return out;
}

// A mail of at least `bytes` bytes with a Japanese UTF-8 subject and a base64 attachment of
// random bytes from `seed`; some lines begin with "." to exercise the dot-stuffing.
inline std::string LargeMail(std::size_t bytes, unsigned seed, const std::string& tag) {
    std::mt19937 random(seed);
    std::string data(bytes * 3 / 4, '\0');
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const uint32_t word = random();
        std::memcpy(data.data() + i, &word, std::min<std::size_t>(4, data.size() - i));
    }
    const std::string encoded = common::Base64Encode(data);
    std::string mail = "From: =?UTF-8?B?" + common::Base64Encode("大きな送り主") +
                       "?= <big@example.jp>\r\nTo: u1@example.jp\r\nSubject: =?UTF-8?B?" +
                       common::Base64Encode("大きな添付ファイル " + tag) + "?=\r\nMessage-ID: <" + tag +
                       "@example.jp>\r\nMIME-Version: 1.0\r\n"
                       "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\n"
                       "Content-Type: text/plain; charset=UTF-8\r\n\r\n.a line with a dot\r\n..\r\n.\r\n"
                       "--b1\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
                       "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
                       "Content-Transfer-Encoding: base64\r\n\r\n";
    for (std::size_t i = 0; i < encoded.size(); i += 76) {
        // Every 1000th line begins with a dot, as a server must stuff it.
        if ((i / 76) % 1000 == 999)
            mail += '.';
        mail.append(encoded, i, 76);
        mail += "\r\n";
    }
    return mail + "--b1--\r\n";
}

// A small plain mail.
inline std::string SmallMail(const std::string& tag, std::size_t bodyLines = 3) {
    std::string mail = "From: a@example.jp\r\nTo: u1@example.jp\r\nSubject: " + tag + "\r\nMessage-ID: <" +
                       tag + "@example.jp>\r\n\r\n";
    for (std::size_t i = 0; i < bodyLines; ++i)
        mail += "line " + std::to_string(i) + " of " + tag + "\r\n";
    return mail;
}

// A file's bytes, read in one piece (large mails are read often).
inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The stored mails of a folder by file name, each without its first line (the "Received:" line
// the receive put before the mail); hidden and temporary files are left out.
inline std::map<std::string, std::string> StoredMails(const std::filesystem::path& folder) {
    std::map<std::string, std::string> mails;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name.starts_with(".") || !name.ends_with(".eml"))
            continue;
        const std::string text = ReadWhole(entry.path());
        const std::size_t lineEnd = text.find("\r\n");
        mails[name] = text.starts_with("Received: ") && lineEnd != std::string::npos
                          ? text.substr(lineEnd + 2)
                          : "(no Received line) " + text;
    }
    return mails;
}

// The files under `root` whose names begin with `prefix`, at any depth.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& root,
                                                  std::string_view prefix) {
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().filename().string().starts_with(prefix))
            found.push_back(it->path().string());
    }
    return found;
}

} // namespace testsupport
