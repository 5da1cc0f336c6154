// Peak memory of building a multipart message around a 30 MB attachment. The message must stay
// under three times its own size at its peak: the body is reserved once and the file is read a
// block at a time. Prints the message size, the peak resident size (VmHWM) and their ratio.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "ProcessMemory.h"
#include "mime/CMIMEMessage.h"

namespace {

namespace fs = std::filesystem;
using bench::ResetPeak;
using bench::StatusBytes;

constexpr std::size_t kAttachmentBytes = 30u * 1024 * 1024;

// A temporary folder holding the attachment, written a megabyte at a time so making it does not
// raise the peak that is measured.
struct BenchFolder {
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "velm-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
        attachment = path / "attachment.bin";
        std::ofstream out(attachment, std::ios::binary);
        std::mt19937 random(12345);
        std::string chunk(1024 * 1024, '\0');
        for (std::size_t written = 0; written < kAttachmentBytes; written += chunk.size()) {
            for (char& c : chunk)
                c = static_cast<char>(random() & 0xFF);
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        }
    }
    ~BenchFolder() { fs::remove_all(path); }
    fs::path path;
    fs::path attachment;
};

void BM_MimeMessageWith30MBAttachment(benchmark::State& state) {
    BenchFolder folder;
    std::uint64_t messageBytes = 0, peakBytes = 0, startBytes = 0;
    bool peakReset = false;
    for (auto _ : state) {
        peakReset = ResetPeak();
        startBytes = StatusBytes("VmRSS");
        mime::CMIMEMessage message;
        message.m_from = "sender@example.jp";
        message.m_to = "to@example.jp";
        message.m_subject = "Large attachment";
        message.m_body = "See the attached file.\r\n";
        message.AddMIMEPart(folder.attachment.string());
        if (!message.FormatMessage())
            state.SkipWithError(message.m_errorText.c_str());
        messageBytes = message.m_header.size() + message.m_body.size();
        peakBytes = StatusBytes("VmHWM");
        benchmark::DoNotOptimize(message.m_body.data());
    }
    const double ratio = static_cast<double>(peakBytes) / static_cast<double>(messageBytes);
    state.counters["message_MB"] = static_cast<double>(messageBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakBytes) / 1e6;
    state.counters["ratio"] = ratio;
    std::printf(
        "message %llu bytes, peak resident %llu bytes (%llu before building%s), ratio %.2f (goal < 3)\n",
        static_cast<unsigned long long>(messageBytes), static_cast<unsigned long long>(peakBytes),
        static_cast<unsigned long long>(startBytes), peakReset ? "" : "; peak not reset", ratio);
}

BENCHMARK(BM_MimeMessageWith30MBAttachment)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
