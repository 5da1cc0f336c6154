// The mail parser over 5,000 varied mails (scripts/make-bench-mails.py): the full parse that writes
// the text and the attachment files (mode 0x20), the display parses that write the shown text
// (0x81B) and the shown HTML page (0x880), and the header-only parse (0x60), against a small
// libgmime-3.0 program (bench/gmime) doing the full parse's work on the same mails in the same run.
// Ratios are ours / GMime's: under 1, ours is faster.
//
// The goals: the full parse at most 0.8x GMime's in elapsed time and at most 1.0x in processor time
// (user and system), the display parses at most 1x GMime's full parse, the header-only parse at most
// 1/3 of it. Text and attachments go to a scratch folder, on tmpfs (/dev/shm) when there is one, so
// the file system's cost of creating files does not drown the parsers'; the folder is emptied before
// every run. VELM_BENCH_SCRATCH=DIR puts it elsewhere. BM_VersusGMimeOnDisk runs the full parses
// again with the scratch folder in the temp folder, on a disk where there is one: there the system
// calls of each mail's files (replacing the text file, making the part folder) weigh most.
//
// Half the generated mails carry the long header of list mail that crossed many relays and a third
// a sender named with accents and emoji, as real mail does: VELM_BENCH_REAL_HEADERS=F and
// VELM_BENCH_ACCENTED_NAMES=F set those fractions (0-1). VELM_BENCH_MAILS=DIR parses the files of
// that folder (a public corpus, say) in place of generated mails.
//
// Apart from the corpus, one mail of thousands of attachments of one file name, parsed and shown:
// its time grows with the number of parts, not with its square (1,000 against 8,000 parts).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "common/MailRecords.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kMailCount = 5000;
constexpr int kFullMode = parser::LMF_RAWTEXT;                            // 0x20
constexpr int kHeaderMode = parser::LMF_RAWTEXT | parser::LMF_HEADERONLY; // 0x60
// The display parses: the shown text with its link list (0x81B), the shown HTML page (0x880).
constexpr int kShownTextMode = parser::LMF_DISPLAY | parser::LMF_LINKLIST | parser::LMF_HTMLBREAKS | 0x1;
constexpr int kShownPageMode = parser::LMF_DISPLAY | parser::LMF_HTMLPAGE;
constexpr int kRounds = 5; // each side runs this often in the comparison; the fastest run counts

// Runs `argv` with standard input from `input` (when not empty) and answers its standard output;
// `ok` tells whether it ran and ended with status 0.
std::string RunProgram(std::vector<std::string> argv, const fs::path& input, bool& ok) {
    ok = false;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> args;
    for (std::string& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return output;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}

// The number behind "key=" in the peer's output line; -1 when absent.
double ReadField(const std::string& output, const std::string& key) {
    size_t at = output.find(key + "=");
    return at == std::string::npos ? -1 : std::strtod(output.c_str() + at + key.size() + 1, nullptr);
}

// The kind of file system that holds `folder`, for the report.
const char* FileSystemOf(const fs::path& folder) {
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return "?";
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x01021994UL:
        return "tmpfs";
    case 0xEF53UL:
        return "ext4";
    case 0x58465342UL:
        return "xfs";
    case 0x9123683EUL:
        return "btrfs";
    case 0x794C7630UL:
        return "overlayfs";
    default:
        return "other";
    }
}

