// S/MIME against the openssl command, each timed on the same mails in one run with the ratio
// printed: checking 1,000 signed mails in one process (one key and anchor store for the run)
// against `openssl cms -verify` run once per mail (goal: at least 5x faster); velm-tool smime on
// one 50 MB signed mail against one `openssl cms -verify` (goal: within 1.2x); velm-tool smime
// on a 20 MB encrypted mail against `openssl cms -decrypt` (goal: within 1.2x). The mails and
// certificates are made once with the openssl command (tests/support/make-smime-mails.sh) in
// the temp folder. Time a release build: the sanitizers slow our side only.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/AtomicFile.h"
#include "parser/SmimeUnwrap.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMails = 1000;
constexpr const char* kOpenssl = "/usr/bin/openssl";

fs::path BenchFolder() {
    return fs::temp_directory_path() / "velm-smime-bench";
}

bool Shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Stores a mail as a receive does: every bare LF made CR LF.
bool StoreWithCrlf(const fs::path& from, const fs::path& to) {
    const std::optional<std::string> bytes = common::ReadFileBytes(from);
    if (!bytes)
        return false;
    std::string out;
    out.reserve(bytes->size() + bytes->size() / 32);
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        const char c = (*bytes)[i];
        if (c == '\n' && (i == 0 || (*bytes)[i - 1] != '\r'))
            out += '\r';
        out += c;
    }
    std::ofstream file(to, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file.flush());
}

// A text entity of `size` bytes or more of plain lines.
bool WriteTextEntity(const fs::path& path, std::size_t size) {
    const std::string line = "0123456789 the quick brown fox jumps over the lazy dog 0123456789\r\n";
    std::string text = "Content-Type: text/plain\r\n\r\n";
    text.reserve(size + line.size());
    while (text.size() < size)
        text += line;
    std::ofstream file(path, std::ios::binary);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(file.flush());
}

// The certificates, 1,000 small signed mails, one of 50 MB and one encrypted one of 20 MB; once.
// Only the signing and encrypting run the openssl command; the rest is done here, since a
// script interpreter started per mail would take most of the time.
bool MakeMails(const fs::path& root) {
    if (fs::exists(root / "done"))
        return true;
    fs::remove_all(root);
    fs::create_directories(root / "many");
    // Built step by step: gcc 12 warns wrongly on a long chain of + here.
    std::string dir = "'";
    dir += root.string();
    dir += "'";
    if (!Shell(std::string("/bin/sh '") + VELM_MAKE_SMIME_MAILS + "' " + dir + " > /dev/null"))
        return false;
    const std::string sign = "openssl cms -sign -signer alice.pem -inkey alice.key -from alice@example.com "
                             "-to bob@example.com -subject Bench";
    const std::string many = "cd " + dir + " && for i in $(seq 1 " + std::to_string(kMails) +
                             "); do printf 'Content-Type: text/plain\\r\\n\\r\\nMail %s, a few lines of "
                             "text.\\r\\n' $i > c.txt; " +
                             sign + " -in c.txt -out many/$i.lf || exit 1; done";
    if (!Shell(many))
        return false;
    for (int i = 1; i <= kMails; ++i) {
        const fs::path lf = root / "many" / (std::to_string(i) + ".lf");
        if (!StoreWithCrlf(lf, root / "many" / (std::to_string(i) + ".eml")))
            return false;
        fs::remove(lf);
    }
    if (!WriteTextEntity(root / "big.txt", 50 * 1024 * 1024) ||
        !WriteTextEntity(root / "big20.txt", 20 * 1024 * 1024))
        return false;
    const std::string big = "cd " + dir + " && " + sign + " -binary -in big.txt -out big-signed.lf && " +
                            "openssl cms -encrypt -aes256 -binary -in big20.txt -from alice@example.com "
                            "-to bob@example.com -subject Bench -out big-encrypted.lf bob.pem";
    if (!Shell(big) || !StoreWithCrlf(root / "big-signed.lf", root / "big-signed.eml") ||
        !StoreWithCrlf(root / "big-encrypted.lf", root / "big-encrypted.eml"))
        return false;
    std::ofstream(root / "password.txt") << "secret\n";
    std::ofstream(root / "done") << "";
    return true;
}

// Runs a program to its end, standard input from a file (or /dev/null), its output dropped.
int Run(const std::vector<std::string>& args, const std::string& input = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_Verify1000Mails(benchmark::State& state) {
    const fs::path root = BenchFolder();
    if (!MakeMails(root)) {
        state.SkipWithError("cannot make the mails");
        return;
    }
    double oursMs = 0, opensslMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        platform::CertStore store(root / "data/Certs");
        for (int i = 1; i <= kMails; ++i) {
            const std::optional<std::string> mail =
                common::ReadFileBytes(root / "many" / (std::to_string(i) + ".eml"));
            if (!mail || parser::UnwrapSmime(*mail, store).verdict != parser::SmimeVerdict::kValid) {
                state.SkipWithError("a mail did not check as valid");
                return;
            }
        }
        oursMs += Milliseconds(Clock::now() - start);
        start = Clock::now();
        for (int i = 1; i <= kMails; ++i)
            if (Run({kOpenssl, "cms", "-verify", "-in",
                     (root / "many" / (std::to_string(i) + ".eml")).string(), "-CAfile",
                     (root / "ca.pem").string(), "-out", "/dev/null"}) != 0) {
                state.SkipWithError("openssl did not verify a mail");
                return;
            }
        opensslMs += Milliseconds(Clock::now() - start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / runs;
    state.counters["openssl_ms"] = opensslMs / runs;
    state.counters["openssl/ours"] = opensslMs / oursMs;
}

// One whole run of velm-tool against one of openssl on the same large mail.
void CompareLarge(benchmark::State& state, const char* mail, std::vector<std::string> opensslArgs) {
    const fs::path root = BenchFolder();
    if (!MakeMails(root)) {
        state.SkipWithError("cannot make the mails");
        return;
    }
    const std::string out = (root / "out.bin").string();
    double oursMs = 0, opensslMs = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (Run({VELM_TOOL, "smime", (root / "data").string(), (root / mail).string(), "--out", out},
                (root / "password.txt").string()) != 0) {
            state.SkipWithError("velm-tool smime failed");
            return;
        }
        oursMs += Milliseconds(Clock::now() - start);
        start = Clock::now();
        if (Run(opensslArgs) != 0) {
            state.SkipWithError("openssl failed");
            return;
        }
        opensslMs += Milliseconds(Clock::now() - start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursMs / runs;
    state.counters["openssl_ms"] = opensslMs / runs;
    state.counters["ours/openssl"] = oursMs / opensslMs;
}

void BM_Verify50MegabyteMail(benchmark::State& state) {
    const fs::path root = BenchFolder();
    CompareLarge(state, "big-signed.eml",
                 {kOpenssl, "cms", "-verify", "-in", (root / "big-signed.eml").string(), "-CAfile",
                  (root / "ca.pem").string(), "-out", (root / "peer.bin").string()});
}

void BM_Decrypt20MegabyteMail(benchmark::State& state) {
    const fs::path root = BenchFolder();
    CompareLarge(state, "big-encrypted.eml",
                 {kOpenssl, "cms", "-decrypt", "-in", (root / "big-encrypted.eml").string(), "-recip",
                  (root / "bob.pem").string(), "-inkey", (root / "bob.key").string(), "-out",
                  (root / "peer.bin").string()});
}

BENCHMARK(BM_Verify1000Mails)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Verify50MegabyteMail)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Decrypt20MegabyteMail)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
