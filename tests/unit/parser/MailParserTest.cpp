// The mail parser on small mails written here, one behaviour a test: header fields, MIME parts,
// attachments, the text file and the modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "common/AddressSplit.h"
#include "common/Base64.h"
#include "common/MailDate.h"
#include "common/MailRecords.h"
#include "common/SecretBox.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "parser/PartMemory.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using common::SubHeader;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Runs the mail parser end to end on small mails built as strings. The fixture writes each mail to
// a fresh numbered file in a per-test temporary folder and calls LoadMailFile with a mode and
// optional request changes. It gathers the returned string, the filled header, the parsed mail and
// the text file into a Parsed record, which the tests check. Multipart and Attachment build
// multipart/mixed mails on the boundary "b", so every separator is "--b" and the caller ends the
// mail with "--b--". Because the fixture numbers its files, a text file's name depends on how many
// parses the test has already run.
struct Parsed {
    // The string LoadMailFile returns; ResultTextByMode shows it is the text path in the raw text
    // mode and empty in the other modes tried.
    std::string result;
    common::CMailHeader header;
    common::CParsedMail mail;
    // Contents of the text file the parse was pointed at; textWritten tells a missing file from an
    // empty one.
    std::string text;
    bool textWritten = false;

    // Splits header.attachmentNames on '|' into paths. For "x|y" this yields "x" and "y", and an
    // empty list yields no entries.
    std::vector<std::string> attachments() const {
        std::vector<std::string> paths;
        std::string list = header.attachmentNames;
        // The bound start <= size lets a trailing bar produce a final empty piece: "x|" yields "x"
        // and "".
        for (std::size_t start = 0; !list.empty() && start <= list.size();) {
            std::size_t bar = list.find('|', start);
            // With no further bar, a length of npos takes the rest of the list.
            paths.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        return paths;
    }
};

// Each test gets its own TempDir, so files from one test never meet another's; m_count numbers the
// mails within one test.
class MailParser : public ::testing::Test {
protected:
    // Defaults to LMF_RAWTEXT. The adjust callback runs after the default paths are set, so it can
    // override them or fill other request fields such as the line cap, displayState or secrets.
    Parsed Parse(const std::string& mail, int mode = parser::LMF_RAWTEXT,
                 const std::function<void(parser::MailParseRequest&)>& adjust = nullptr) {
        // The counter is incremented before use, so a test's first mail is mail1.eml with text
        // file Temp1.txt; ResultTextByMode relies on the fourth parse using Temp4.txt.
        fs::path mailPath = m_dir / ("mail" + std::to_string(++m_count) + ".eml");
        WriteFile(mailPath, mail);
        parser::MailParseRequest request;
        request.mode = mode;
        request.mailPath = mailPath.string();
        request.textPath = (m_dir / ("Temp" + std::to_string(m_count) + ".txt")).string();
        // All parses of a test share one Attf folder; EachParseWritesIntoAFolderOfItsOwn shows the
        // parser makes a separate subfolder inside it per parse.
        request.attfPath = (m_dir / "Attf").string();
        if (adjust)
            adjust(request);
        Parsed parsed;
        parsed.result = parser::LoadMailFile(request, parsed.header, parsed.mail);
        // Checked before reading, so a header-only parse can be told apart from one that never
        // created the text file.
        parsed.textWritten = fs::exists(request.textPath);
        parsed.text = ReadFile(request.textPath);
        return parsed;
    }

    TempDir m_dir;
    int m_count = 0;
};

// extraHeader goes between Subject and Content-Type and must end each of its lines with CR LF. The
// empty line after Content-Type ends the mail header, and the parts follow directly, so a caller's
// first part begins with "--b" or with preamble text.
std::string Multipart(const std::string& parts, const std::string& extraHeader = "") {
    return "From: a@example.jp\r\nSubject: parts\r\n" + extraHeader +
           "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n" + parts;
}

// Builds one part that starts with the separator "--b". The disposition and encoding lines are
// left out when those arguments are empty. The CR LF after the body is consumed by the next
// separator, which is why saved attachments lack a final line end.
std::string Attachment(const std::string& disposition, const std::string& encoding, const std::string& body,
                       const std::string& type = "application/octet-stream") {
    std::string part = "--b\r\nContent-Type: " + type + "\r\n";
    if (!disposition.empty())
        part += "Content-Disposition: " + disposition + "\r\n";
    if (!encoding.empty())
        part += "Content-Transfer-Encoding: " + encoding + "\r\n";
    return part + "\r\n" + body + "\r\n";
}

// The plain text part whose body most tests expect as the whole text file.
const std::string kTextPart = "--b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nThe text part.\r\n";

} // namespace

// Covers both branches: a first Received line that carries a date, and a mail with none, where the
// current time is used.
TEST_F(MailParser, ReceivedDateComesFromAFirstReceivedLineElseFromNow) {
    Parsed dated =
        Parse("Received: from a by b; Tue, 5 May 2009 10:20:30 +0900\r\nSubject: x\r\n\r\nbody\r\n");
    // Seconds are dropped and day and month are zero padded: "5 May 2009 10:20:30" becomes "10:20
    // 05/05/2009".
    EXPECT_EQ(dated.header.receivedDate, "10:20 05/05/2009");
    // The design wants the Received line's date text only when that first line has one.
    EXPECT_EQ(dated.header.receivedLines, "Received: from a by b; Tue, 5 May 2009 10:20:30 +0900");

    // Taking the time just before and just after the parse means a minute boundary crossed during
    // the test still matches one of the two.
    std::string before = common::ParseMailDate(common::FormatRfc822Date(true));
    Parsed undated = Parse("Subject: x\r\n\r\nbody\r\n");
    std::string after = common::ParseMailDate(common::FormatRfc822Date(true));
    EXPECT_TRUE(undated.header.receivedDate == before || undated.header.receivedDate == after)
        << undated.header.receivedDate;
    // A first Received line without a date (it is on the folded line) counts as none.
    Parsed folded = Parse("Received: from a\r\n\tby b; Tue, 5 May 2009 10:20:30 +0900\r\n\r\nbody\r\n");
    // The date sits on the continuation line, so the parse falls back to the current time, like
    // the undated mail.
    EXPECT_TRUE(folded.header.receivedDate == before || folded.header.receivedDate == after);
}

