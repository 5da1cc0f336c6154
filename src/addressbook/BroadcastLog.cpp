/*
 * Writes the HTML log of one broadcast run. Create opens a new file under a name built from the
 * start time, then writes the page head and the start time. WriteJob adds the job table and opens
 * the result table. WriteRow appends numbered rows to it, and Abort or Finish closes the tables
 * and the document, then the file. Every piece passes through Write, which converts UTF-8 to CP932
 * and writes it at once. Once the file is closed, or was never made, each writer returns without
 * writing.
 */
#include "addressbook/BroadcastLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/HtmlEscape.h"
#include "platform/Codepage.h"
#include "platform/FileDescriptor.h"

namespace addressbook {

namespace {

// The shaded label cell that starts every row of the job table.
const char* const kCell = "<TR><TD bgcolor=#cbdcf9>";

// Unused trailing arguments default to 0 and are ignored by formats with fewer fields:
// "%02d:%02d:%02d" with 9, 5, 7 gives "09:05:07".
std::string Format(const char* format, int a, int b, int c, int d = 0, int e = 0, int f = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d, e, f);
    return text;
}

// The label is fixed text from this file and goes in raw; only the value is escaped.
std::string Row(const char* label, const std::string& value) {
    return std::string(kCell) + label + "</TD><TD>" + common::EscapeHtmlText(value) + "</TD></TR>\r\n";
}

// `rows` is 1 for short values; the body passes 10.
std::string AreaRow(const char* label, const std::string& value, int rows = 1) {
    return std::string(kCell) + label + "</TD><TD><TEXTAREA cols=78 rows=" + std::to_string(rows) + ">" +
           common::EscapeHtmlText(value) + "</TEXTAREA></TD></TR>\r\n";
}

} // namespace

// Close writes no closing tags, so a log that is neither finished nor aborted ends inside its
// table.
BroadcastLog::~BroadcastLog() {
    Close();
}

bool BroadcastLog::Create(const std::filesystem::path& folder, const std::tm& start) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // std::tm counts years from 1900 and months from 0, hence the +1900 and +1: tm_mon 0 is
    // written as "01".
    const std::string stem =
        Format("log_%04d年%02d月%02d日 %02d時%02d分%02d秒", start.tm_year + 1900, start.tm_mon + 1,
               start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec);
    // A name never replaces an older log: the next free number is taken.
    for (int number = 1; number < 1000; ++number) {
        // Number 1 takes the bare stem and later numbers add "_2", "_3" and so on, up to "_999".
        const std::filesystem::path path =
            folder / (stem + (number == 1 ? std::string() : "_" + std::to_string(number)) + ".htm");
        // O_EXCL makes the open fail with EEXIST on a taken name, even one made at the same moment
        // by another run; the file is readable by its owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        // Any error other than a taken name ends the search.
        if (fd < 0)
            return false;
        // A log this object already had open is closed first, and the row count starts over.
        Close();
        m_fd = fd;
        m_path = path;
        m_rows = 0;
        Write("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
              "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
              "<TITLE>Velmarquist 同報メールログ</TITLE></HEAD>\r\n"
              "<BODY bgcolor=#f0f8ff>\r\n"
              "<h3>Velmarquist(1.30E) 同報メール送信ログ</h3><BR>");
        Write(Format("送信開始日時：%04d/%02d/%02d %02d:%02d:%02d<br><br>\r\n", start.tm_year + 1900,
                     start.tm_mon + 1, start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec));
        return true;
    }
    // All 999 names were taken.
    return false;
}

