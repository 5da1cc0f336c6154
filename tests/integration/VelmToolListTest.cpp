// `velm-tool list` over the fixture mails of tests/fixtures/mail (made by real mail tools) and a
// few copies renamed to carry flag digits: the columns of each row (sender, subject, dates, sizes,
// marks, icons) and the order of the rows when sorted on each column, both ways.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/MailDate.h"
#include "integration/VelmToolRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Runs velm-tool with the arguments in UTC.
testsupport::ProcessRun RunTool(const std::vector<std::string>& args) {
    return testsupport::RunVelmTool(args, {.env = {{"TZ", "UTC"}}});
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        size_t end = text.find(separator, pos);
        parts.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        if (end == std::string::npos)
            return parts;
        pos = end + 1;
    }
}

// Printed columns with --icons: the icon index, then the default received-list columns and the file.
enum Printed {
    kIcon,
    kState,
    kReply,
    kMark,
    kSentDate,
    kAddress,
    kName,
    kSubject,
    kSize,
    kFile,
    kPrintedCount
};

std::vector<std::vector<std::string>> Rows(const std::string& output) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Split(output, '\n'))
        if (!line.empty())
            rows.push_back(Split(line, '\t'));
    return rows;
}

// Expected rows: sender, subject and sent date as the mail says them (checked against Python's
// email package), the date moved into Japan time; mark and icon from the parser and the name.
struct ExpectedRow {
    const char* file;
    const char* icon;
    const char* reply;
    const char* mark;
    const char* date;
    const char* address;
    const char* name;
    const char* subject;
};
const ExpectedRow kExpected[] = {
    {"py-jis-rfc2231.eml", "5", "", "", "10:01 05/05/2009", "taro@example.jp", "山田太郎",
     "添付ファイルのお知らせ"},
    {"py-jis-rfc2231-segments.eml", "5", "", "▽", "10:02 05/05/2009", "ichiro@example.jp", "鈴木一郎",
     "第3四半期の売上報告"},
    {"py-utf8-attachment.eml", "5", "", "", "10:03 05/05/2009", "hanako@example.com", "佐藤 花子",
     "UTF-8の件名: 報告書を送ります 🎉"},
    {"py-alternative.eml", "5", "", "", "10:04 05/05/2009", "news@example.com", "News Letter",
     "Weekly news / 週刊ニュース"},
    // The parser keeps the comment behind a bare address as the name.
    {"py-dsn.eml", "5", "", "", "10:10 05/05/2009", "MAILER-DAEMON@mx.example.jp", "(Mail Delivery System)",
     "Undelivered Mail Returned to Sender"},
    {"py-qp-sjis.eml", "5", "", "", "10:12 05/05/2009", "takahashi@example.jp", "高橋", "シフトJISの件名"},
    {"py-eucjp.eml", "5", "", "∨", "10:13 05/05/2009", "ito@example.jp", "伊藤", "EUC-JPの件名"},
    {"py-latin1.eml", "5", "", "", "10:14 05/05/2009", "jose@example.de", "José Müller",
     "Réunion d'équipe à 10h"},
    {"swaks.eml", "5", "", "", "11:00 05/05/2009", "swaks@example.com", "Swaks Tester", "swaks attachments"},
    // Blanks right after an encoded word's "?=" vanish.
    {"neomutt-jis.eml", "5", "", "", "12:00 05/05/2009", "hanako@example.com", "山田 花子",
     "資料の送付(neomutt)"},
    {"nkf-jis.eml", "5", "", "", "13:00 05/05/2009", "kato@example.jp", "加藤 次郎",
     "Re: 会議の議事録 (第2回)"},
    // Neither date nor sender: the file's time (set below) in the sent-date form.
    {"mpack.eml", "5", "", "", " 8:07 06/02/2021", "", "", "mpack data"},
    // Copies renamed to carry flag digits: read and mark 1; read with an attachment; reply state
    // 3 (forward) with HTML, unread; mark 8 over the parser's low priority.
    {"alt_10010000.eml", "0", "", "★", "10:04 05/05/2009", "news@example.com", "News Letter",
     "Weekly news / 週刊ニュース"},
    {"att_10000001.eml", "2", "", "", "10:03 05/05/2009", "hanako@example.com", "佐藤 花子",
     "UTF-8の件名: 報告書を送ります 🎉"},
    {"nkf_03000010.eml", "4", "↑", "", "13:00 05/05/2009", "kato@example.jp", "加藤 次郎",
     "Re: 会議の議事録 (第2回)"},
    {"euc_00080000.eml", "5", "", "℡", "10:13 05/05/2009", "ito@example.jp", "伊藤", "EUC-JPの件名"},
    // A subject with a tab and a line break in an encoded word stays on one line.
    {"tab_00000000.eml", "5", "", "", "09:00 06/01/2021", "t@example.jp", "", "a b c"},
};

class VelmToolListTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path fixtures = fs::path(VELM_FIXTURES) / "mail";
        fs::create_directory(m_mails);
        for (const auto& entry : fs::directory_iterator(fixtures))
            if (entry.path().extension() == ".eml")
                fs::copy_file(entry.path(), m_mails / entry.path().filename());
        fs::copy_file(fixtures / "py-alternative.eml", m_mails / "alt_10010000.eml");
        fs::copy_file(fixtures / "py-utf8-attachment.eml", m_mails / "att_10000001.eml");
        fs::copy_file(fixtures / "nkf-jis.eml", m_mails / "nkf_03000010.eml");
        fs::copy_file(fixtures / "py-eucjp.eml", m_mails / "euc_00080000.eml");
        WriteFile(m_mails / "tab_00000000.eml",
                  "From: t@example.jp\r\nDate: Tue, 1 Jun 2021 00:00:00 +0000\r\n"
                  "Subject: =?UTF-8?B?YQliCmM=?=\r\n\r\nbody\r\n");
        WriteFile(m_mails / "empty.eml", "");
        // 2021-06-02 08:07 UTC for the mails without date and sender.
        const timespec times[2] = {{1622621220, 0}, {1622621220, 0}};
        for (const char* name : {"mpack.eml", "mpack-crlf.eml"})
            ASSERT_EQ(::utimensat(AT_FDCWD, (m_mails / name).c_str(), times, 0), 0);
    }

    size_t MailCount() const {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(m_mails))
            count += entry.path().extension() == ".eml" && fs::file_size(entry.path()) > 0;
        return count;
    }

    TempDir m_dir;
    fs::path m_mails = m_dir / "mails";
};

TEST_F(VelmToolListTest, RowsShowSenderSubjectDatesSizesMarksAndIcons) {
    testsupport::ProcessRun run = RunTool({"list", "--icons", m_mails.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "skipped empty.eml: empty\n");
    auto rows = Rows(run.out);
    ASSERT_EQ(rows.size(), MailCount());
    std::map<std::string, std::vector<std::string>> byFile;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), static_cast<size_t>(kPrintedCount)) << row[0];
        EXPECT_EQ(row[kState], "");
        EXPECT_EQ(row[kSize], std::to_string(fs::file_size(m_mails / row[kFile]))) << row[kFile];
        byFile[row[kFile]] = row;
    }
    for (const ExpectedRow& e : kExpected) {
        SCOPED_TRACE(e.file);
        ASSERT_TRUE(byFile.count(e.file));
        const auto& row = byFile[e.file];
        EXPECT_EQ(row[kIcon], e.icon);
        EXPECT_EQ(row[kReply], e.reply);
        EXPECT_EQ(row[kMark], e.mark);
        EXPECT_EQ(row[kSentDate], e.date);
        EXPECT_EQ(row[kAddress], e.address);
        EXPECT_EQ(row[kName], e.name);
        EXPECT_EQ(row[kSubject], e.subject);
    }
    // The default order: the sent date, oldest first.
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(common::ListDateToMinutes(rows[i - 1][kSentDate]),
                  common::ListDateToMinutes(rows[i][kSentDate]));
}