// One header with repeated and competing fields, to pin which occurrence each recognised field
// takes.
TEST_F(MailParser, HeaderFieldsFollowTheRecognitionRules) {
    Parsed p = Parse("Date: Tue, 5 May 2009 10:20:30 +0900\r\n"
                     "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>\r\n"
                     "Subject: first\r\n"
                     "To: a@example.jp\r\n"
                     "Subject: second\r\n"
                     "To: b@example.jp,\r\n c@example.jp\r\n"
                     "CC: d@example.jp\r\n"
                     "Reply-To: r@example.jp\r\n"
                     "X-Mailer: old\r\n"
                     "User-Agent: new\r\n"
                     "Message-ID: <1@example.jp>\r\n"
                     "References: <0@example.jp>\r\n"
                     "Thread-Topic: topic\r\n"
                     "Thread-Index: index\r\n"
                     "Return-Path: <bounce@example.jp>\r\n"
                     "X-Other: one\r\n  two\r\n"
                     "\r\nbody\r\n");
    const common::CMailHeader& h = p.header;
    EXPECT_EQ(h.date, "10:20 05/05/2009");
    EXPECT_EQ(h.fromAddress, "yamada@example.jp");
    // The encoded word before the address is decoded into fromName, and the angle-bracketed part
    // goes to fromAddress.
    EXPECT_EQ(h.fromName, "山田");
    EXPECT_EQ(h.subject, "first");                         // the first Subject counts
    EXPECT_EQ(h.toLine, "To: b@example.jp, c@example.jp"); // the last To, with its prefix
    EXPECT_EQ(h.ccLine, "CC: d@example.jp");
    EXPECT_EQ(h.replyTo, "r@example.jp");
    // The mail has both X-Mailer and the later User-Agent, and mailer takes the User-Agent value.
    EXPECT_EQ(h.mailer, "new");
    EXPECT_EQ(h.messageId, "<1@example.jp>");
    EXPECT_EQ(h.references, "<0@example.jp>");
    EXPECT_EQ(h.threadTopic, "topic");
    EXPECT_EQ(h.threadIndex, "index");
    // An unrecognised field keeps its folding, with CR LF and the leading blanks, unlike toLine,
    // whose folding was joined with one space. Return-Path does not appear in otherLines.
    EXPECT_EQ(h.otherLines, "X-Other: one\r\n  two");
    // The Reply-To field also raises its header flag, besides filling replyTo.
    EXPECT_TRUE(h.flags & common::kHeaderHasReplyTo);
}

// A decoded display name that holds a comma or semicolon is put in quotes, so the list still
// splits into the right number of recipients.
TEST_F(MailParser, AnEncodedNameWithACommaStaysOneRecipient) {
    const common::CMailHeader h =
        Parse("To: =?UTF-8?B?55Sw5LitLCDlpKrpg44=?= <taro@example.jp>, b@example.jp\r\n"
              "Cc: =?UTF-8?B?VGFuYWthOyBUYXJv?=\r\n <t@example.jp>\r\n\r\nbody\r\n")
            .header;
    EXPECT_EQ(h.toLine, "To: \"田中, 太郎\" <taro@example.jp>, b@example.jp");
    // substr(4) drops the "To: " prefix that toLine keeps.
    EXPECT_EQ(common::SplitAddressList(h.toLine.substr(4)).size(), 2u);
    // The folded Cc is joined, and the name that decodes with a semicolon is quoted as well.
    EXPECT_EQ(h.ccLine, "Cc: \"Tanaka; Taro\" <t@example.jp>");
}

TEST_F(MailParser, SubjectFoldingCapitalsAndTheMissingBlank) {
    // The six leading blanks of the continuation collapse to one space.
    EXPECT_EQ(Parse("Subject: one\r\n      two\r\n\r\nx\r\n").header.subject, "one two");
    // Field names are matched without regard to case.
    EXPECT_EQ(Parse("SUBJECT: caps\r\n\r\nx\r\n").header.subject, "caps");
    // With no blank after the colon the field is not recognised as Subject and lands in otherLines
    // instead.
    Parsed noBlank = Parse("Subject:tight\r\n\r\nx\r\n");
    EXPECT_EQ(noBlank.header.subject, "");
    EXPECT_EQ(noBlank.header.otherLines, "Subject:tight");
    // A header cut off before its empty line keeps its last field.
    EXPECT_EQ(Parse("From: a@example.jp\r\nSubject: cut off").header.subject, "cut off");
}

// Only the unbroken run of Received fields at the top is kept; the X-Spam field ends it, and the
// later Received field is in neither receivedLines nor otherLines.
TEST_F(MailParser, OnlyTheReceivedLinesAboveOtherFieldsAreKept) {
    Parsed p = Parse("Received: from a\r\n by b\r\nReceived: from c\r\nX-Spam: no\r\nReceived: from d\r\n"
                     " by e\r\nSubject: s\r\n\r\nbody\r\n");
    // Folded Received fields are joined with one space, and separate fields are joined with CR LF.
    EXPECT_EQ(p.header.receivedLines, "Received: from a by b\r\nReceived: from c");
    EXPECT_EQ(p.header.otherLines, "X-Spam: no");
}

// The boundary parameter sits on a tab-folded continuation of Content-Type. The separators are
// "--" followed by the boundary "----=_X".
TEST_F(MailParser, BoundaryOnAContinuationLineMatchesSeparatorAndClosingLine) {
    Parsed p = Parse("Subject: b\r\nContent-Type: multipart/mixed;\r\n\tboundary=\"----=_X\"\r\n\r\n"
                     "------=_X\r\nContent-Type: text/plain\r\n\r\nfirst part\r\n"
                     "------=_X\r\nContent-Type: text/plain\r\n\r\nsecond part\r\n"
                     "------=_X--\r\n");
    // The stored boundary has lost its leading dashes, yet both separators and the closing
    // "------=_X--" line still match.
    EXPECT_EQ(p.mail.top.boundary, "=_X");
    // Both text parts are written to the text file one after the other.
    EXPECT_EQ(p.text, "first part\r\nsecond part\r\n");
}

