#include "mime/CMailMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using mime::CMailMessage;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;

// The header's lines without their CR-LF; the empty line that ends the header is the last entry.
std::vector<std::string> HeaderLines(const std::string& header) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < header.size()) {
        // For "A\r\n\r\n" this yields "A" and then "", because the loop stops once start reaches
        // the end. A header without a final CR-LF keeps its tail as the last entry.
        std::size_t end = header.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(header.substr(start));
            break;
        }
        lines.push_back(header.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The lines that start a header field (continuation lines left out), by field name.
std::vector<std::string> FieldNames(const std::string& header) {
    std::vector<std::string> names;
    for (const std::string& line : HeaderLines(header)) {
        // Empty lines and lines starting with a blank or tab are skipped. A line without a colon
        // gives its whole text, since substr treats npos as the rest of the string.
        if (!line.empty() && line[0] != ' ' && line[0] != '\t')
            names.push_back(line.substr(0, line.find(':')));
    }
    return names;
}

void FillBasic(CMailMessage& message) {
    message.m_from = "sender@example.jp";
    message.m_envelopeSender = "sender@example.jp";
    message.m_subject = "Hello";
    message.m_body = "body";
}

TEST(CMailMessageTest, WritesFieldsInOrderAndEndsWithAnEmptyLine) {
    CMailMessage message;
    FillBasic(message);
    // An empty To is still written as a field with no value.
    message.m_to = "";
    message.m_cc = "first@example.jp";
    message.m_secondCc = "second@example.jp";
    message.m_bcc = "hidden@example.jp";
    message.m_extraHeaderLine = "X-Priority: 2";
    message.m_inReplyTo = "<a@b>";
    message.m_references = "<r@b>";
    ASSERT_TRUE(message.FormatMessage());

    // Each Cc value gets its own field, and the Bcc value is never written to the header.
    EXPECT_THAT(FieldNames(message.m_header),
                ElementsAre("From", "To", "Cc", "Cc", "Date", "Message-ID", "Subject", "X-Priority",
                            "X-Mailer", "In-Reply-To", "References"));
    const std::vector<std::string> lines = HeaderLines(message.m_header);
    EXPECT_EQ(lines[1], "To: ");
    EXPECT_EQ(lines[2], "Cc: first@example.jp");
    EXPECT_EQ(lines[3], "Cc: second@example.jp");
    EXPECT_THAT(message.m_header, HasSubstr("\r\nX-Mailer: Velmarquist 1.30E\r\n"));
    EXPECT_THAT(message.m_header, ::testing::Not(HasSubstr("hidden@example.jp")));
    EXPECT_TRUE(message.m_header.ends_with("\r\nReferences: <r@b>\r\n\r\n"));
    EXPECT_TRUE(message.m_errorText.empty());
}

TEST(CMailMessageTest, PlainMimeLinesFollowTheBodyCharset) {
    struct Row {
        const char* charset;
        const char* contentType;
        const char* encoding;
    };
    for (const Row& row : {Row{"ISO-2022-JP", "text/plain; charset=\"ISO-2022-JP\"", "7bit"},
                           Row{"UTF-8", "text/plain; charset=\"UTF-8\"", "base64"}}) {
        SCOPED_TRACE(row.charset);
        CMailMessage message;
        FillBasic(message);
        message.m_mimeLines = true;
        message.m_bodyCharset = row.charset;
        message.FormatMessage();
        EXPECT_THAT(message.m_header,
                    HasSubstr("\r\nMIME-Version: 1.0\r\nContent-Type: " + std::string(row.contentType) +
                              "\r\nContent-Transfer-Encoding: " + row.encoding + "\r\n"));
    }
}

TEST(CMailMessageTest, CustomMimeHeaderEndsTheHeader) {
    CMailMessage message;
    FillBasic(message);
    message.m_mimeLines = true;
    // With m_customMimeHeader set, the caller's text is placed right after Subject and closes the
    // header, so the extra line, X-Mailer and both reply fields are left out.
    message.m_customMimeHeader = true;
    message.m_customMimeHeaderText =
        "MIME-Version: 1.0\r\nContent-Type: multipart/alternative;\r\n\tboundary=\"b\"";
    message.m_extraHeaderLine = "X-Priority: 1";
    message.m_inReplyTo = "<a@b>";
    message.m_references = "<r@b>";
    message.FormatMessage();
    EXPECT_TRUE(
        message.m_header.ends_with("Subject: Hello\r\n" + message.m_customMimeHeaderText + "\r\n\r\n"));
    for (const char* absent : {"X-Priority", "X-Mailer", "In-Reply-To", "References"})
        EXPECT_THAT(message.m_header, ::testing::Not(HasSubstr(absent)));
}

TEST(CMailMessageTest, BodyEndsWithExactlyOneLineEnd) {
    struct Row {
        const char* body;
        const char* formatted;
    };
    // One CR-LF is added unless the body already ends with CR-LF. A bare LF does not count, so
    // "a\n" gets one more.
    for (const Row& row : {Row{"text", "text\r\n"}, Row{"text\r\n", "text\r\n"}, Row{"", "\r\n"},
                           Row{"a\r\n\r\n", "a\r\n\r\n"}, Row{"a\n", "a\n\r\n"}}) {
        CMailMessage message;
        FillBasic(message);
        message.m_body = row.body;
        message.FormatMessage();
        EXPECT_EQ(message.m_body, row.formatted) << row.body;
    }
}

TEST(CMailMessageTest, MessageIdIsMadeOnceAndUniquePerMessage) {
    CMailMessage first, second;
    FillBasic(first);
    FillBasic(second);
    first.FormatMessage();
    second.FormatMessage();
    // The Id has two hexadecimal parts and the domain of the sender address.
    EXPECT_THAT(first.m_messageId, MatchesRegex("<[0-9a-f]+\\.[0-9a-f]+@example\\.jp>"));
    EXPECT_NE(first.m_messageId, second.m_messageId);
    EXPECT_THAT(first.m_header, HasSubstr("\r\nMessage-ID: " + first.m_messageId + "\r\n"));

    // A value set by the caller is kept, and formatting again does not change it.
    const std::string made = first.m_messageId;
    // The Id is made only while m_messageId is empty, so a second call keeps it.
    first.FormatMessage();
    EXPECT_EQ(first.m_messageId, made);
    CMailMessage given;
    FillBasic(given);
    given.m_messageId = "<given@example.jp>";
    given.FormatMessage();
    EXPECT_THAT(given.m_header, HasSubstr("\r\nMessage-ID: <given@example.jp>\r\n"));

    // Without any address the domain is "localhost".
    CMailMessage anonymous;
    anonymous.FormatMessage();
    EXPECT_THAT(anonymous.m_messageId, MatchesRegex("<.*@localhost>"));
}

// The zone is switched through TZ for one test and put back afterwards.
class ScopedTimeZone {
public:
    // m_hadOld tells an unset TZ apart from a set one, so the destructor can unset it again
    // instead of leaving a value behind. tzset makes the C library read the new TZ before the
    // message takes the local time.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old, m_hadOld = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (m_hadOld)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_old;
    bool m_hadOld = false;
};

TEST(CMailMessageTest, DateCarriesTheLocalOffset) {
    for (const auto& [zone, offset] :
         {std::pair{"JST-9", "+0900"}, std::pair{"EST5", "-0500"}, std::pair{"UTC0", "+0000"}}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone scoped(zone);
        CMailMessage message;
        FillBasic(message);
        message.FormatMessage();
        const std::vector<std::string> lines = HeaderLines(message.m_header);
        // From and the always-written To come first, so the third line is Date.
        const std::string date = lines[2];
        EXPECT_THAT(date, MatchesRegex("Date: [A-Z][a-z][a-z], [0-9]+ [A-Z][a-z][a-z] [0-9]{4} "
                                       "[0-9]{2}:[0-9]{2}:[0-9]{2} [-+][0-9]{4}"));
        EXPECT_TRUE(date.ends_with(offset)) << date;
    }
}

TEST(CMailMessageTest, LineBreaksInValuesCannotAddHeaderLines) {
    struct Row {
        const char* name;
        std::string subject;
        std::string line; // the Subject line as written, with its continuation lines
    };
    // A lone CR, LF or CR-LF is removed, joining the text around it, unless a blank or tab
    // follows. In that case it stays as a fold written with CR-LF, and a doubled break before a
    // blank collapses into one fold.
    const std::vector<Row> rows = {
        {"crlf_injection", "Hi\r\nBcc: victim@example.jp", "Subject: HiBcc: victim@example.jp\r\n"},
        {"bare_lf", "Hi\nX-Evil: 1", "Subject: HiX-Evil: 1\r\n"},
        {"bare_cr", "Hi\rX-Evil: 1", "Subject: HiX-Evil: 1\r\n"},
        {"empty_line_would_end_header", "Hi\r\n\r\nbody", "Subject: Hibody\r\n"},
        {"fold_stays", "=?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=\r\n =?ISO-2022-JP?B?GyRCJUYbKEI=?=",
         "Subject: =?ISO-2022-JP?B?GyRCJUYlOSVIGyhC?=\r\n =?ISO-2022-JP?B?GyRCJUYbKEI=?=\r\n"},
        {"tab_fold_stays", "a\r\n\tb", "Subject: a\r\n\tb\r\n"},
        {"lf_fold_becomes_crlf", "a\n b", "Subject: a\r\n b\r\n"},
        {"doubled_break_before_blank_is_one_fold", "a\r\n\r\n b", "Subject: a\r\n b\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMailMessage message;
        FillBasic(message);
        message.m_subject = row.subject;
        // The To value carries a field of its own after a CR-LF, so every row also checks that no
        // Bcc field appears.
        message.m_to = "to@example.jp\r\nBcc: other@example.jp";
        message.FormatMessage();
        EXPECT_THAT(message.m_header, HasSubstr("\r\n" + row.line + "X-Mailer: "));
        EXPECT_THAT(FieldNames(message.m_header),
                    ElementsAre("From", "To", "Date", "Message-ID", "Subject", "X-Mailer"));
    }
}

} // namespace