void BroadcastLog::WriteJob(const BroadcastJobInfo& job) {
    if (!IsOpen())
        return;
    std::string text = "<TABLE border=1><TBODY>\r\n";
    text += Row(job.rosterIsFile ? "名簿ファイル" : "名簿フォルダ", job.rosterName);
    text += Row("本文ファイル", job.bodyName);
    text += Row("送信サーバー", job.server);
    // Only "X-Priority: 2" (high) and "X-Priority: 4" (low) are told apart; any other line, the
    // empty one included, shows as normal.
    text += Row("重要度", job.priorityLine == "X-Priority: 2"   ? "高"
                          : job.priorityLine == "X-Priority: 4" ? "低"
                                                                : "普通");
    text += Row("送信間隔", std::to_string(job.intervalSeconds) + "秒");
    text += Row("敬称挿入", job.honorific ? "様" : "なし");
    if (!job.cc.empty())
        text += AreaRow("CC", job.cc);
    if (!job.bcc.empty())
        text += AreaRow("BCC", job.bcc);
    if (!job.replyTo.empty())
        text += AreaRow("返信メールアドレス", job.replyTo);
    if (!job.attachments.empty())
        text += AreaRow("添付ファイル", job.attachments);
    text += AreaRow("差出人", job.from);
    text += AreaRow("件名", job.subject);
    text += AreaRow("本文", job.body, 10);
    // The job table closes and the result table opens with its header row; WriteRow fills it and
    // Finish or Abort closes it.
    text += "</TBODY></TABLE>\r\n<br><b>送信結果</b><br>\r\n<TABLE border=1><TBODY>\r\n"
            "<TR><TD bgcolor=#cbdcf9 align=center>No.</TD><TD bgcolor=#cbdcf9 align=center>時刻</TD>"
            "<TD bgcolor=#cbdcf9 align=center>名前</TD><TD bgcolor=#cbdcf9 align=center>メールアドレス</TD>"
            "<TD bgcolor=#cbdcf9 align=center>成功:1、失敗:0</TD><TD bgcolor=#cbdcf9 "
            "align=center>その他</TD></TR>\r\n";
    Write(text);
    // Row numbers restart at 1 for each job table.
    m_rows = 0;
}

void BroadcastLog::WriteRow(const std::tm& time, const std::string& name, const std::string& address,
                            int result, const std::string& note) {
    if (!IsOpen())
        return;
    // The count goes up first, so the first row shows No. 1.
    ++m_rows;
    // An empty name or note shows a full-width space, so its cell is not left empty.
    Write("<TR><TD align=center>" + std::to_string(m_rows) + "</TD><TD>" +
          Format("%02d:%02d:%02d", time.tm_hour, time.tm_min, time.tm_sec) + "</TD><TD width=200>" +
          (name.empty() ? std::string("　") : common::EscapeHtmlText(name)) + "</TD><TD width=200>" +
          common::EscapeHtmlText(address) + "</TD><TD align=center>" + std::to_string(result) +
          "</TD><TD align=center>" + (note.empty() ? std::string("　") : common::EscapeHtmlText(note)) +
          "</TD></TR>\r\n");
}

void BroadcastLog::Abort(const std::string& errorText) {
    if (!IsOpen())
        return;
    Write("</TBODY></TABLE>\r\n<br>" + common::EscapeHtmlText(errorText) + "<br>\r\n</BODY></HTML>\r\n");
    Close();
}

void BroadcastLog::Finish(bool cancelled, const std::tm& end) {
    if (!IsOpen())
        return;
    // The cancel line is written only when `cancelled`; the end time follows either way.
    Write(std::string("</TBODY></TABLE>\r\n") + (cancelled ? "<br>途中キャンセルしました<br>\r\n" : "") +
          Format("<br>送信終了日時：%04d/%02d/%02d %02d:%02d:%02d<br>\r\n", end.tm_year + 1900,
                 end.tm_mon + 1, end.tm_mday, end.tm_hour, end.tm_min, end.tm_sec) +
          "</BODY></HTML>\r\n");
    Close();
}

void BroadcastLog::Write(const std::string& utf8) {
    // The page head declares Shift_JIS, so every text is converted before it is written.
    platform::WriteAll(m_fd, platform::Utf8ToCp932(utf8));
}

void BroadcastLog::Close() {
    // After this IsOpen is false, and a second call does nothing.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace addressbook
