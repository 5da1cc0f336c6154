/*
 * Checks the communication log. BeginCommLog turns logging on or off for a data folder and empties
 * Log.txt when on. WriteCommLog and WriteCommLogSecret append entries, and EndCommLog turns
 * logging off and returns the file's path. The log is global state, so each test gets a fresh
 * temporary folder and TearDown ends the log. Entries carry a byte count followed by kBytes,
 * program text is stored as CP932 while received bytes stay raw, and sent credentials are masked.
 * Concurrent writers must never split an entry.
 */
#include "common/CommLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdlib.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace common;

namespace {

// "ﾊﾞｲﾄ" in CP932: four half-width katakana bytes.
const std::string kBytes = "\xca\xde\xb2\xc4";

class CommLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the Xs with a unique suffix, so no two runs share a folder.
        std::string pattern = (fs::temp_directory_path() / "velm-commlog-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_data = pattern;
        m_log = m_data / "Log.txt";
    }
    void TearDown() override {
        // Ending first keeps the log from staying on into the next test.
        EndCommLog();
        fs::remove_all(m_data);
    }

    std::string ReadLog() {
        std::ifstream in(m_log, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_data;
    fs::path m_log;
};

TEST_F(CommLogTest, EntryFormats) {
    const std::string reply150(150, 'r');
    const std::string text100(100, 't');
    struct Row {
        const char* name;
        int kind;
        std::string data;
        std::string written;
    };
    // Connect and disconnect entries are one line, cut at 100 bytes with "..." appended. Send and
    // receive entries start with CR LF, the data's byte count and kBytes, then the first line. 26
    // is 16 + 7 + 3, the bytes of the three received lines.
    const Row rows[] = {
        {"connect", kCommLogConnect, "pop.example.jp", "Connect pop.example.jp\r\n"},
        {"disconnect", kCommLogDisconnect, "pop.example.jp", "Disconnect pop.example.jp\r\n"},
        {"connect text of 150 characters", kCommLogConnect, reply150,
         "Connect " + reply150.substr(0, 100) + "...\r\n"},
        {"connect text of exactly 100 characters", kCommLogConnect, text100, "Connect " + text100 + "\r\n"},
        {"program text goes in as CP932", kCommLogConnect, "サーバーへの接続ができません",
         "Connect "
         "\x83\x54\x81\x5b\x83\x6f\x81\x5b\x82\xd6\x82\xcc\x90\xda\x91\xb1\x82\xaa\x82\xc5\x82\xab\x82"
         "\xdc\x82\xb9\x82\xf1\r\n"},
        {"the cut at 100 bytes splits no double-byte character", kCommLogDisconnect,
         std::string(99, 'x') + "あい", "Disconnect " + std::string(99, 'x') + "...\r\n"},
        {"received block of three lines", kCommLogReceive, "+OK 2 messages\r\n1 120\r\n.\r\n",
         "\r\nReceive 26" + kBytes + "\r\n+OK 2 messages\r\n...\r\n"},
        {"received single line", kCommLogReceive, "+OK ready\r\n",
         "\r\nReceive 11" + kBytes + "\r\n+OK ready\r\n"},
        {"received bytes stay as they came", kCommLogReceive, "+OK \x82\xa0\x1b$B$\"\x1b(B",
         "\r\nReceive 14" + kBytes + "\r\n+OK \x82\xa0\x1b$B$\"\x1b(B\r\n"},
        {"received nothing", kCommLogReceive, "", "\r\nReceive 0" + kBytes + "\r\n\r\n"},
        {"send", kCommLogSend, "STAT\r\n", "\r\nSend 6" + kBytes + "\r\nSTAT\r\n"},
        {"send of a mail shows its first line", kCommLogSend, "From: a@example.jp\r\nSubject: x\r\n\r\nbody",
         "\r\nSend 38" + kBytes + "\r\nFrom: a@example.jp\r\n...\r\n"},
        {"send of nothing", kCommLogSend, "", "\r\nSend 0" + kBytes + "\r\n"},
        {"other kind", 7, "受信中断", "Other 8" + kBytes + " \x8e\xf3\x90\x4d\x92\x86\x92\x66\r\n"},
    };
    ASSERT_TRUE(BeginCommLog(m_data, true));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row reads the log before and after one write, so entries must only append.
        const std::string before = ReadLog();
        WriteCommLog(row.kind, row.data);
        EXPECT_EQ(ReadLog(), before + row.written);
    }
}

TEST(CommLogExcerptTest, FirstLine) {
    struct Row {
        std::string data;
        std::string excerpt;
    };
    // Only CR LF ends the first line, and "..." follows whenever any byte comes after it. Every
    // excerpt here ends with CR LF, even for empty data.
    const Row rows[] = {
        {"", "\r\n"},
        {"abc", "abc\r\n"},
        {"abc\r\n", "abc\r\n"},
        {"abc\r\nd", "abc\r\n...\r\n"},
        {"abc\r\n\r\n", "abc\r\n...\r\n"},
        {"\r\nabc", "\r\n...\r\n"},
        {"a\nb\rc", "a\nb\rc\r\n"}, // only CR LF ends the line
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        EXPECT_EQ(CommLogExcerpt(row.data), row.excerpt);
    }
}

TEST_F(CommLogTest, BeginEmptiesTheLogAndEndTurnsItOff) {
    { std::ofstream(m_log, std::ios::binary) << "an earlier run"; }
    EXPECT_FALSE(IsCommLogOn());
    ASSERT_TRUE(BeginCommLog(m_data, true));
    EXPECT_TRUE(IsCommLogOn());
    EXPECT_EQ(ReadLog(), "");
    WriteCommLog(kCommLogConnect, "a");

    // A new run with the log empties it again.
    ASSERT_TRUE(BeginCommLog(m_data, true));
    EXPECT_EQ(ReadLog(), "");
    WriteCommLog(kCommLogConnect, "b");

    // EndCommLog returns the path only while the log is on. A write after the end, or a second
    // end, changes nothing.
    EXPECT_EQ(EndCommLog(), m_log);
    EXPECT_FALSE(IsCommLogOn());
    WriteCommLog(kCommLogConnect, "after the end");
    EXPECT_EQ(ReadLog(), "Connect b\r\n");
    EXPECT_EQ(EndCommLog(), fs::path());
}

TEST_F(CommLogTest, OffWritesNothingAndTouchesNoFile) {
    // No log file exists: none is made.
    EXPECT_FALSE(BeginCommLog(m_data, false));
    WriteCommLog(kCommLogConnect, "pop.example.jp");
    WriteCommLog(kCommLogSend, "STAT\r\n");
    WriteCommLogSecret(kCommLogSend, 10);
    EXPECT_FALSE(fs::exists(m_log));
    EXPECT_EQ(EndCommLog(), fs::path());

    // An earlier log stays as it was, even when a run that had the log on is followed by one
    // that has it off.
    ASSERT_TRUE(BeginCommLog(m_data, true));
    WriteCommLog(kCommLogConnect, "earlier");
    // Backdating the file by an hour lets the final check prove the off run neither wrote nor
    // truncated it.
    const auto time = fs::last_write_time(m_log) - std::chrono::hours(1);
    fs::last_write_time(m_log, time);
    EXPECT_FALSE(BeginCommLog(m_data, false));
    WriteCommLog(kCommLogReceive, "+OK\r\n");
    WriteCommLog(7, "x");
    EXPECT_EQ(ReadLog(), "Connect earlier\r\n");
    EXPECT_EQ(fs::last_write_time(m_log), time);
}

TEST_F(CommLogTest, CannotCreateOrOpenTheFile) {
    // A data folder that does not exist: the log stays off.
    EXPECT_FALSE(BeginCommLog(m_data / "missing", true));
    EXPECT_FALSE(IsCommLogOn());

    // The file vanishes during the run and a folder takes its name: the write is dropped.
    ASSERT_TRUE(BeginCommLog(m_data, true));
    fs::remove(m_log);
    // With a folder in the file's place the entry is dropped without error. Once the folder is
    // gone, the next write makes the file again, so writes reach the log by its path.
    fs::create_directory(m_log);
    WriteCommLog(kCommLogConnect, "dropped");
    fs::remove(m_log);
    WriteCommLog(kCommLogConnect, "kept");
    EXPECT_EQ(ReadLog(), "Connect kept\r\n");
}

TEST_F(CommLogTest, SentSecretsAreMasked) {
    struct Row {
        const char* name;
        std::string sent;
        std::string shown; // the excerpt as the log shows it
    };
    // The header count stays the real size sent, and only the excerpt is masked. A command is
    // masked only as a whole word with an argument after it, so PASSWORD and a bare PASS show as
    // sent. APOP keeps its user name, and AUTH hides only a response after the mechanism.
    const Row rows[] = {
        {"POP3 password", "PASS hunter2\r\n", "PASS ********\r\n"},
        {"lower-case command", "pass hunter2\r\n", "pass ********\r\n"},
        {"password with blanks", "PASS correct horse battery\r\n", "PASS ********\r\n"},
        {"empty password", "PASS \r\n", "PASS ********\r\n"},
        {"pipelined after the password", "PASS hunter2\r\nSTAT\r\n", "PASS ********\r\n...\r\n"},
        {"password ended by LF only", "PASS hunter2\nSTAT", "PASS ********\r\n"},
        {"placeholder from the caller", "PASS ********\r\n", "PASS ********\r\n"},
        {"AUTH PLAIN credentials", "AUTH PLAIN AHRhcm8AaHVudGVyMg==\r\n", "AUTH PLAIN ********\r\n"},
        {"AUTH LOGIN initial response", "AUTH LOGIN dGFybw==\r\n", "AUTH LOGIN ********\r\n"},
        {"APOP digest", "APOP mrose c4c9334bac560ecc979e58001b3e22fb\r\n", "APOP mrose ********\r\n"},
        {"APOP without user", "APOP c4c9334bac560ecc979e58001b3e22fb\r\n", "APOP ********\r\n"},
        // Nothing secret in these.
        {"AUTH without credentials", "AUTH CRAM-MD5\r\n", "AUTH CRAM-MD5\r\n"},
        {"USER", "USER taro\r\n", "USER taro\r\n"},
        {"PASS as part of a word", "PASSWORD x\r\n", "PASSWORD x\r\n"},
        {"bare PASS", "PASS\r\n", "PASS\r\n"},
    };
    ASSERT_TRUE(BeginCommLog(m_data, true));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = ReadLog();
        WriteCommLog(kCommLogSend, row.sent);
        EXPECT_EQ(ReadLog(),
                  before + "\r\nSend " + std::to_string(row.sent.size()) + kBytes + "\r\n" + row.shown);
    }
    const std::string log = ReadLog();
    // The whole log is searched, so no secret may survive in any entry.
    for (const char* secret : {"hunter2", "horse", "AHRhcm8A", "dGFybw", "c4c9334b"})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

TEST_F(CommLogTest, SecretWriterShowsOnlyTheMask) {
    ASSERT_TRUE(BeginCommLog(m_data, true));
    // WriteCommLogSecret gets only a kind and a byte count. It writes the header and a mask line,
    // and with a count of 0 only the header, as for a send of nothing.
    WriteCommLogSecret(kCommLogSend, 14);
    WriteCommLogSecret(kCommLogSend, 0);
    WriteCommLogSecret(kCommLogReceive, 5);
    EXPECT_EQ(ReadLog(), "\r\nSend 14" + kBytes + "\r\n********\r\n" + "\r\nSend 0" + kBytes + "\r\n" +
                             "\r\nReceive 5" + kBytes + "\r\n********\r\n");
}

// Several sessions logging at once: every entry arrives whole and none is lost.
TEST_F(CommLogTest, ConcurrentWritesKeepEveryEntryWhole) {
    // 8 threads times 200 writes give 1600 entries of more than 2000 bytes each.
    constexpr int kThreads = 8;
    constexpr int kWrites = 200;
    auto line = [](int thread, int n) {
        return "T" + std::to_string(thread) + "-" + std::to_string(n) + " " + std::string(2000, 'a' + thread);
    };
    ASSERT_TRUE(BeginCommLog(m_data, true));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &line] {
            for (int n = 0; n < kWrites; ++n)
                WriteCommLog(kCommLogSend, line(t, n) + "\r\n");
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // The log must be a sequence of whole entries.
    const std::string log = ReadLog();
    std::set<std::string> seen;
    std::size_t pos = 0;
    // The walk parses each entry as "\r\nSend ", a count, kBytes and CR LF, then one text line.
    // The count must equal the text plus its CR LF, and any stray byte fails the head check.
    while (pos < log.size()) {
        const std::string head = "\r\nSend ";
        ASSERT_EQ(log.compare(pos, head.size(), head), 0) << "at byte " << pos;
        const std::size_t headEnd = log.find("\r\n", pos + head.size());
        ASSERT_NE(headEnd, std::string::npos);
        const std::size_t lineEnd = log.find("\r\n", headEnd + 2);
        ASSERT_NE(lineEnd, std::string::npos);
        const std::string text = log.substr(headEnd + 2, lineEnd - headEnd - 2);
        EXPECT_EQ(log.substr(pos + head.size(), headEnd - pos - head.size()),
                  std::to_string(text.size() + 2) + kBytes);
        // The set rejects duplicates, and the size check below proves all 1600 distinct entries
        // arrived.
        EXPECT_TRUE(seen.insert(text).second) << "twice: " << text.substr(0, 10);
        pos = lineEnd + 2;
    }
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kWrites));
    for (int t = 0; t < kThreads; ++t)
        for (int n = 0; n < kWrites; ++n)
            EXPECT_TRUE(seen.count(line(t, n))) << t << "-" << n;
}

} // namespace
