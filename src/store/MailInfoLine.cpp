/*
 * Builds the one-line note shown above an opened mail from its header. The note is one of three
 * things: the junk reason coded into a junk mail's file name, the encryption or signature state,
 * or a sentence naming recipient, sender and a relative day. WhenText splits the list-form date
 * "time date" and compares the date with the local calendar day of `now`. Checks run in a fixed
 * order, and the first one that gives text wins.
 */
#include "store/MailInfoLine.h"

#include <cstdlib>
#include <string_view>

#include "common/AddressSplit.h"
#include "common/OptionBits.h"
#include "common/PathUtil.h"
#include "store/ListIds.h"

namespace store {

namespace {

// The placeholder name used when neither a name nor an address is known; the recipient check
// compares against it.
constexpr const char* kUnknown = "不明";

// The month, day and year of a list-form date part "mm/dd/yyyy"; false when it is not one.
bool ReadDatePart(std::string_view date, int& month, int& day, int& year) {
    // Needs "mm/dd/yyyy" at the start, with slashes at positions 2 and 5; atoi then turns any
    // non-digit pair into 0, so "ab/01/2024" fails the positive check.
    if (date.size() < 10 || date[2] != '/' || date[5] != '/')
        return false;
    month = std::atoi(std::string(date.substr(0, 2)).c_str());
    day = std::atoi(std::string(date.substr(3, 2)).c_str());
    year = std::atoi(std::string(date.substr(6, 4)).c_str());
    return month > 0 && day > 0 && year > 0;
}

// "今日の 10:20", "昨日の 10:20", "おとといの 10:20" or "03/01/2024の 10:20".
std::string WhenText(const std::string& listDate, std::time_t now) {
    // The list date puts the time first, as in "10:20 03/04/2024"; without a blank the whole text
    // counts as the time and the date stays empty.
    const std::size_t blank = listDate.find(' ');
    const std::string time = blank == std::string::npos ? listDate : listDate.substr(0, blank);
    const std::string date = blank == std::string::npos ? std::string() : listDate.substr(blank + 1);
    std::tm today{};
    localtime_r(&now, &today);
    int month = 0, day = 0, year = 0;
    // Only dates in the same month and year are turned into words. For example, with today
    // 03/05/2024 and date 03/04/2024, daysAgo is 1. A later date or one three or more days back
    // keeps the "date" form.
    if (ReadDatePart(date, month, day, year) && year == today.tm_year + 1900 && month == today.tm_mon + 1) {
        const int daysAgo = today.tm_mday - day;
        if (daysAgo == 0)
            return "今日の " + time;
        if (daysAgo == 1)
            return "昨日の " + time;
        if (daysAgo == 2)
            return "おとといの " + time;
    }
    return date + "の " + time;
}

// Strips `prefix` only when the line starts with it exactly, so "to: x" is left whole.
std::string AfterPrefix(const std::string& line, std::string_view prefix) {
    return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
}

} // namespace

// The last 15 characters hold the code digits, "_" and the flag characters. atoi reads digits up
// to the first non-digit, so a tail starting "07_" gives 7.
int JunkReasonCodeOfName(const std::string& fileName) {
    if (fileName.size() < 15)
        return -1;
    const std::string tail = fileName.substr(fileName.size() - 15);
    if (tail[0] < '0' || tail[0] > '9')
        return -1;
    return std::atoi(tail.c_str());
}

std::string BuildMailInfoLine(const common::CMailHeader& header, const MailInfoLineInput& input) {
    // Broadcast views never get a note. A junk reason is shown before the option check, so it
    // appears even without kOptionNoHeaderTable.
    if (input.viewKind == kViewBroadcast)
        return {};
    if (input.viewKind == kViewJunk && input.junkReasonText) {
        const int code = JunkReasonCodeOfName(common::GetFileNameOfPath(header.filePath));
        // An empty reason text for the code falls through to the ordinary note.
        if (code >= 0)
            if (std::string reason = input.junkReasonText(code); !reason.empty())
                return "迷惑メールの要因(" + reason + ")";
    }
    if (!(input.optionsWord & common::kOptionNoHeaderTable))
        return {};
    // Encryption is reported before the signature, so a mail that is both encrypted and signed
    // shows only the encryption text.
    if (header.flags & common::kHeaderEncrypted)
        return "暗号化されています（一覧表の右クリック⇒プロパティ⇒ファイルで参照できます）";
    if ((header.flags & common::kHeaderSigned) && input.certificateViewerAvailable)
        return "デジタル署名がされています（電子証明書は「メニュー⇒表示⇒電子証明書を表示する」で確認できます"
               "）";

    const std::string sender = !header.fromName.empty()      ? header.fromName
                               : !header.fromAddress.empty() ? header.fromAddress
                                                             : kUnknown;
    std::string to = AfterPrefix(header.toLine, "To: ");
    // Only the first entry of a comma-separated To line is named; " さん他" marks that there were
    // more.
    const std::size_t comma = to.find(',');
    const bool more = comma != std::string::npos;
    if (more)
        to.resize(comma);
    std::string address, name;
    common::SplitNameAndAddress(to, address, name);
    std::string recipient = !name.empty() ? name : !address.empty() ? address : kUnknown;
    recipient += more ? " さん他" : " さん";
    // Nothing is said when neither side is known. "unknown" alone is compared, so an unknown
    // sender to "unknown さん他" still gets a note.
    if (sender == kUnknown && recipient == std::string(kUnknown) + " さん")
        return {};
    const std::time_t now = input.now ? input.now : std::time(nullptr);
    return "このメールは " + recipient + " に " + sender + " さんから " + WhenText(header.date, now) +
           "に発信されました";
}

} // namespace store