TEST_F(MailParser, AttachmentsInEveryEncodingAreSavedWithoutTheLineEndOfTheBoundary) {
    // The CR LF before a separator belongs to the separator; an encoding the parser does not
    // decode (8bit here, or none) keeps the lines as they came.
    Parsed p = Parse(Multipart(
        kTextPart + Attachment("attachment; filename=\"a.bin\"", "8bit", "raw bytes\r\nline two") +
        Attachment("attachment; filename=\"b.bin\"", "base64", "aGVs\r\nbG8=") +
        Attachment("attachment; filename=\"c.txt\"", "quoted-printable", "caf=C3=A9 soft=\r\nbreak") +
        Attachment("attachment; filename=\"d.txt\"", "quoted-printable", "ends soft=") + "--b--\r\n"));
    std::vector<std::string> files;
    for (const std::string& path : p.attachments())
        files.push_back(fs::path(path).filename().string() + "=" + ReadFile(path));
    // The 8bit body keeps its inner CR LF. Base64 lines are joined before decoding. The
    // quoted-printable soft break "=\r\n" is removed and "=C3=A9" becomes the bytes C3 A9. A lone
    // "=" at the very end of a body is dropped.
    EXPECT_EQ(files, (std::vector<std::string>{"a.bin=raw bytes\r\nline two", "b.bin=hello",
                                               "c.txt=caf\xC3\xA9 softbreak", "d.txt=ends soft"}));
    EXPECT_TRUE(p.header.flags & common::kHeaderHasAttachment);
    // Attachment bodies never reach the text file; only the text part does.
    EXPECT_EQ(p.text, "The text part.\r\n");
}

TEST_F(MailParser, ANamelessAttachmentIsNamedAfterItsPlaceInThePartList) {
    // Part 0 is the mail, part 1 what stands before the first separator, part 2 the attachment.
    Parsed p = Parse(Multipart(Attachment("attachment;", "base64", "aGVsbG8=") + "--b--\r\n"));
    ASSERT_EQ(p.attachments().size(), 1u);
    // This is the test's first parse, so its text file is Temp1.txt. The attachment still gets a
    // name of the same pattern, with a number taken from its place in the part list, not from the
    // fixture's counter.
    EXPECT_EQ(fs::path(p.attachments()[0]).filename(), "Temp3.txt");
}

// Covers four naming routes: characters not allowed in a name, a name in raw non-ASCII bytes, an
// RFC 2231 name split into segments, and an encoded word inside a quoted filename.
TEST_F(MailParser, AttachmentNamesAreMadeSafeAndDecoded) {
    Parsed p = Parse(Multipart(
        Attachment("attachment; filename=\"a:b?.txt\"", "base64", "YQ==") +
        Attachment("attachment; filename=\"\xEF\xBD\xB6\xEF\xBE\x85.txt\"", "base64", "Yg==") +
        Attachment(
            "attachment;\r\n filename*0*=ISO-2022-JP''%1B%24B8%2B%40Q;\r\n filename*1*=%3Dq%1B%28B.pdf",
            "base64", "Yw==") +
        Attachment("attachment; filename=\"=?ISO-2022-JP?B?GyRCOCtAUT1xGyhC?=.doc\"", "base64", "ZA==") +
        "--b--\r\n"));
    std::vector<std::string> names;
    for (const std::string& path : p.attachments())
        names.push_back(fs::path(path).filename().string());
    // ':' and '?' are replaced by letters ("a:b?.txt" becomes "aGbE.txt"). Raw bytes are kept as
    // they came. The segments filename*0* and filename*1* are joined before percent-decoding and
    // charset conversion, so an escape sequence split across them still converts.
    EXPECT_EQ(names, (std::vector<std::string>{"aGbE.txt", "\xEF\xBD\xB6\xEF\xBE\x85.txt", "見積書.pdf",
                                               "見積書.doc"}));
}

// The RFC 2231 charset'language'value form is converted from whatever charset it names; the
// language tag "fr" is ignored for the name.
TEST_F(MailParser, Rfc2231NamesInAnyCharset) {
    Parsed p = Parse(Multipart(
        Attachment("attachment; filename*=UTF-8''%E8%A6%8B%E7%A9%8D.txt", "base64", "YQ==") +
        Attachment("attachment; filename*=iso-8859-1'fr'caf%E9.txt", "base64", "Yg==") + "--b--\r\n"));
    ASSERT_EQ(p.attachments().size(), 2u);
    EXPECT_EQ(fs::path(p.attachments()[0]).filename(), "見積.txt");
    EXPECT_EQ(fs::path(p.attachments()[1]).filename(), "café.txt");
}

// An image with a Content-ID, referenced by cid: from the HTML part, parsed in the HTML page mode.
TEST_F(MailParser, AnInlineImageIsSavedUnderItsContentIdAndNotListed) {
    Parsed p = Parse(Multipart("--b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n"
                               "<html><body><img src=\"cid:logo@x\"></body></html>\r\n"
                               "--b\r\nContent-Type: image/png\r\nContent-ID: <logo@x>\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo=\r\n--b--\r\n"),
                     parser::LMF_HTMLPAGE);
    // Such a part is not listed in attachmentNames and does not raise the attachment flag.
    EXPECT_EQ(p.header.attachmentNames, "");
    EXPECT_TRUE(p.header.flags & common::kHeaderHasHtml);
    EXPECT_FALSE(p.header.flags & common::kHeaderHasAttachment);
    const SubHeader* image = nullptr;
    for (const SubHeader& part : p.mail.parts)
        if (part.contentId == "logo@x")
            image = &part;
    ASSERT_NE(image, nullptr);
    // Its file is named after the Content-ID with the angle brackets removed.
    EXPECT_EQ(fs::path(image->name).filename(), "logo@x");
    EXPECT_EQ(ReadFile(image->name), "\x89PNG\r\n\x1a\n");
    // The page points its image at the saved file.
    EXPECT_NE(p.text.find(parser::MakeFileUrl(image->name)), std::string::npos) << p.text;
}

