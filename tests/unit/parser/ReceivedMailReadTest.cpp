// A just received mail parsed in memory: its text, and the HTML and attachment states of its
// parts, without a single file written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/MailRecords.h"
#include "parser/MailHeaderRead.h"
#include "support/TempDir.h"

namespace {

// Two parts under boundary b1: a plain text body and a base64 attachment with a one-line payload;
// the second half of the test edits a copy of this string.
const char* const kMixedMail = "Subject: report\r\n"
                               "MIME-Version: 1.0\r\n"
                               "Content-Type: multipart/mixed; boundary=\"b1\"\r\n"
                               "\r\n"
                               "--b1\r\n"
                               "Content-Type: text/plain; charset=us-ascii\r\n"
                               "\r\n"
                               "See the file.\r\n"
                               "--b1\r\n"
                               "Content-Type: application/pdf; name=\"a.pdf\"\r\n"
                               "Content-Transfer-Encoding: base64\r\n"
                               "Content-Disposition: attachment; filename=\"a.pdf\"\r\n"
                               "\r\n"
                               "JVBERi0xLjQK\r\n"
                               "--b1--\r\n";

} // namespace

TEST(ReceivedMailRead, CountsAttachmentsAndKeepsTheTextWithoutWritingFiles) {
    // The temporary folder gives the mail a path that is never created, so the final is_empty
    // check can see whether reading wrote anything there.
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "abc00_00000000.eml").string();
    common::CMailHeader header;
    header.filePath = path;
    const std::string text = parser::ReadReceivedMail(path, kMixedMail, header);
    EXPECT_NE(text.find("See the file."), std::string::npos);
    EXPECT_TRUE(header.flags & common::kHeaderHasAttachment);
    EXPECT_FALSE(header.flags & common::kHeaderHasHtml);
    EXPECT_EQ(header.subject, "report");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "nothing is written";

    // An attachment with no content is no attachment; an HTML part is seen.
    std::string empty = kMixedMail;
    // The 14 replaced characters are the 12-character payload line plus its CR LF, so the
    // attachment part keeps its headers but ends with no content.
    empty.replace(empty.find("JVBERi0xLjQK\r\n"), 14, "\r\n");
    // The 10 characters are "text/plain", whose first match is the first part's type, so that part
    // becomes HTML.
    empty.replace(empty.find("text/plain"), 10, "text/html");
    // A fresh header, so no flag from the first read can carry over into these checks.
    common::CMailHeader second;
    parser::ReadReceivedMail(path, empty, second);
    EXPECT_FALSE(second.flags & common::kHeaderHasAttachment);
    EXPECT_TRUE(second.flags & common::kHeaderHasHtml);
}