// The environment's fraction `name`, else `fallback`.
std::string Fraction(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

fs::path MakeTempFolder(const fs::path& parent) {
    std::string pattern = (parent / "velm-parser-bench-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? fs::path(made) : fs::path();
}

// The mails, written once per program run, and the scratch folders both parsers write into.
struct Corpus {
    Corpus() {
        folder = MakeTempFolder(fs::temp_directory_path());
        if (const char* given = std::getenv("VELM_BENCH_MAILS"); given && *given) {
            // A corpus as it was unpacked: every file is a mail, whatever its name.
            std::error_code ec;
            for (fs::recursive_directory_iterator it(given, ec), end; !ec && it != end; it.increment(ec))
                if (it->is_regular_file())
                    paths.push_back(it->path().string());
        } else {
            fs::path mails = folder / "mails";
            std::vector<std::string> argv = {"/usr/bin/python3",
                                             VELM_MAKE_BENCH_MAILS,
                                             mails.string(),
                                             "--count",
                                             std::to_string(kMailCount),
                                             "--real-headers",
                                             Fraction("VELM_BENCH_REAL_HEADERS", "0.5"),
                                             "--accented-names",
                                             Fraction("VELM_BENCH_ACCENTED_NAMES", "0.3")};
            bool ok = false;
            RunProgram(argv, {}, ok);
            if (!ok) {
                error = "scripts/make-bench-mails.py failed";
                return;
            }
            for (const fs::directory_entry& entry : fs::directory_iterator(mails))
                if (entry.path().extension() == ".eml")
                    paths.push_back(entry.path().string());
        }
        if (paths.empty()) {
            error = "no mails to parse";
            return;
        }
        std::sort(paths.begin(), paths.end());
        listFile = folder / "mails.txt";
        std::ofstream list(listFile);
        for (const std::string& path : paths) {
            list << path << '\n';
            bytes += static_cast<int64_t>(fs::file_size(path));
        }

        const char* chosen = std::getenv("VELM_BENCH_SCRATCH");
        fs::path parent = chosen && *chosen ? fs::path(chosen)
                          : fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : folder;
        scratch = MakeTempFolder(parent);
        diskScratch = MakeTempFolder(folder);
        if (scratch.empty() || diskScratch.empty())
            error = "cannot make the scratch folders in " + parent.string() + " and " + folder.string();
    }
    ~Corpus() {
        std::error_code ignored;
        if (!scratch.empty())
            fs::remove_all(scratch, ignored);
        fs::remove_all(folder, ignored);
    }

    // An empty folder "NAME" in the scratch folder (or the one on disk), holding "attf"; answers
    // the folder.
    fs::path CleanScratch(const char* name, bool onDisk = false) const {
        fs::path where = (onDisk ? diskScratch : scratch) / name;
        fs::remove_all(where);
        fs::create_directories(where / "attf");
        return where;
    }

    fs::path folder;
    fs::path listFile;
    fs::path scratch;
    fs::path diskScratch; // in the temp folder, beside the mails
    std::vector<std::string> paths;
    int64_t bytes = 0;
    std::string error;
};

Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

// What one run of our parser produced, to show that both sides did comparable work.
struct OurCounts {
    int64_t attachments = 0;
};

// Seconds of one run: elapsed, and processor time (user and system) of the parsing thread or
// process, with its user and system parts.
struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
    double user = 1e9;
    double system = 1e9;
    // The fastest elapsed time, and the processor times of the run that took the least.
    void KeepFaster(const Timing& other) {
        wall = std::min(wall, other.wall);
        if (other.cpu < cpu) {
            cpu = other.cpu;
            user = other.user;
            system = other.system;
        }
    }
};

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// Parses every mail once in `mode`, text and attachments into `where`.
Timing ParseAll(const Corpus& corpus, int mode, const fs::path& where, OurCounts* counts = nullptr) {
    parser::MailParseRequest request;
    request.mode = mode;
    request.textPath = (where / "Temp.txt").string();
    request.attfPath = (where / "attf").string();
    rusage startUsage{};
    ::getrusage(RUSAGE_THREAD, &startUsage);
    auto start = std::chrono::steady_clock::now();
    double startCpu = CpuSeconds();
    for (const std::string& path : corpus.paths) {
        request.mailPath = path;
        common::CMailHeader header;
        benchmark::DoNotOptimize(parser::LoadMailFile(request, header));
        if (counts && !header.attachmentNames.empty())
            counts->attachments +=
                1 + std::count(header.attachmentNames.begin(), header.attachmentNames.end(), '|');
    }
    Timing timing;
    timing.cpu = CpuSeconds() - startCpu;
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage endUsage{};
    ::getrusage(RUSAGE_THREAD, &endUsage);
    timing.user = Seconds(endUsage.ru_utime) - Seconds(startUsage.ru_utime);
    timing.system = Seconds(endUsage.ru_stime) - Seconds(startUsage.ru_stime);
    return timing;
}

void RunOurs(benchmark::State& state, int mode) {
    const Corpus& corpus = TheCorpus();
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        fs::path where = corpus.CleanScratch("velm");
        state.ResumeTiming();
        ParseAll(corpus, mode, where);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(corpus.paths.size()));
    state.SetBytesProcessed(state.iterations() * corpus.bytes);
}