// A text/plain body that looks like HTML is treated as HTML only when the part declares
// text/plain.
TEST_F(MailParser, PlainTextThatIsHtmlReachesTheTextOnlyThroughHtmlToText) {
    Parsed declared =
        Parse("Subject: h\r\nContent-Type: text/plain\r\n\r\n<html><body><p>Hello</p></body></html>\r\n");
    EXPECT_TRUE(declared.header.flags & common::kHeaderHasHtml);
    EXPECT_NE(declared.text.find("Hello"), std::string::npos);
    // The tags are gone from the text, which means it was converted to text rather than copied.
    EXPECT_EQ(declared.text.find("<p>"), std::string::npos) << declared.text;

    // With no Content-Type at all the same body is copied unchanged and no HTML flag is set.
    Parsed undeclared = Parse("Subject: h\r\n\r\n<html><body><p>Hello</p></body></html>\r\n");
    EXPECT_FALSE(undeclared.header.flags & common::kHeaderHasHtml);
    EXPECT_EQ(undeclared.text, "<html><body><p>Hello</p></body></html>\r\n");

    // With another text part the HTML-looking one is left out.
    Parsed both = Parse(
        Multipart(kTextPart + "--b\r\nContent-Type: text/plain\r\n\r\n<HTML>hidden</HTML>\r\n--b--\r\n"));
    // When a real text part exists, the HTML-looking text/plain part is left out of the text
    // entirely.
    EXPECT_EQ(both.text, "The text part.\r\n");
}

// Once a message/delivery-status part is met, parsing stops. Neither that part's lines nor the
// attachment after it reach the text or the attachment list.
TEST_F(MailParser, ADeliveryStatusPartEndsTheRead) {
    Parsed p =
        Parse(Multipart("--b\r\nContent-Type: text/plain\r\n\r\nMail could not be delivered.\r\n"
                        "--b\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; x\r\n" +
                        Attachment("attachment; filename=after.bin", "base64", "aGVsbG8=") + "--b--\r\n"));
    EXPECT_EQ(p.header.attachmentNames, "");
    EXPECT_EQ(p.text, "Mail could not be delivered.\r\n");
}

TEST_F(MailParser, SmimeParts) {
    // A detached signature marks the mail signed and is not listed.
    Parsed signedMail = Parse("Subject: s\r\nContent-Type: multipart/signed; "
                              "protocol=\"application/pkcs7-signature\"; boundary=\"b\"\r\n\r\n" +
                              kTextPart +
                              Attachment("attachment; filename=smime.p7s", "base64", "MIIB",
                                         "application/pkcs7-signature; name=smime.p7s") +
                              "--b--\r\n");
    EXPECT_TRUE(signedMail.header.flags & common::kHeaderSigned);
    EXPECT_FALSE(signedMail.header.flags & common::kHeaderHasAttachment);
    EXPECT_EQ(signedMail.header.attachmentNames, "");
    // The signed content is saved to smimePayloadPath for a later S/MIME step.
    EXPECT_TRUE(fs::exists(signedMail.mail.smimePayloadPath));
    EXPECT_EQ(signedMail.text, "The text part.\r\n");

    // An enveloped mail: the payload is saved for the S/MIME step, the text shows "...".
    Parsed enveloped = Parse("Subject: e\r\nContent-Type: application/pkcs7-mime; smime-type=enveloped-data;"
                             " name=\"smime.p7m\"\r\nContent-Transfer-Encoding: base64\r\n\r\nMIIBAAAA\r\n");
    // The mask checks that the encrypted flag and the 0x10000000 bit are set and that the
    // attachment flag is clear.
    EXPECT_EQ(enveloped.header.flags &
                  (common::kHeaderEncrypted | 0x10000000u | common::kHeaderHasAttachment),
              common::kHeaderEncrypted | 0x10000000u);
    // The payload file holds the base64-decoded body: eight base64 characters give these six
    // bytes.
    EXPECT_EQ(ReadFile(enveloped.mail.smimePayloadPath), std::string("0\x82\x01\x00\x00\x00", 6));
    // In place of unreadable content, the text file holds two line ends and "...".
    EXPECT_EQ(enveloped.text, "\r\n\r\n...\r\n");
}

// The mail is plain, but LMF_ENCRYPTED in the mode alone gives the dots text and the encrypted
// flag, and the attachment flag stays clear.
TEST_F(MailParser, AnEncryptedMailWithoutTextWritesDots) {
    Parsed p = Parse(Multipart(Attachment("attachment; filename=x.bin", "base64", "aGVsbG8=") + "--b--\r\n"),
                     parser::LMF_RAWTEXT | parser::LMF_ENCRYPTED);
    EXPECT_EQ(p.text, "\r\n\r\n...\r\n");
    EXPECT_TRUE(p.header.flags & common::kHeaderEncrypted);
    EXPECT_FALSE(p.header.flags & common::kHeaderHasAttachment);
    // LMF_SIGNED in the mode likewise sets the signed flag on an ordinary mail.
    EXPECT_TRUE(Parse("Subject: x\r\n\r\nbody\r\n", 0x20 | parser::LMF_SIGNED).header.flags &
                common::kHeaderSigned);
}

// Mode 0x60 is the header-only mode of this test: it returns an empty result, writes an empty text
// file and saves no attachments.
TEST_F(MailParser, HeaderOnlyModeFillsTheHeaderAndWritesNothing) {
    std::string attachmentFirst =
        Multipart(Attachment("attachment; filename=x.bin", "base64", "aGVsbG8=") + kTextPart + "--b--\r\n",
                  "X-Priority: 1\r\n");
    // With the attachment before the text part, the attachment flag and the X-Priority flag are
    // both set, while attachmentNames stays empty.
    Parsed first = Parse(attachmentFirst, 0x60);
    EXPECT_EQ(first.result, "");
    EXPECT_TRUE(first.textWritten);
    EXPECT_EQ(first.text, "");
    EXPECT_EQ(first.header.subject, "parts");
    EXPECT_EQ(first.header.attachmentNames, "");
    EXPECT_EQ(first.header.flags & (common::kHeaderHasAttachment | common::kHeaderHighPriority),
              common::kHeaderHasAttachment | common::kHeaderHighPriority);
    // No attachment folder is created at all in this mode.
    EXPECT_FALSE(fs::exists(m_dir / "Attf"));

    const std::string textFirstMail =
        Multipart(kTextPart + Attachment("attachment; filename=x.bin", "base64", "aGVsbG8=") + "--b--\r\n");
    Parsed textFirst = Parse(textFirstMail, 0x60);
    // With the text part first, the read ends before the attachment's header, so the attachment
    // flag stays clear.
    EXPECT_FALSE(textFirst.header.flags & common::kHeaderHasAttachment);

    // With a line cap (the folders of other programs) the read goes on through the body to that
    // line; the text's one line is line 8 of this mail, the attachment's header comes after it.
    auto capped = [](long long cap) {
        return [cap](parser::MailParseRequest& request) { request.headerOnlyLineCap = cap; };
    };
    Parsed read = Parse(textFirstMail, 0x60, capped(parser::kOtherProgramsHeaderLines));
    EXPECT_TRUE(read.header.flags & common::kHeaderHasAttachment);
    EXPECT_EQ(read.text, "");
    EXPECT_FALSE(fs::exists(m_dir / "Attf"));
    // A cap of 8 ends the read on the text line, before the attachment header.
    EXPECT_FALSE(Parse(textFirstMail, 0x60, capped(8)).header.flags & common::kHeaderHasAttachment);
}

