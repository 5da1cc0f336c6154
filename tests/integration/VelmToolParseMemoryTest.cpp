// `velm-tool parse` on 50 MB mails (one big attachment, one big text) stays below four times the
// mail's size in memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Base64.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Peak resident memory (bytes) of `velm-tool parse` on one mail, as /usr/bin/time reports it
// (a child forked from this big test process would count the parent's pages before its exec).
long long PeakMemoryOfToolParse(const fs::path& mail, const fs::path& outDir, const fs::path& report) {
    // Under AddressSanitizer freed blocks are held in quarantine; the measure is the parser's.
    const testsupport::ProcessRun run = testsupport::RunProcess(
        {"/usr/bin/time", "-v", "-o", report.string(), VELM_TOOL, "parse", "--mode", "20", outDir.string(),
         mail.string()},
        {.env = {{"ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0"}}, .timeoutMs = 600000});
    if (run.exitCode != 0)
        return -1;
    const std::string text = ReadFile(report);
    const std::string key = "Maximum resident set size (kbytes): ";
    std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size())) * 1024;
}

TEST(VelmToolParseMemory, FiftyMegabyteMailsStayBelowFourTimesTheirSize) {
    TempDir dir;
    const std::size_t target = 50u << 20;
    // A mail that is one big attachment.
    {
        std::ofstream out(dir / "attachment.eml", std::ios::binary);
        out << "Subject: big\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: "
               "text/plain\r\n\r\n"
               "see the file\r\n--b\r\nContent-Type: application/octet-stream\r\n"
               "Content-Disposition: attachment; filename=big.bin\r\nContent-Transfer-Encoding: "
               "base64\r\n\r\n";
        std::string line = common::Base64Encode(std::string(57, '\x5a')) + "\r\n";
        for (std::size_t written = 0; written < target; written += line.size())
            out << line;
        out << "--b--\r\n";
    }
    // A mail that is one big text.
    {
        std::ofstream out(dir / "text.eml", std::ios::binary);
        out << "Subject: big text\r\nContent-Type: text/plain; charset=iso-2022-jp\r\n\r\n";
        std::string line = "The quick brown fox \x1b$B$3$s$K$A$O\x1b(B jumps over the lazy dog.\r\n";
        for (std::size_t written = 0; written < target; written += line.size())
            out << line;
    }
    // What the program takes before it reads a byte of mail (libraries, sanitizer) is not the mail's.
    WriteFile(dir / "tiny.eml", "Subject: tiny\r\n\r\nbody\r\n");
    long long baseline = PeakMemoryOfToolParse(dir / "tiny.eml", dir / "out-tiny", dir / "time-tiny.txt");
    ASSERT_GT(baseline, 0) << "velm-tool parse under /usr/bin/time failed";
    for (const char* name : {"attachment.eml", "text.eml"}) {
        long long size = static_cast<long long>(fs::file_size(dir / name));
        long long peak =
            PeakMemoryOfToolParse(dir / name, dir / (std::string("out-") + name), dir / "time.txt");
        ASSERT_GT(peak, 0) << name << ": velm-tool parse failed";
        EXPECT_LT(peak - baseline, 4 * size)
            << name << ": peak " << (peak >> 20) << " MB (" << (baseline >> 20)
            << " MB before the mail) for a mail of " << (size >> 20) << " MB";
        std::printf("[ memory ] %s: peak %lld MB, %lld MB before the mail, for %lld MB\n", name, peak >> 20,
                    baseline >> 20, size >> 20);
        fs::remove_all(dir / (std::string("out-") + name));
    }
}

} // namespace
