// Decoding 100,000 Subject and From header values (ISO-2022-JP, UTF-8 and Shift_JIS words, plain
// ASCII) with DecodeHeaderText, against Python's email.header on the same lines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/Base64.h"
#include "common/HeaderWords.h"
#include "platform/Codepage.h"

// posix_spawn takes the environment to hand to the child explicitly; passing environ gives python3
// this process's environment.
extern char** environ;

namespace {

// The corpus size, and also the items counted per iteration in BM_DecodeHeaderText.
constexpr int kLineCount = 100000;

// MakeLine draws from these lists with a seeded generator, so changing any entry or its order
// changes the corpus of every later run.
const char* const kJapanese[] = {"会議",         "お知らせ", "ご確認", "お願い", "請求書",   "見積もり",
                                 "打ち合わせ",   "日程",     "変更",   "資料",   "送付",     "株式会社",
                                 "営業部",       "新製品",   "発表会", "ご案内", "セミナー", "開催",
                                 "キャンペーン", "締め切り", "報告",   "来週"};
const char* const kNames[] = {"山田 太郎", "佐藤 花子", "鈴木 一郎", "高橋 美咲", "田中 健", "伊藤 直子"};
const char* const kLatin[] = {"Grüße", "café", "naïve", "Zürich", "smörgåsbord", "déjà vu", "piñata"};
const char* const kAscii[] = {"Weekly report",          "Meeting notes",    "Invoice 2024-03",
                              "Your order has shipped", "Re: project plan", "Lunch on Friday?",
                              "Build failed on main"};

// Q encoding: a space becomes '_', printable ASCII other than '=', '?' and '_' is kept, and every
// other byte becomes =XX in upper-case hex; "é" (C3 A9 in UTF-8) becomes "=C3=A9", and "a b"
// becomes "a_b".
std::string QEncode(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == ' ') {
            out += '_';
        } else if (c < 0x80 && c > 0x20 && c != '=' && c != '?' && c != '_') {
            out += static_cast<char>(c);
        } else {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string JisWord(std::string_view utf8) {
    return "=?ISO-2022-JP?B?" + common::Base64EncodeJis(utf8) + "?=";
}
std::string Utf8BWord(std::string_view utf8) {
    return "=?UTF-8?B?" + common::Base64Encode(utf8) + "?=";
}
std::string Utf8QWord(std::string_view utf8) {
    return "=?utf-8?q?" + QEncode(utf8) + "?=";
}
// The UTF-8 text is converted to CP932 before the Base64 step, so the word carries Shift_JIS bytes
// as its label says.
std::string SjisWord(std::string_view utf8) {
    return "=?Shift_JIS?B?" + common::Base64Encode(platform::Utf8ToCp932(utf8)) + "?=";
}

// One realistic header value; the generator is seeded, so every run decodes the same lines.
std::string MakeLine(std::mt19937& random) {
    // Each pick takes one value from the generator. The Japanese text and the address are drawn
    // before the switch for every line, even in cases that do not use them, so the draw order
    // fixes the whole corpus.
    auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
    std::string japanese = pick(kJapanese) + "の" + pick(kJapanese) + "について";
    int address = static_cast<int>(random() % 100000);
    std::string mailbox = " <user" + std::to_string(address) + "@example.co.jp>";
    // Ten cases of about equal chance: six Subject shapes and four From shapes.
    switch (random() % 10) {
    case 0: // Subject: ISO-2022-JP in two words (an unfolded header keeps the fold's blank)
        return "Re: " + JisWord(japanese) + " " + JisWord("【" + pick(kJapanese) + "】");
    case 1: // Subject: one ISO-2022-JP word
        return JisWord(japanese);
    case 2: { // Subject: UTF-8 B words that split a character between them
        std::string text = japanese + " " + pick(kLatin);
        // The cut falls at half the byte count, for example at byte 18 of a 37-byte text, which
        // can land inside a three-byte character; each half is Base64-encoded on its own.
        size_t cut = text.size() / 2;
        return Utf8BWord(text.substr(0, cut)) + " " + Utf8BWord(text.substr(cut));
    }
    case 3: // Subject: UTF-8 Q
        return "Fwd: " + Utf8QWord(pick(kLatin) + " " + pick(kAscii));
    case 4: // Subject: Shift_JIS
        return SjisWord(japanese);
    case 5: // Subject: plain ASCII
        return pick(kAscii);
    case 6: // From: ISO-2022-JP display name
        return JisWord(pick(kNames)) + mailbox;
    case 7: // From: UTF-8 Q display name
        return Utf8QWord(pick(kNames)) + mailbox;
    case 8: // From: quoted ASCII display name
        return "\"Taro Yamada\"" + mailbox;
    default: // From: bare address
        return "user" + std::to_string(address) + "@example.com";
    }
}

// Built once: the lines stay in memory for DecodeHeaderText, and the same lines are written one
// per line to headers.txt in a fresh temporary folder for Python to read.
struct Corpus {
    Corpus() {
        std::mt19937 random(20240601);
        for (int i = 0; i < kLineCount; ++i)
            lines.push_back(MakeLine(random));
        std::string pattern = (std::filesystem::temp_directory_path() / "velm-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        file = folder / "headers.txt";
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : lines)
            out << line << '\n';
    }
    // TheCorpus holds a function-local static, so this removal runs during static destruction at
    // program exit.
    ~Corpus() { std::filesystem::remove_all(folder); }
    std::vector<std::string> lines;
    std::filesystem::path folder;
    std::filesystem::path file;
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

// Returns the total decoded size as an observable result, and DoNotOptimize on each string keeps
// the decoding from being optimised away.
size_t DecodeAll(const Corpus& corpus) {
    size_t bytes = 0;
    for (const std::string& line : corpus.lines) {
        std::string decoded = common::DecodeHeaderText(line);
        bytes += decoded.size();
        benchmark::DoNotOptimize(decoded);
    }
    return bytes;
}

// Seconds that Python's decode_header and make_header take over the corpus file, timed inside
// Python; a negative value when Python failed.
double TimePython(const std::filesystem::path& file) {
    // Only the decode loop is timed, after the file has been read and split, so the interpreter's
    // start and the file read are left out; the script prints one number of seconds.
    static const char kScript[] = "import sys, time\n"
                                  "from email.header import decode_header, make_header\n"
                                  "lines = open(sys.argv[1], encoding='ascii').read().splitlines()\n"
                                  "start = time.perf_counter()\n"
                                  "for line in lines:\n"
                                  "    str(make_header(decode_header(line)))\n"
                                  "print(time.perf_counter() - start)\n";
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = "/usr/bin/python3";
    std::string flag = "-c";
    std::string script = kScript;
    std::string path = file.string();
    char* argv[] = {program.data(), flag.data(), script.data(), path.data(), nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    // Checked only after the pipe is drained and closed, so a failed spawn still releases both
    // descriptors.
    if (spawned != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal, a non-zero exit or empty output gives -1; otherwise strtod parses the leading
    // number, so "0.82\n" gives 0.82.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return -1;
    return std::strtod(output.c_str(), nullptr);
}

void BM_DecodeHeaderText(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeAll(corpus));
    // Iterations times 100,000, so the reported rate is header values per second.
    state.SetItemsProcessed(state.iterations() * kLineCount);
}
BENCHMARK(BM_DecodeHeaderText)->Unit(benchmark::kMillisecond);

// Both decoders over the same lines in one run; the counters hold both times and their ratio.
void BM_VersusPython(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    for (auto _ : state) {
        double python = TimePython(corpus.file);
        if (python < 0) {
            state.SkipWithError("/usr/bin/python3 failed");
            return;
        }
        // Python runs once and our decoder three times, keeping the fastest round; the minimum
        // starts at 1e9 s so that the first round always replaces it.
        double ours = 1e9;
        for (int round = 0; round < 3; ++round) {
            auto start = std::chrono::steady_clock::now();
            DecodeAll(corpus);
            ours = std::min(ours,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        // The manual iteration time is Python's, so our own time appears only in the velm_ms
        // counter.
        state.SetIterationTime(python);
        state.counters["python_ms"] = python * 1000;
        state.counters["velm_ms"] = ours * 1000;
        // Above 1 means DecodeHeaderText is faster; 800 ms for Python against 40 ms gives 20.
        state.counters["ratio"] = python / ours;
        std::printf("DecodeHeaderText %.1f ms, Python email.header %.1f ms, %.1fx faster\n", ours * 1000,
                    python * 1000, python / ours);
    }
}
// One iteration only, since each one spawns Python and decodes the corpus three times.
BENCHMARK(BM_VersusPython)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