TEST_F(MailParser, ResultTextByMode) {
    std::string mail = "Subject: r\r\n\r\nbody\r\n";
    Parsed raw = Parse(mail);
    // Only the raw text mode returns the text file's path.
    EXPECT_EQ(raw.result, (m_dir / "Temp1.txt").string());
    EXPECT_EQ(Parse(mail, 0x60).result, "");
    EXPECT_EQ(Parse(mail, 0x81B).result, ""); // the display step takes it from the text file
    // An empty mail gives an empty result and no text file; Temp4.txt is the name the fourth parse
    // would use.
    EXPECT_EQ(Parse("", 0x20).result, "");
    EXPECT_FALSE(fs::exists(m_dir / "Temp4.txt")) << "an empty mail writes nothing";
    // A request built by hand, leaving the mode at its default, to test paths the fixture never
    // produces.
    parser::MailParseRequest missing;
    missing.mailPath = (m_dir / "missing.eml").string();
    missing.textPath = (m_dir / "missing.txt").string();
    common::CMailHeader header;
    // The two-argument overload, which takes no CParsedMail.
    EXPECT_EQ(parser::LoadMailFile(missing, header), "");
    EXPECT_FALSE(fs::exists(missing.textPath));
    // An empty mail path also gives an empty result.
    missing.mailPath.clear();
    EXPECT_EQ(parser::LoadMailFile(missing, header), "");
    // A folder or a FIFO where the mail should be is no mail, and the FIFO is not waited on.
    const fs::path fifo = m_dir / "fifo.eml";
    // A FIFO with no writer: opening it for reading would block, so the parser must reject it by
    // its file type before opening it, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& notAFile : {fs::path(m_dir.path()), fifo}) {
        missing.mailPath = notAFile.string();
        EXPECT_EQ(parser::LoadMailFile(missing, header), "") << notAFile;
        EXPECT_FALSE(fs::exists(missing.textPath)) << notAFile;
    }
}

// A displayState of 2, set before the display-mode parse, gives an empty result and an empty text.
TEST_F(MailParser, ASupersededDisplayWritesNoText) {
    std::atomic<int> state{2};
    Parsed p = Parse("Subject: s\r\n\r\nbody\r\n", 0x81B,
                     [&](parser::MailParseRequest& request) { request.displayState = &state; });
    EXPECT_EQ(p.result, "");
    EXPECT_EQ(p.text, "");
}

// Mode 0x2020 keeps only the first 500 lines of the mail file.
TEST_F(MailParser, FirstLinesModeStopsAfter500Lines) {
    std::string mail = "Subject: long\r\n\r\n";
    for (int i = 3; i <= 700; ++i)
        mail += "line " + std::to_string(i) + "\r\n";
    Parsed p = Parse(mail, 0x2020);
    EXPECT_NE(p.text.find("line 500\r\n"), std::string::npos);
    EXPECT_EQ(p.text.find("line 501\r\n"), std::string::npos);
}

// Mode 0x220 keeps recognised fields already in the header passed in; the fixture is bypassed so a
// pre-filled header can be handed over.
TEST_F(MailParser, KeepHeaderLeavesTheRecognisedFields) {
    common::CMailHeader kept;
    kept.subject = "kept";
    kept.fromAddress = "old@example.jp";
    fs::path mail = m_dir / "keep.eml";
    WriteFile(mail, "From: new@example.jp\r\nSubject: new\r\nX-Priority: 5\r\n\r\nbody\r\n");
    parser::MailParseRequest request;
    request.mode = 0x220;
    request.mailPath = mail.string();
    request.textPath = (m_dir / "keep.txt").string();
    parser::LoadMailFile(request, kept);
    EXPECT_EQ(kept.subject, "kept");
    EXPECT_EQ(kept.fromAddress, "old@example.jp");
    // Flags are still set from the mail: X-Priority 5 gives low priority, although Subject and
    // From were kept.
    EXPECT_TRUE(kept.flags & common::kHeaderLowPriority);
}

TEST_F(MailParser, PriorityReceiptAndDelSpFlags) {
    Parsed p = Parse("Subject: f\r\nX-Priority: 2 (High)\r\nDisposition-Notification-To: a@example.jp\r\n"
                     "Content-Type: text/plain; format=flowed; delsp=yes\r\n\r\nab \r\ncd\r\n");
    // The mask checks three flag bits that this test ties to the X-Priority, the notification
    // request and delsp, and all three are set.
    EXPECT_EQ(p.header.flags & (0x40u | 0x800u | 0x20000000u), 0x40u | 0x800u | 0x20000000u);
    // With delsp=yes the trailing blank of a flowed line is removed when it is joined: "ab " and
    // "cd" become "abcd".
    EXPECT_EQ(p.text, "abcd\r\n");
    // Without delsp the blank of a flowed line stays.
    EXPECT_EQ(Parse("Content-Type: text/plain; format=flowed\r\n\r\nab \r\ncd\r\n-- \r\nsig\r\n").text,
              "ab cd\r\n-- \r\nsig\r\n");
}

