// Hostile mails, made at test time: each parses without a crash or a hang, keeps its files in
// its own folder, and the 50 MB mails stay below four times their size in memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/Base64.h"
#include "common/MailRecords.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "support/TempDir.h"

extern char** environ;

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

const int kModes[] = {0x20, 0x60, 0x80, 0x1B, 0x2020, 0x84, 0x8020};

struct Outcome {
    std::string result;
    common::CMailHeader header;
    std::string text;
};

Outcome ParseFile(const TempDir& dir, const fs::path& mail, int mode) {
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mail.string();
    request.textPath = (dir / "Temp.txt").string();
    request.attfPath = (dir / "Attf").string();
    Outcome outcome;
    outcome.result = parser::LoadMailFile(request, outcome.header);
    outcome.text = ReadFile(request.textPath);
    return outcome;
}

// Parses the mail in every mode; answers the plain-text parse.
Outcome ParseInEveryMode(const std::string& mail) {
    TempDir dir;
    WriteFile(dir / "mail.eml", mail);
    for (int mode : kModes)
        ParseFile(dir, dir / "mail.eml", mode);
    Outcome plain = ParseFile(dir, dir / "mail.eml", 0x20);
    // Whatever the mail says, files land only in the parse folders of the attachment folder.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        fs::path relative = fs::relative(entry.path(), dir.path());
        bool expected =
            relative == "mail.eml" || relative == "Temp.txt" || relative == "Attf" ||
            (relative.begin()->string() == "Attf" && std::distance(relative.begin(), relative.end()) <= 3);
        EXPECT_TRUE(expected) << relative;
    }
    return plain;
}

} // namespace

TEST(MailParserHostile, EmptyAndNearlyEmptyMails) {
    for (const char* mail :
         {"", "\r", "\n", "\r\n", "\r\n\r\n", "-", "--", "\x1b", "=", "From:", " continuation"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(mail)));
        ParseInEveryMode(mail);
    }
    TempDir dir;
    WriteFile(dir / "empty.eml", "");
    Outcome empty = ParseFile(dir, dir / "empty.eml", 0x20);
    EXPECT_EQ(empty.result, "");
    EXPECT_FALSE(fs::exists(dir / "Temp.txt"));
}

TEST(MailParserHostile, AMegabyteHeaderLine) {
    std::string huge(1 << 20, 'a');
    Outcome subject = ParseInEveryMode("Subject: " + huge + "\r\n\r\nbody\r\n");
    EXPECT_EQ(subject.header.subject.size(), huge.size());
    EXPECT_EQ(subject.text, "body\r\n");

    // One Content-Type line with a hundred thousand parameters, and one of folded continuations.
    std::string parameters;
    for (int i = 0; i < 100000; ++i)
        parameters += "name=\"x; filename*" + std::to_string(i % 10) + "*=%41; ";
    ParseInEveryMode("Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x; " +
                     parameters + "\r\nContent-Transfer-Encoding: base64\r\n\r\nQUJD\r\n--b--\r\n");
    std::string folded = "Subject: start";
    for (int i = 0; i < 100000; ++i)
        folded += "\r\n folded";
    EXPECT_EQ(ParseInEveryMode(folded + "\r\n\r\nbody\r\n").header.subject.size(), 5 + 7 * 100000u);
}

TEST(MailParserHostile, TenThousandNestedMultiparts) {
    const int depth = 10000;
    std::string mail = "Subject: deep\r\nContent-Type: multipart/mixed; boundary=\"b0\"\r\n\r\n";
    for (int i = 1; i < depth; ++i)
        mail += "--b" + std::to_string(i - 1) + "\r\nContent-Type: multipart/mixed; boundary=\"b" +
                std::to_string(i) + "\"\r\n\r\n";
    mail += "--b" + std::to_string(depth - 1) + "\r\nContent-Type: text/plain\r\n\r\nthe innermost text\r\n";
    mail +=
        "--b" + std::to_string(depth - 1) +
        "\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=deep.bin\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nZGVlcA==\r\n";
    for (int i = depth - 1; i >= 0; --i)
        mail += "--b" + std::to_string(i) + "--\r\n";
    Outcome plain = ParseInEveryMode(mail);
    EXPECT_EQ(plain.text, "the innermost text\r\n");
    EXPECT_NE(plain.header.attachmentNames.find("deep.bin"), std::string::npos);
}

