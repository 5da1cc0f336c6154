// Building the MIME body of a 5 MB HTML mail (tables, styles, Japanese text, 20 inline images)
// against python's email package building the same message from the same parts
// (bench/mime_body_python.py). Goals: at most 1.5 times python's time, and a peak memory growth
// under three times the message size. Prints both times, the ratio, the message size and the peak.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ProcessMemory.h"
#include "compose/HtmlImages.h"
#include "compose/HtmlText.h"
#include "compose/MimeBody.h"

// Declared here so that posix_spawn can hand the child python process this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using bench::ResetPeak;
using bench::StatusBytes;

constexpr int kImages = 20;
constexpr std::size_t kImageBytes = 60 * 1024;
// The page loop below stops at the first row that brings the page to this size or past it, so the
// page ends a little over 2300 KB; the 20 images add 20 × 60 KB = 1200 KB of files more.
constexpr std::size_t kPageBytes = 2300 * 1024;

const char* const kSentences[] = {
    "本日の会議資料をお送りします。ご確認のほど、よろしくお願いいたします。",
    "第３四半期の売上は前年同期比で１２％増加しました。",
    "詳細は添付の表をご覧ください。不明な点がございましたらお知らせください。",
    "The shipment left Yokohama on Tuesday and arrives next week.",
    "株式会社サンプル　営業部　山田太郎",
};

// Built once through TheCorpus: a temporary folder holding img0.png to img19.png, and an HTML page
// that refers to them by those relative names, which BuildMimeBody resolves against input.folder.
struct Corpus {
    Corpus() {
        std::string pattern = (fs::temp_directory_path() / "velm-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        // A fixed seed, so every run writes the same image bytes and builds a message of the same
        // size.
        std::mt19937 random(2026);
        for (int i = 0; i < kImages; ++i) {
            // Each image starts with the same 8 bytes and is filled with pseudorandom bytes up to
            // kImageBytes.
            std::string bytes("\x89PNG\r\n\x1a\n", 8);
            while (bytes.size() < kImageBytes)
                bytes += static_cast<char>(random() & 0xFF);
            std::ofstream(folder / ("img" + std::to_string(i) + ".png"), std::ios::binary) << bytes;
        }
        page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD>\r\n"
               "<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">\r\n";
        page += compose::kAuthorMetaTag;
        page +=
            "<STYLE>table.report { border-collapse: collapse; } td.num { text-align: right; color: #333; }"
            "</STYLE>\r\n</HEAD>\r\n<BODY style=\"font-size: 10pt; font-weight: normal; font-family: 'Noto "
            "Sans "
            "CJK JP';\" bgColor=#ffffff text=#000000>\r\n";
        // Every 40th row (0, 40, 80, …) opens a paragraph with an image and a new table, using
        // image (row / 40) % 20, so row 800 uses img0 again; every row ending in 39 closes that
        // table and adds a div.
        for (int row = 0; page.size() < kPageBytes; ++row) {
            if (row % 40 == 0) {
                const int image = (row / 40) % kImages;
                page += "<p><img src=\"img" + std::to_string(image) + ".png\" width=320 height=200 alt=\"図" +
                        std::to_string(image) +
                        "\"></p>\r\n<table class=\"report\" border=1 cellpadding=4>\r\n";
            }
            page += "<tr><td class=\"num\">" + std::to_string(row) +
                    "</td><td style=\"background: #f0f4ff\">" + kSentences[row % 5] + "</td><td>" +
                    kSentences[(row + 2) % 5] + "&nbsp;&amp; \"注記\"</td></tr>\r\n";
            if (row % 40 == 39)
                page += "</table>\r\n<div>" + std::string(kSentences[row % 5]) + "<br>" + kSentences[1] +
                        "</div>\r\n";
        }
        // Closes the table that is still open when the size limit stops the loop partway through a
        // block of 40 rows.
        page += "</table>\r\n</BODY>\r\n</HTML>";
        input.html = page;
        input.folder = folder;
        input.seed = 1;
    }
    ~Corpus() { fs::remove_all(folder); }
    fs::path folder;
    std::string page;
    compose::MimeBodyInput input;
};

// A function-local static: made on the first call and destroyed at program exit, and its
// destructor removes the folder.
Corpus& TheCorpus() {
    static Corpus corpus;
    return corpus;
}

// Writes the parts python builds from: the text, the page with cid: references, the image list.
void WritePythonParts(const Corpus& corpus, const compose::MimeBodyResult& result) {
    std::ofstream(corpus.folder / "text.txt", std::ios::binary) << compose::HtmlToPlainText(corpus.page);
    compose::ImageList images;
    // For each "Content-ID: <" header, the id runs from 13 characters on (the length of that text)
    // up to the next '>'. The file name is taken from the nearest name=" before it, so each part's
    // name parameter must come before its Content-ID. For example, name="img3.png" … Content-ID:
    // <x1> gives the file img3.png with the id x1.
    for (std::size_t at = result.text.find("Content-ID: <"); at != std::string::npos;
         at = result.text.find("Content-ID: <", at + 1)) {
        const std::size_t end = result.text.find('>', at);
        const std::size_t name = result.text.rfind("name=\"", at) + 6;
        const std::string file = result.text.substr(name, result.text.find('"', name) - name);
        images.push_back({file, result.text.substr(at + 13, end - at - 13), corpus.folder / file});
    }
    std::ofstream list(corpus.folder / "images.txt", std::ios::binary);
    for (const compose::ImageFile& image : images)
        list << image.file.string() << '\t' << image.contentId << '\n';
    // The page python receives has its img sources rewritten to the content ids that were just
    // collected, so both sides build the same references.
    std::ofstream(corpus.folder / "page.htm", std::ios::binary)
        << compose::RewriteImageSources(corpus.page, {}, compose::ImageRewrite::Send, images);
}

// Python's best time in seconds and its message size; negative when it could not run.
std::pair<double, double> TimePython(const fs::path& folder) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {-1, 0};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes into the pipe. The child closes the pipe's read end, so the
    // reader sees EOF once the child exits.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string program = "/usr/bin/python3";
    std::string script = VELM_MIME_BODY_PYTHON;
    std::string path = folder.string();
    char* argv[] = {program.data(), script.data(), path.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return {-1, 0};
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.empty())
        return {-1, 0};
    char* end = nullptr;
    const double seconds = std::strtod(output.c_str(), &end);
    // The script prints two numbers, and the second strtod starts where the first one stopped. An
    // output of "0.412 5234567" gives {0.412, 5234567}.
    return {seconds, std::strtod(end, nullptr)};
}