TEST_F(MailParser, DotStuffedLinesAndThePreambleNotice) {
    // A line of two dots is unstuffed to one dot.
    EXPECT_EQ(Parse("Subject: d\r\n\r\na\r\n..\r\nb\r\n").text, "a\r\n.\r\nb\r\n");
    Parsed p = Parse(Multipart("This is a multi-part message in MIME format.\r\n\r\nstill preamble\r\n" +
                               kTextPart + "--b--\r\n"));
    // The MIME notice line and the empty line after it are dropped, while the rest of the preamble
    // reaches the text.
    EXPECT_EQ(p.text, "still preamble\r\nThe text part.\r\n");
    Parsed notice =
        Parse(Multipart("\r\nThis is a multi-part message in MIME format.\r\n" + kTextPart + "--b--\r\n"));
    EXPECT_EQ(notice.text, "The text part.\r\n");
    // The notice is known by its text as written, also under an encoding the mail header names.
    Parsed encoded =
        Parse(Multipart("This is a multi-part message in MIME format.\r\n" + kTextPart + "--b--\r\n",
                        "Content-Transfer-Encoding: base64\r\n"));
    EXPECT_EQ(encoded.text, "The text part.\r\n");
}

// Each charset case is a Content-Type charset, the raw body bytes and the UTF-8 text expected in
// the file.
TEST_F(MailParser, TextPartsInAnyCharsetBecomeUtf8) {
    struct Case {
        const char* charset;
        std::string bytes;
        const char* utf8;
    } cases[] = {
        {"euc-jp", "\xA4\xB3\xA4\xF3\xA4\xCB\xA4\xC1\xA4\xCF", "こんにちは"},
        {"iso-8859-1", "caf\xE9", "café"},
        {"windows-1252", "\x93quoted\x94", "“quoted”"},
        {"gb2312", "\xC4\xE3\xBA\xC3", "你好"},
        {"big5", "\xA7\x41\xA6\x6E", "你好"},
        {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "Привет"},
        {"iso-2022-jp", "\x1b$B$3$s$K$A$O\x1b(B", "こんにちは"},
        {"shift_jis", "\x82\xB1\x82\xF1\x87\x40", "こん①"},
        {"utf-8", "ok \xFF end", "ok \xEF\xBF\xBD end"},
        {"", "\x82\xB1\x82\xF1", "こん"},         // no charset, not UTF-8: CP932
        {"", "\xE3\x81\x93\xE3\x82\x93", "こん"}, // no charset, valid UTF-8
    };
    for (const Case& c : cases) {
        // An empty charset gives a bare text/plain, which exercises the guess between UTF-8 and
        // CP932.
        std::string type =
            *c.charset ? std::string("text/plain; charset=\"") + c.charset + "\"" : "text/plain";
        Parsed p = Parse("Subject: c\r\nContent-Type: " + type + "\r\n\r\n" + c.bytes + "\r\n");
        // For the "utf-8" case, the invalid byte becomes a replacement sequence while the rest is
        // kept.
        EXPECT_EQ(p.text, std::string(c.utf8) + "\r\n") << c.charset;
    }
    // Encoded bodies are decoded before the conversion.
    Parsed qp = Parse(
        "Content-Type: text/plain; charset=shift_jis\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
        "=82=B1=82=F1=\r\n=82=C9\r\n");
    // The soft break joins the two quoted-printable lines before the conversion, and the hard line
    // end stays.
    EXPECT_EQ(qp.text, "こんに\r\n");
    Parsed b64 = Parse("Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                       "44GT44KT\r\n44Gr44Gh\r\n44Gv\r\n");
    // The three base64 lines are joined and decoded as one. The decoded bytes have no line end, so
    // neither does the text.
    EXPECT_EQ(b64.text, "こんにちは");
}

TEST_F(MailParser, Base64DecodesWhateverItsLineLengthsAndTrailingBlanks) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>((i * 7919) % 256);
    std::string encoded = common::Base64Encode(bytes);
    std::string body;
    // None of these lengths is a multiple of 4, so base64 quads are split across lines.
    int lengths[] = {3, 7, 1, 76, 2, 13};
    for (std::size_t pos = 0, n = 0; pos < encoded.size(); ++n) {
        std::size_t length = lengths[n % 6];
        // Odd-numbered lines get two blanks and a tab before their line end.
        body += encoded.substr(pos, length) + (n % 2 ? "  \t" : "") + "\r\n";
        pos += length;
    }
    // Drops the last CR LF because Attachment appends one after the body.
    body.resize(body.size() - 2);
    Parsed p = Parse(Multipart(Attachment("attachment; filename=odd.bin", "base64", body) + "--b--\r\n"));
    ASSERT_EQ(p.attachments().size(), 1u);
    EXPECT_EQ(ReadFile(p.attachments()[0]), bytes);
}

TEST_F(MailParser, TwoAttachmentsWithOneNameBothSurvive) {
    Parsed p = Parse(Multipart(Attachment("attachment; filename=memo.txt", "base64", "Zmlyc3Q=") +
                               Attachment("attachment; filename=memo.txt", "base64", "c2Vjb25k") +
                               Attachment("attachment; filename=memo", "base64", "dGhpcmQ=") +
                               Attachment("attachment; filename=memo", "base64", "Zm91cnRo") + "--b--\r\n"));
    // A repeated name gets " (2)" before its extension, or at the end when there is none, so no
    // file overwrites another.
    ASSERT_EQ(p.attachments().size(), 4u);
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& path : p.attachments())
        files.emplace_back(fs::path(path).filename().string(), ReadFile(path));
    EXPECT_EQ(
        files,
        (std::vector<std::pair<std::string, std::string>>{
            {"memo.txt", "first"}, {"memo (2).txt", "second"}, {"memo", "third"}, {"memo (2)", "fourth"}}));
}

// Two parses of the same mail must not share files even though the attachments have the same name.
TEST_F(MailParser, EachParseWritesIntoAFolderOfItsOwn) {
    std::string mail = Multipart(Attachment("attachment; filename=same.txt", "base64", "b25l") + "--b--\r\n");
    Parsed first = Parse(mail);
    Parsed second = Parse(mail);
    ASSERT_EQ(first.attachments().size(), 1u);
    ASSERT_EQ(second.attachments().size(), 1u);
    fs::path a = first.attachments()[0], b = second.attachments()[0];
    EXPECT_NE(a.parent_path(), b.parent_path());
    // Each parse's subfolder sits directly inside Attf, and attachmentFolder names it.
    EXPECT_EQ(a.parent_path().parent_path(), m_dir / "Attf");
    EXPECT_EQ(a.filename(), "same.txt");
    EXPECT_EQ(b.filename(), "same.txt");
    EXPECT_EQ(ReadFile(a), "one");
    EXPECT_EQ(first.mail.attachmentFolder, a.parent_path().string());
}

