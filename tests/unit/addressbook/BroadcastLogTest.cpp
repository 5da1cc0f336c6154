// The broadcast send log: a new file for every run even within one second, Shift-JIS text, and
// every value a user or a server gave escaped, so a name or an error text cannot make markup.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "addressbook/BroadcastLog.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using addressbook::BroadcastLog;
using testsupport::ReadFile;
using testsupport::TempDir;

std::tm Moment() {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 16;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    return time;
}

TEST(BroadcastLog, TwoRunsInOneSecondKeepTwoLogs) {
    TempDir dir;
    BroadcastLog first;
    BroadcastLog second;
    ASSERT_TRUE(first.Create(dir / "Log", Moment()));
    ASSERT_TRUE(second.Create(dir / "Log", Moment()));
    EXPECT_EQ(first.path().filename(), "log_2026年12月16日 09時05分07秒.htm");
    EXPECT_EQ(second.path().filename(), "log_2026年12月16日 09時05分07秒_2.htm");
    first.Finish(false, Moment());
    // The first log is whole, not replaced by the second.
    EXPECT_NE(platform::Cp932ToUtf8(ReadFile(first.path())).find("送信終了日時：2026/12/16 09:05:07"),
              std::string::npos);
}

TEST(BroadcastLog, EveryValueIsEscapedAndTheFileIsShiftJis) {
    TempDir dir;
    BroadcastLog log;
    ASSERT_TRUE(log.Create(dir.path(), Moment()));
    addressbook::BroadcastJobInfo job;
    job.rosterName = "a&b.csv";
    job.rosterIsFile = true;
    job.subject = "</TEXTAREA><script>x()</script>";
    job.from = "\"山田\" <taro@example.jp>";
    log.WriteJob(job);
    log.WriteRow(Moment(), "<b>花子</b>", "hanako@example.jp", 1, "");
    log.WriteRow(Moment(), "", "x@example.jp", 0, "550 <x@example.jp> unknown");
    log.Abort("421 <closing> & gone");
    const std::string bytes = ReadFile(log.path());
    const std::string text = platform::Cp932ToUtf8(bytes);
    EXPECT_EQ(platform::Utf8ToCp932(text), bytes); // Shift-JIS through and through
    EXPECT_NE(text.find("<TD>a&amp;b.csv</TD>"), std::string::npos);
    EXPECT_NE(text.find("名簿ファイル"), std::string::npos);
    EXPECT_NE(text.find("&lt;/TEXTAREA&gt;&lt;script&gt;x()&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(text.find("&quot;山田&quot; &lt;taro@example.jp&gt;"), std::string::npos);
    EXPECT_NE(text.find("<TD width=200>&lt;b&gt;花子&lt;/b&gt;</TD>"), std::string::npos);
    EXPECT_NE(text.find("<TD width=200>　</TD>"), std::string::npos); // no name
    EXPECT_NE(text.find("550 &lt;x@example.jp&gt; unknown"), std::string::npos);
    EXPECT_NE(text.find("421 &lt;closing&gt; &amp; gone"), std::string::npos);
    EXPECT_EQ(text.find("<script>"), std::string::npos);
    EXPECT_TRUE(text.ends_with("</BODY></HTML>\r\n"));
    // After the end nothing more is written.
    log.WriteRow(Moment(), "late", "late@example.jp", 1, "");
    EXPECT_EQ(ReadFile(log.path()), bytes);
}

} // namespace