void BM_ParseFull(benchmark::State& state) {
    RunOurs(state, kFullMode);
}
BENCHMARK(BM_ParseFull)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseHeaderOnly(benchmark::State& state) {
    RunOurs(state, kHeaderMode);
}
BENCHMARK(BM_ParseHeaderOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

// A list mail carrying `count` attachments that all have one file name, as a mail of the
// invoices of a month or a broken mailer's resend does: a Received chain, a signature and list
// headers, a short text or HTML body, then the parts. Each part's name must be made free anew,
// so the work of finding that name has to stay flat in the number of parts.
void WriteSameNameMail(const fs::path& path, int count, bool html) {
    std::ofstream out(path, std::ios::binary);
    out << "Received: from mx2.example.net (mx2.example.net [192.0.2.7])\r\n"
           "\tby mail.example.org with ESMTPS id 4Fq2; Mon, 14 Dec 2026 09:12:03 +0900\r\n"
           "Received: from list.example.net (list.example.net [192.0.2.30])\r\n"
           "\tby mx2.example.net with ESMTP id 77a1; Mon, 14 Dec 2026 09:12:01 +0900\r\n"
           "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.net; s=sel1;\r\n"
           "\th=from:to:subject:date:message-id; bh=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=;\r\n"
           "\tb=dGhpcyBpcyBub3QgYSByZWFsIHNpZ25hdHVyZSBidXQgaXQgbG9va3MgbGlrZSBvbmU=\r\n"
           "List-Id: Accounting <accounting.list.example.net>\r\n"
           "List-Unsubscribe: <mailto:accounting-leave@list.example.net>\r\n"
           "From: =?UTF-8?B?5bGx55Sw5aSq6YOO?= <yamada@example.net>\r\n"
           "To: accounting@list.example.net\r\n"
           "Subject: =?UTF-8?B?6KuL5rGC5pu444Gu6YCB5LuY?=\r\n"
           "Date: Mon, 14 Dec 2026 09:11:58 +0900\r\n"
           "Message-ID: <20261214091158.4711@example.net>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"=_part_4711\"\r\n\r\n"
           "--=_part_4711\r\n";
    if (html)
        out << "Content-Type: text/html; charset=UTF-8\r\n\r\n"
               "<html><body><p>Invoices of the month attached.</p></body></html>\r\n";
    else
        out << "Content-Type: text/plain; charset=UTF-8\r\n\r\nInvoices of the month attached.\r\n";
    for (int i = 0; i < count; ++i)
        out << "--=_part_4711\r\n"
               "Content-Type: application/pdf; name=\"invoice.pdf\"\r\n"
               "Content-Disposition: attachment; filename=\"invoice.pdf\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n"
               "JVBERi0xLjQKJcfsj6IKMSAwIG9iago8PC9UeXBlL0NhdGFsb2c+PgplbmRvYmoKdHJhaWxlcgo8PD4+CiUlRU9GCg=="
               "\r\n";
    out << "--=_part_4711--\r\n";
}

// One parse of a mail of `count` same-name attachments in `mode`, into a fresh folder each time.
void RunSameName(benchmark::State& state, int mode, bool html) {
    const int count = static_cast<int>(state.range(0));
    fs::path folder = MakeTempFolder(fs::temp_directory_path());
    if (folder.empty()) {
        state.SkipWithError("cannot make a folder for the mail");
        return;
    }
    fs::path mail = folder / "same-name.eml";
    WriteSameNameMail(mail, count, html);
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mail.string();
    request.textPath = (folder / "Temp.txt").string();
    int64_t attachments = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(folder / "attf");
        fs::create_directories(folder / "attf");
        request.attfPath = (folder / "attf").string();
        state.ResumeTiming();
        common::CMailHeader header;
        benchmark::DoNotOptimize(parser::LoadMailFile(request, header));
        attachments = header.attachmentNames.empty()
                          ? 0
                          : 1 + std::count(header.attachmentNames.begin(), header.attachmentNames.end(), '|');
    }
    state.counters["attachments"] = static_cast<double>(attachments);
    state.SetItemsProcessed(state.iterations() * count);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

// The full parse that writes every attachment (mode 0x20).
void BM_SameNameAttachments(benchmark::State& state) {
    RunSameName(state, kFullMode, false);
}
BENCHMARK(BM_SameNameAttachments)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The shown page: the display parse of an HTML mail, with its link list of every attachment.
void BM_SameNameAttachmentsPage(benchmark::State& state) {
    RunSameName(state, parser::LMF_DISPLAY | parser::LMF_HTMLPAGE, true);
}
BENCHMARK(BM_SameNameAttachmentsPage)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

#ifdef VELM_GMIME_PEER
// One GMime run, as the peer timed its loop over the mails; negative times when it failed.
Timing RunPeer(const Corpus& corpus, bool headerOnly, bool onDisk = false, std::string* output = nullptr) {
    fs::path where = corpus.CleanScratch("gmime", onDisk);
    std::vector<std::string> argv = {VELM_GMIME_PEER};
    if (headerOnly)
        argv.push_back("--header-only");
    argv.push_back((where / "Temp.txt").string());
    argv.push_back((where / "attf").string());
    bool ok = false;
    std::string text = RunProgram(argv, corpus.listFile, ok);
    if (output)
        *output = text;
    Timing timing;
    timing.wall = ok ? ReadField(text, "ms") / 1000 : -1;
    timing.cpu = ok ? ReadField(text, "cpu_ms") / 1000 : -1;
    timing.user = ok ? ReadField(text, "user_ms") / 1000 : -1;
    timing.system = ok ? ReadField(text, "sys_ms") / 1000 : -1;
    return timing;
}

// "ours X ms, GMime Y ms: R (goal ...)" and the same of the processor times, with their parts.
void PrintPair(const char* name, const Timing& ours, const Timing& peer, const char* wallGoal,
               const char* cpuGoal) {
    std::printf("%s: ours %.1f ms, GMime %.1f ms: %.2fx%s; cpu ours %.1f ms (user %.1f, system %.1f), GMime "
                "%.1f ms (user %.1f, system %.1f): %.2fx%s (user %.2fx, system %.2fx)\n",
                name, ours.wall * 1000, peer.wall * 1000, ours.wall / peer.wall, wallGoal, ours.cpu * 1000,
                ours.user * 1000, ours.system * 1000, peer.cpu * 1000, peer.user * 1000, peer.system * 1000,
                ours.cpu / peer.cpu, cpuGoal, peer.user > 0 ? ours.user / peer.user : 0.0,
                peer.system > 0 ? ours.system / peer.system : 0.0);
}
#endif

// Both parsers on the same mails in one run, alternating, the fastest of kRounds runs each.
void BM_VersusGMime(benchmark::State& state) {
#ifndef VELM_GMIME_PEER
    state.SkipWithError("built without the GMime peer (install libgmime-3.0-dev and configure again)");
    return;
#else
    const Corpus& corpus = TheCorpus();
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return;
    }
    for (auto _ : state) {
        // A first untimed run of each warms the page cache and gives the work counts.
        std::string peerOutput;
        if (RunPeer(corpus, false, false, &peerOutput).wall < 0) {
            state.SkipWithError("the GMime peer failed");
            return;
        }
        OurCounts counts;
        ParseAll(corpus, kFullMode, corpus.CleanScratch("velm"), &counts);
        std::printf(
            "work: GMime wrote %.0f files (attachments and inline parts); ours listed %lld attachments "
            "(it saves inline parts too, unlisted)\n",
            ReadField(peerOutput, "attachments"), static_cast<long long>(counts.attachments));

        Timing gmimeFull, gmimeHeader, oursFull, oursHeader, oursShownText, oursShownPage;
        for (int round = 0; round < kRounds; ++round) {
            gmimeFull.KeepFaster(RunPeer(corpus, false));
            oursFull.KeepFaster(ParseAll(corpus, kFullMode, corpus.CleanScratch("velm")));
            oursShownText.KeepFaster(ParseAll(corpus, kShownTextMode, corpus.CleanScratch("velm")));
            oursShownPage.KeepFaster(ParseAll(corpus, kShownPageMode, corpus.CleanScratch("velm")));
            gmimeHeader.KeepFaster(RunPeer(corpus, true));
            oursHeader.KeepFaster(ParseAll(corpus, kHeaderMode, corpus.CleanScratch("velm")));
        }
        if (gmimeFull.wall <= 0 || gmimeHeader.wall <= 0 || gmimeFull.cpu <= 0) {
            state.SkipWithError("the GMime peer failed");
            return;
        }
        state.SetIterationTime(oursFull.wall);
        state.counters["gmime_full_ms"] = gmimeFull.wall * 1000;
        state.counters["velm_full_ms"] = oursFull.wall * 1000;
        state.counters["gmime_header_ms"] = gmimeHeader.wall * 1000;
        state.counters["velm_header_ms"] = oursHeader.wall * 1000;
        state.counters["velm_shown_text_ms"] = oursShownText.wall * 1000;
        state.counters["velm_shown_page_ms"] = oursShownPage.wall * 1000;
        state.counters["full_ratio"] = oursFull.wall / gmimeFull.wall;
        state.counters["full_cpu_ratio"] = oursFull.cpu / gmimeFull.cpu;
        state.counters["header_ratio"] = oursHeader.wall / gmimeFull.wall;
        std::printf(
            "%zu mails, %.1f MB, scratch on %s; fastest of %d runs each; ours / GMime, under 1 = ours "
            "is faster\n",
            corpus.paths.size(), static_cast<double>(corpus.bytes) / 1e6, FileSystemOf(corpus.scratch),
            kRounds);
        PrintPair("full parse (0x20)", oursFull, gmimeFull, " (goal <= 0.8)", " (goal <= 1.0)");
        PrintPair("shown text (0x81B) against GMime's full parse", oursShownText, gmimeFull, " (goal <= 1)",
                  "");
        PrintPair("shown page (0x880) against GMime's full parse", oursShownPage, gmimeFull, " (goal <= 1)",
                  "");
        PrintPair("header only (0x60) against GMime's full parse", oursHeader, gmimeFull, " (goal <= 0.33)",
                  "");
        std::printf("header only (0x60) against GMime reading the header block alone (%.1f ms): %.2fx\n",
                    gmimeHeader.wall * 1000, oursHeader.wall / gmimeHeader.wall);
    }
#endif
}
BENCHMARK(BM_VersusGMime)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The full parses again with the text file and the parts written to a folder beside the mails (a
// disk, unless the temp folder is on tmpfs): fewer rounds, as a file system that writes to a disk
// makes every run slower.
void BM_VersusGMimeOnDisk(benchmark::State& state) {
#ifndef VELM_GMIME_PEER
    state.SkipWithError("built without the GMime peer (install libgmime-3.0-dev and configure again)");
    return;
#else
    const Corpus& corpus = TheCorpus();
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return;
    }
    constexpr int kDiskRounds = 3;
    for (auto _ : state) {
        Timing gmimeFull, oursFull;
        for (int round = 0; round < kDiskRounds; ++round) {
            gmimeFull.KeepFaster(RunPeer(corpus, false, true));
            oursFull.KeepFaster(ParseAll(corpus, kFullMode, corpus.CleanScratch("velm", true)));
        }
        if (gmimeFull.wall <= 0 || gmimeFull.cpu <= 0) {
            state.SkipWithError("the GMime peer failed");
            return;
        }
        state.SetIterationTime(oursFull.wall);
        state.counters["full_ratio"] = oursFull.wall / gmimeFull.wall;
        state.counters["full_cpu_ratio"] = oursFull.cpu / gmimeFull.cpu;
        std::printf("%zu mails, scratch on %s (%s); fastest of %d runs each\n", corpus.paths.size(),
                    FileSystemOf(corpus.diskScratch), corpus.diskScratch.c_str(), kDiskRounds);
        PrintPair("full parse (0x20) on disk", oursFull, gmimeFull, " (goal <= 0.8)", " (goal <= 1.0)");
    }
#endif
}
BENCHMARK(BM_VersusGMimeOnDisk)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