// Parses the same mail once to disk and once into a PartMemory, then compares the names and the
// page after swapping folder paths.
TEST_F(MailParser, PartsKeptInMemoryAreNamedAsFilesAndNothingIsWritten) {
    const std::string mail =
        Multipart("--b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n"
                  "<html><body><p>logo <img src=\"cid:logo@x\"></p></body></html>\r\n"
                  "--b\r\nContent-Type: image/png\r\nContent-ID: <logo@x>\r\n"
                  "Content-Transfer-Encoding: base64\r\n\r\niVBORw0KGgo=\r\n" +
                  Attachment("attachment; filename=memo.txt", "base64", "Zmlyc3Q=") +
                  Attachment("attachment; filename=memo.txt", "base64", "c2Vjb25k") + "--b--\r\n");
    Parsed onDisk = Parse(mail, parser::LMF_HTMLPAGE);
    ASSERT_EQ(onDisk.attachments().size(), 2u);
    const std::string diskFolder = onDisk.mail.attachmentFolder;

    TempDir empty;
    // This folder is inside the empty TempDir and is never created.
    const fs::path memoryFolder = empty / "Attf/p-memory";
    parser::PartMemory parts(memoryFolder);
    std::string page;
    parser::MailParseRequest request;
    request.mode = parser::LMF_HTMLPAGE;
    request.mailPath = (empty / "mail.eml").string();
    request.textOut = &page;
    request.parts = &parts;
    common::CMailHeader header;
    common::CParsedMail parsed;
    // LoadMailText takes the mail as a string, writes the page into textOut and hands the parts to
    // PartMemory.
    parser::LoadMailText(request, mail, header, parsed);

    EXPECT_TRUE(fs::is_empty(empty.path())) << "nothing is written";
    EXPECT_EQ(parsed.attachmentFolder, memoryFolder.string());
    EXPECT_EQ(header.flags, onDisk.header.flags);
    // The same names, the same page, in another folder.
    auto inDiskFolder = [&](std::string text) {
        // Replaces every occurrence, since the page and the name list can name the folder many
        // times.
        for (std::size_t at; (at = text.find(memoryFolder.string())) != std::string::npos;)
            text.replace(at, memoryFolder.string().size(), diskFolder);
        return text;
    };
    EXPECT_EQ(inDiskFolder(header.attachmentNames), onDisk.header.attachmentNames);
    // The link list reads each part's size from its file, which a part in memory does not have.
    std::string diskPage = onDisk.text;
    // The on-disk page shows each part's size read from its file, and the in-memory page shows
    // "(オープン中)" instead, so the sizes are swapped out before comparing.
    for (const std::string size : {"(5 ﾊﾞｲﾄ)", "(6 ﾊﾞｲﾄ)"})
        diskPage.replace(diskPage.find(size), size.size(), "(オープン中)");
    EXPECT_EQ(inDiskFolder(page), diskPage);
    std::vector<std::pair<std::string, std::string>> kept;
    // The expected order is sorted by file name, not mail order.
    for (const auto& [path, bytes] : parts.parts())
        kept.emplace_back(fs::path(path).filename().string(), bytes);
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::string>>{
                        {"logo@x", "\x89PNG\r\n\x1a\n"}, {"memo (2).txt", "second"}, {"memo.txt", "first"}}));
}

// Names with path separators, leading dots or dashes, an absolute path, an overlong name, control
// characters and a file URL, plus a Content-ID made of parent references.
TEST_F(MailParser, HostileNamesStayInsideTheFolder) {
    Parsed p = Parse(Multipart(
        Attachment("attachment; filename=\"../../evil.sh\"", "base64", "YQ==") +
        Attachment("attachment;", "base64", "Yg==", "application/octet-stream; name=\"/etc/passwd\"") +
        Attachment("attachment; filename*=UTF-8''%2E%2E%2F%2E%2E%2Fx", "base64", "Yw==") +
        Attachment("attachment; filename=\"-rf\"", "base64", "ZA==") +
        Attachment("attachment; filename=\"..\"", "base64", "ZQ==") +
        Attachment("attachment; filename=\"" + std::string(300, 'n') + ".pdf\"", "base64", "Zg==") +
        Attachment("attachment; filename=\"a\x01\x1f b.txt\"", "base64", "Zw==") +
        Attachment("attachment; filename=\"file:///C:/dir/x.txt\"", "base64", "aA==") +
        "--b\r\nContent-Type: image/gif\r\nContent-ID: <../../cid>\r\nContent-Transfer-Encoding: "
        "base64\r\n\r\naQ==\r\n"
        "--b--\r\n"));
    std::vector<std::string> names;
    for (const std::string& path : p.attachments()) {
        fs::path file(path);
        EXPECT_EQ(file.parent_path().parent_path(), m_dir / "Attf") << path;
        names.push_back(file.filename().string());
    }
    // Eight listed names; the image part with a Content-ID is not in the list.
    ASSERT_EQ(names.size(), 8u);
    // '/' is replaced by 'F', and a name starting with a dot gets a leading underscore, so no part
    // of the name can leave the folder.
    EXPECT_EQ(names[0], "_..F..Fevil.sh");
    EXPECT_EQ(names[1], "FetcFpasswd");
    EXPECT_EQ(names[2], "_..F..Fx");
    EXPECT_EQ(names[3], "_-rf");
    EXPECT_EQ(names[4], "__");
    // 300 characters plus ".pdf" are cut to 196 plus the extension, 200 in all.
    EXPECT_EQ(names[5], std::string(196, 'n') + ".pdf");
    // The two control characters are replaced by printable ones, and the blank stays.
    EXPECT_EQ(names[6], "a1O b.txt");
    EXPECT_EQ(names[7], "fileGFFFCGFdirFx.txt");
    for (const SubHeader& part : p.mail.parts) {
        // The Content-ID image is saved under a flattened name inside the parse's subfolder too.
        if (part.contentId == "../../cid") {
            EXPECT_EQ(fs::path(part.name).parent_path().parent_path(), m_dir / "Attf") << part.name;
        }
    }
    // Nothing else was written anywhere else.
    std::vector<fs::path> outside;
    // Counts regular files whose grandparent folder is not Attf; only the mail file and its text
    // file should be found.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.path()))
        if (entry.is_regular_file() && entry.path().parent_path().parent_path() != m_dir / "Attf")
            outside.push_back(entry.path().filename());
    EXPECT_EQ(outside.size(), 2u) << "the mail and its text file";
}