void BM_MimeBodyVersusPython(benchmark::State& state) {
    Corpus& corpus = TheCorpus();
    for (auto _ : state) {
        double ours = 1e9;
        std::size_t messageSize = 0;
        std::uint64_t peakGrowth = 0;
        // Three builds: the fastest time and the largest peak growth are kept. The python parts
        // are written from the first build only.
        for (int round = 0; round < 3; ++round) {
            // Freed memory handed back first, so that what the build needs shows as growth.
            ::malloc_trim(0);
            // When the peak cannot be reset, VmHWM may hold an earlier high, so peakGrowth stays 0
            // for that round.
            const bool peakKnown = ResetPeak();
            const std::uint64_t before = StatusBytes("VmRSS");
            const auto start = std::chrono::steady_clock::now();
            compose::MimeBodyResult result = compose::BuildMimeBody(corpus.input);
            ours = std::min(ours,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (peakKnown)
                peakGrowth = std::max(peakGrowth, StatusBytes("VmHWM") - before);
            messageSize = result.text.size();
            // Leaving the function here ends the benchmark with the error recorded.
            if (result.embeddedImages.size() != kImages) {
                state.SkipWithError("not every image was embedded");
                return;
            }
            if (round == 0)
                WritePythonParts(corpus, result);
        }
        const auto [python, pythonSize] = TimePython(corpus.folder);
        if (python < 0) {
            state.SkipWithError("/usr/bin/python3 failed");
            return;
        }
        // With UseManualTime, the time reported is the best of the three builds; python's time
        // appears only in the counters.
        state.SetIterationTime(ours);
        state.counters["velm_ms"] = ours * 1000;
        state.counters["python_ms"] = python * 1000;
        state.counters["ratio"] = ours / python;
        state.counters["message_MB"] = static_cast<double>(messageSize) / 1e6;
        // A growth of 12 MB on a 5 MB message gives 2.4, under the goal of 3.
        state.counters["peak_growth_x"] = static_cast<double>(peakGrowth) / static_cast<double>(messageSize);
        std::printf(
            "BuildMimeBody %.1f ms, python email %.1f ms (ours/python %.2f, goal <= 1.5); message %.2f MB "
            "(python's %.2f MB), page %.2f MB; peak growth %.2f MB = %.2fx the message (goal < 3)\n",
            ours * 1000, python * 1000, ours / python, static_cast<double>(messageSize) / 1e6,
            pythonSize / 1e6, static_cast<double>(corpus.page.size()) / 1e6,
            static_cast<double>(peakGrowth) / 1e6,
            static_cast<double>(peakGrowth) / static_cast<double>(messageSize));
    }
}
// A single iteration; its three inner rounds give the best time and the peak.
BENCHMARK(BM_MimeBodyVersusPython)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
