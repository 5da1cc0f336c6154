// The note above a shown mail: the day words against a frozen "today" (also across a month's
// start), the first recipient only, the unknown sender and recipient, and the options and views
// that leave it empty or say something else.

#include "store/MailInfoLine.h"

#include <gtest/gtest.h>

#include "common/OptionBits.h"
#include "store/ListIds.h"

using namespace store;

namespace {

// Noon of the given local day, with tm_isdst at -1 so mktime decides on daylight saving itself; at
// noon a shift of an hour cannot move the moment into another day.
std::time_t LocalTime(int year, int month, int day, int hour) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// The date text takes the form "HH:MM MM/DD/YYYY", the form the note repeats in its older-mail
// wording, as in "02/28/2024の 08:00".
common::CMailHeader Mail(const std::string& date, const std::string& fromName, const std::string& fromAddress,
                         const std::string& toLine) {
    common::CMailHeader header;
    header.date = date;
    header.fromName = fromName;
    header.fromAddress = fromAddress;
    header.toLine = toLine;
    return header;
}

// Every input starts with kOptionNoHeaderTable set, because with an options word of 0 the usual
// note comes out empty, as the encrypted and junk cases below show.
MailInfoLineInput Options(std::time_t now) {
    MailInfoLineInput input;
    input.optionsWord = common::kOptionNoHeaderTable;
    input.now = now;
    return input;
}

} // namespace

// The sender's name wins over the address, the address stands in when the name is empty, and the
// unknown word fills an empty side; only with both sides unknown is the note empty.
TEST(MailInfoLine, DayWordsSenderAndFirstRecipient) {
    struct Row {
        const char* name;
        std::time_t now;
        common::CMailHeader header;
        const char* expected;
    };
    const std::time_t march3 = LocalTime(2024, 3, 3, 12);
    // A March 1 "today" in a leap year, so 02/29/2024 is the calendar day before; its row still
    // expects the full date and no yesterday word.
    const std::time_t march1 = LocalTime(2024, 3, 1, 12);
    // The year-old row with the same month and day also expects the full date, so the year counts
    // in the match too; with two recipients only the first is named, followed by 他.
    const Row rows[] = {
        {"today", march3, Mail("10:20 03/03/2024", "鈴木", "s@example.jp", "To: 山田 <y@example.jp>"),
         "このメールは 山田 さん に 鈴木 さんから 今日の 10:20に発信されました"},
        {"yesterday", march3, Mail("23:59 03/02/2024", "鈴木", "", "To: y@example.jp"),
         "このメールは y@example.jp さん に 鈴木 さんから 昨日の 23:59に発信されました"},
        {"day before yesterday", march3, Mail("08:00 03/01/2024", "", "s@example.jp", "To: y@example.jp"),
         "このメールは y@example.jp さん に s@example.jp さんから おとといの 08:00に発信されました"},
        {"older", march3, Mail("08:00 02/28/2024", "鈴木", "", "To: y@example.jp"),
         "このメールは y@example.jp さん に 鈴木 さんから 02/28/2024の 08:00に発信されました"},
        {"last day of the previous month on the first", march1,
         Mail("22:00 02/29/2024", "鈴木", "", "To: y@example.jp"),
         "このメールは y@example.jp さん に 鈴木 さんから 02/29/2024の 22:00に発信されました"},
        {"same day a year before", march3, Mail("10:20 03/03/2023", "鈴木", "", "To: y@example.jp"),
         "このメールは y@example.jp さん に 鈴木 さんから 03/03/2023の 10:20に発信されました"},
        {"two recipients name the first", march3,
         Mail("10:20 03/03/2024", "鈴木", "", "To: 山田 <y@example.jp>, t@example.jp"),
         "このメールは 山田 さん他 に 鈴木 さんから 今日の 10:20に発信されました"},
        {"unknown sender", march3, Mail("10:20 03/03/2024", "", "", "To: y@example.jp"),
         "このメールは y@example.jp さん に 不明 さんから 今日の 10:20に発信されました"},
        {"unknown recipient", march3, Mail("10:20 03/03/2024", "鈴木", "", ""),
         "このメールは 不明 さん に 鈴木 さんから 今日の 10:20に発信されました"},
        {"neither known", march3, Mail("10:20 03/03/2024", "", "", ""), ""},
    };
    // Each row's name is streamed into a failure so the failing case can be told apart.
    for (const Row& row : rows)
        EXPECT_EQ(BuildMailInfoLine(row.header, Options(row.now)), row.expected) << row.name;
}

// The S/MIME notes depend on the option as well: an encrypted mail's note appears only with the
// option set, a signed mail's note appears only while a certificate viewer exists, and the
// broadcast view shows none.
TEST(MailInfoLine, OptionViewAndSmimeState) {
    const std::time_t now = LocalTime(2024, 3, 3, 12);
    common::CMailHeader encrypted = Mail("10:20 03/03/2024", "鈴木", "", "To: y@example.jp");
    encrypted.flags = common::kHeaderEncrypted;
    MailInfoLineInput off = Options(now);
    off.optionsWord = 0;
    EXPECT_EQ(BuildMailInfoLine(encrypted, off), "") << "the page carries the information itself";
    EXPECT_EQ(BuildMailInfoLine(encrypted, Options(now)),
              "暗号化されています（一覧表の右クリック⇒プロパティ⇒ファイルで参照できます）");

    common::CMailHeader signedMail = Mail("10:20 03/03/2024", "鈴木", "", "To: y@example.jp");
    signedMail.flags = common::kHeaderSigned;
    EXPECT_TRUE(BuildMailInfoLine(signedMail, Options(now)).starts_with("デジタル署名がされています"));
    MailInfoLineInput noViewer = Options(now);
    noViewer.certificateViewerAvailable = false;
    // Without a viewer the signed mail gets the ordinary note, not an empty one.
    EXPECT_TRUE(BuildMailInfoLine(signedMail, noViewer).starts_with("このメールは"));

    MailInfoLineInput broadcast = Options(now);
    broadcast.viewKind = kViewBroadcast;
    EXPECT_EQ(BuildMailInfoLine(signedMail, broadcast), "");
}

// The junk view reads a reason code from the file name, here the digits 07 before the underscore
// giving 7, and shows the caller's text for it even with the option off.
TEST(MailInfoLine, JunkViewNamesTheReasonInTheFileName) {
    common::CMailHeader junk = Mail("10:20 03/03/2024", "鈴木", "", "To: y@example.jp");
    junk.filePath = "/data/Mail/Spam/abc07_00000000.eml";
    MailInfoLineInput input = Options(LocalTime(2024, 3, 3, 12));
    input.optionsWord = 0; // the reason shows whatever the option says
    input.viewKind = kViewJunk;
    input.junkReasonText = [](int code) { return code == 7 ? std::string("件名") : std::string(); };
    EXPECT_EQ(BuildMailInfoLine(junk, input), "迷惑メールの要因(件名)");
    junk.filePath = "/data/Mail/Spam/abc03_00000000.eml";
    // Code 3 maps to an empty text, so the view falls back to the usual note, which the options
    // word of 0 leaves empty.
    EXPECT_EQ(BuildMailInfoLine(junk, input), "") << "no reason text: the usual note, off here";
    // A name with no such code gives -1.
    EXPECT_EQ(JunkReasonCodeOfName("x.eml"), -1);
}