TEST_F(MailParser, ASealedMailIsOpenedWithTheSecrets) {
    // The box holds keys in m_dir; a box over another folder has different keys.
    common::SecretBox box(m_dir.path());
    std::string sealed = box.ScrambleText("Subject: sealed\r\n\r\nsecret body\r\n");
    ASSERT_TRUE(common::SecretBox::IsScrambledText(sealed));
    auto asSealed = [&](parser::MailParseRequest& request) {
        // isScrambled answers true for any path, so the parser always tries to unseal with
        // secrets.
        request.isScrambled = [](const std::string&) { return true; };
        request.secrets = &box;
    };
    Parsed p = Parse(sealed, 0x20, asSealed);
    EXPECT_EQ(p.header.subject, "sealed");
    EXPECT_EQ(p.text, "secret body\r\n");

    TempDir otherData;
    common::SecretBox otherKey(otherData.path());
    Parsed wrongKey = Parse(sealed, 0x20, [&](parser::MailParseRequest& request) {
        request.isScrambled = [](const std::string&) { return true; };
        request.secrets = &otherKey;
    });
    // With the wrong key the parse yields an empty result and no header fields.
    EXPECT_EQ(wrongKey.result, "");
    EXPECT_EQ(wrongKey.header.subject, "");
}

// Every mail of the table parses the same with CR LF, LF and CR line ends, in every mode.
TEST_F(MailParser, LineEndsDoNotChangeAParse) {
    // The three mails: a multipart mail with attachments and an embedded mail, an HTML mail with
    // an inline image and links, and a flowed text mail with a folded encoded subject.
    const std::string mails[] = {
        Multipart(kTextPart + Attachment("attachment; filename=\"a.bin\"", "base64", "aGVs\r\nbG8=") +
                      Attachment("attachment; filename=q.txt", "quoted-printable", "x=3D1=\r\ny\r\nz") +
                      Attachment("inline; filename=m.eml", "", "Subject: inner\r\n\r\ninner body",
                                 "message/rfc822") +
                      "--b--\r\n",
                  "To: t@example.jp,\r\n\tu@example.jp\r\nX-Priority: 5\r\n"),
        Multipart(
            "--b\r\nContent-Type: text/html; charset=iso-2022-jp\r\n\r\n<html><body><p>\x1b$B$3$s\x1b(B</p>"
            "<img src=\"cid:i@x\"><a href=\"http://a.example/\">http://b.example/</a></body></html>\r\n"
            "--b\r\nContent-Type: image/png\r\nContent-ID: <i@x>\r\nContent-Transfer-Encoding: base64\r\n\r\n"
            "iVBORw0KGgo=\r\n--b--\r\n"),
        "Subject: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=\r\n =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=\r\n"
        "Content-Type: text/plain; charset=iso-2022-jp; format=flowed\r\n\r\n> quoted\r\n\x1b$B$3$s\x1b(B "
        "\r\nnext\r\n",
    };
    const int modes[] = {0x20, 0x60, 0x80, 0x1B, 0x2020, 0x28, 0x84, 0x8020, 0x2A};
    // Rewrites each CR LF pair as the given line end; a CR or LF standing alone is copied
    // unchanged.
    auto variant = [](const std::string& crlf, const char* end) {
        std::string out;
        for (std::size_t pos = 0; pos < crlf.size(); ++pos) {
            if (crlf.compare(pos, 2, "\r\n") == 0) {
                out += end;
                // Skips the LF of the pair already replaced.
                ++pos;
            } else {
                out += crlf[pos];
            }
        }
        return out;
    };
    // Takes Parsed by value, so rewriting its text leaves the caller's copy alone.
    auto folderless = [](Parsed p) {
        // The attachment folders differ from parse to parse; the names and bytes must not.
        std::string folder = p.mail.attachmentFolder;
        // The empty check matters: find of an empty string always matches at 0, which would loop
        // forever.
        for (std::size_t at; !folder.empty() && (at = p.text.find(folder)) != std::string::npos;)
            p.text.replace(at, folder.size(), "ATTF");
        std::string files;
        // Collects each saved or attachment-like part as "name=bytes;", using savedPath when
        // present and the part's name otherwise.
        for (const SubHeader& part : p.mail.parts)
            if (!part.savedPath.empty() || part.kind == SubHeader::kKindAttachmentLike)
                files += fs::path(part.savedPath.empty() ? part.name : part.savedPath).filename().string() +
                         "=" + ReadFile(part.savedPath.empty() ? part.name : part.savedPath) + ";";
        const common::CMailHeader& h = p.header;
        // Counting '/' in attachmentNames compares how many paths there are and how deep they go
        // without comparing the folders, which differ per parse.
        return std::vector<std::string>{
            p.text,
            files,
            std::to_string(h.flags),
            h.date,
            h.fromAddress,
            h.fromName,
            h.toLine,
            h.ccLine,
            h.subject,
            h.otherLines,
            h.receivedLines,
            std::to_string(std::count(h.attachmentNames.begin(), h.attachmentNames.end(), '/'))};
    };
    for (const std::string& mail : mails) {
        for (int mode : modes) {
            SCOPED_TRACE("mode " + std::to_string(mode) + "\n" + mail);
            // The CR LF parse is the reference, and the LF and CR variants of the same mail must
            // give equal vectors in the same mode.
            auto crlf = folderless(Parse(mail, mode));
            EXPECT_EQ(folderless(Parse(variant(mail, "\n"), mode)), crlf) << "LF";
            EXPECT_EQ(folderless(Parse(variant(mail, "\r"), mode)), crlf) << "CR";
        }
    }
}