// The order each column sorts by, as the user sees it.
std::string TextKey(std::string text, bool skipReplyPrefixes) {
    if (!text.empty() && text[0] == '"' && !skipReplyPrefixes)
        text.erase(0, 1);
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (skipReplyPrefixes) {
        if (text.starts_with(" "))
            text.erase(0, 1);
        else if (text.starts_with("re:"))
            text.erase(0, 3);
        else if (text.starts_with("fwd:"))
            text.erase(0, 4);
        else
            break;
    }
    return text;
}

TEST_F(VelmToolListTest, SortsOnEveryColumnBothWays) {
    testsupport::ProcessRun unsorted = RunTool({"list", "--icons", m_mails.string()});
    ASSERT_EQ(unsorted.exitCode, 0);
    auto baseline = Rows(unsorted.out);
    std::sort(baseline.begin(), baseline.end());

    // Column N of the list is printed column N + 1 (the icon comes first); column 0 sorts by icon.
    for (int column = 0; column <= kFile - 1; ++column) {
        for (bool descending : {false, true}) {
            SCOPED_TRACE("column " + std::to_string(column) + (descending ? " descending" : " ascending"));
            std::vector<std::string> args = {"list", "--icons", "--sort", std::to_string(column)};
            if (descending)
                args.push_back("--descending");
            args.push_back(m_mails.string());
            testsupport::ProcessRun run = RunTool(args);
            ASSERT_EQ(run.exitCode, 0) << run.err;
            auto rows = Rows(run.out);
            auto same = rows;
            std::sort(same.begin(), same.end());
            EXPECT_EQ(same, baseline); // the same rows, only reordered

            const int printed = column + 1;
            // -1, 0, 1 as row a's key is below, equal to or above row b's.
            std::function<int(const std::vector<std::string>&, const std::vector<std::string>&)> compare;
            auto number = [](const std::string& text) { return std::stoll(text.empty() ? "0" : text); };
            auto sign = [](auto a, auto b) { return a < b ? -1 : a > b ? 1 : 0; };
            if (printed == kState)
                compare = [&](const auto& a, const auto& b) {
                    return sign(number(a[kIcon]), number(b[kIcon]));
                };
            else if (printed == kSentDate)
                compare = [&](const auto& a, const auto& b) {
                    return sign(common::ListDateToMinutes(a[kSentDate]),
                                common::ListDateToMinutes(b[kSentDate]));
                };
            else if (printed == kSize)
                compare = [&](const auto& a, const auto& b) {
                    return sign(number(a[kSize]), number(b[kSize]));
                };
            else
                compare = [&, printed](const auto& a, const auto& b) {
                    return sign(TextKey(a[printed], printed == kSubject),
                                TextKey(b[printed], printed == kSubject));
                };
            for (size_t i = 1; i < rows.size(); ++i) {
                const int order = compare(rows[i - 1], rows[i]);
                EXPECT_TRUE(descending ? order >= 0 : order <= 0)
                    << rows[i - 1][printed] << " | " << rows[i][printed];
            }
        }
    }
}

TEST_F(VelmToolListTest, RefusesBadArgumentsAndMissingFolders) {
    EXPECT_EQ(RunTool({"list"}).exitCode, 2);
    EXPECT_EQ(RunTool({"list", "--sort", "x", m_mails.string()}).exitCode, 2);
    EXPECT_EQ(RunTool({"list", "--sort", "99", m_mails.string()}).exitCode, 2);
    testsupport::ProcessRun missing = RunTool({"list", (m_dir / "gone").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read the folder"), std::string::npos);
}

} // namespace