TEST(MailParserHostile, ABoundaryThatNeverCloses) {
    std::string data(200000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 % 251);
    std::string encoded = common::Base64Encode(data), body;
    for (std::size_t pos = 0; pos < encoded.size(); pos += 76)
        body += encoded.substr(pos, 76) + "\r\n";
    std::string mail =
        "Content-Type: multipart/mixed; boundary=\"never\"\r\n\r\n--never\r\nContent-Type: text/plain\r\n\r\n"
        "text\r\n--never\r\nContent-Type: application/octet-stream\r\n"
        "Content-Disposition: attachment; filename=cut.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        body;
    TempDir dir;
    WriteFile(dir / "mail.eml", mail);
    Outcome outcome = ParseFile(dir, dir / "mail.eml", 0x20);
    EXPECT_EQ(outcome.text, "text\r\n");
    ASSERT_NE(outcome.header.attachmentNames, "");
    EXPECT_EQ(ReadFile(outcome.header.attachmentNames), data);
    ParseInEveryMode(mail);
}

TEST(MailParserHostile, BinaryGarbage) {
    std::mt19937 random(20240601);
    for (int round = 0; round < 8; ++round) {
        std::string garbage(round == 0 ? 1 << 20 : 20000, '\0');
        for (char& c : garbage)
            c = static_cast<char>(random());
        // Mixed in: the bytes that steer the parser.
        for (const char* steer :
             {"\r\n\r\n", "--b\r\n", "Content-Type: multipart/mixed; boundary=b\r\n",
              "Content-Disposition: attachment; filename=x\r\n", "Content-Transfer-Encoding: base64\r\n"})
            garbage.insert(random() % garbage.size(), steer);
        ParseInEveryMode(garbage);
    }
}

// Inputs on the edges of the grammar: boundaries of dashes only, a CR at the very end, a part
// header cut off by the end, parameters without values, a base64 part of padding only.
TEST(MailParserHostile, EdgesOfTheGrammar) {
    const std::string mails[] = {
        "Content-Type: multipart/x; boundary=\"-\"\n\n---\n-----\n--\n",
        "Content-Type: multipart/x; boundary=\"---\"\r\n\r\n-----\r\n-------\r",
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; charset=",
        "Content-Type: multipart/mixed; boundary=\r\n\r\n--\r\nname=;filename=;filename*=;filename*9=x\r\n",
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Disposition: attachment;\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\n====\r\n--b--",
        "Content-Type: text/plain; charset=utf-7\r\n\r\n+AGEAYgBj-\r\n+ZeVnLIqe-",
        "Content-Type: text/plain; charset=\"no-such-charset\"\r\n\r\n\x82\xA0\r\n",
        std::string("Subject: a\0b\r\n\r\n\0\0\r\n", 16),
    };
    for (const std::string& mail : mails) {
        SCOPED_TRACE(testing::PrintToString(mail));
        ParseInEveryMode(mail);
    }
}

namespace {

// Peak resident memory (bytes) of `velm-tool parse` on one mail, as /usr/bin/time reports it
// (a child forked from this big test process would count the parent's pages before its exec).
long long PeakMemoryOfToolParse(const fs::path& mail, const fs::path& outDir, const fs::path& report) {
    std::vector<std::string> args = {"/usr/bin/time", "-v",     "-o", report.string(), VELM_TOOL,
                                     "parse",         "--mode", "20", outDir.string(), mail.string()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Under AddressSanitizer freed blocks are held in quarantine; the measure is the parser's.
    std::vector<std::string> environment = {"ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0"};
    for (char** e = environ; *e; ++e)
        if (!std::string(*e).starts_with("ASAN_OPTIONS="))
            environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const std::string text = ReadFile(report);
    const std::string key = "Maximum resident set size (kbytes): ";
    std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size())) * 1024;
}

} // namespace

TEST(MailParserHostile, FiftyMegabyteMailsStayBelowFourTimesTheirSize) {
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
