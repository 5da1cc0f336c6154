// The message of one send item: header values, the plain body in ISO-2022-JP or, when that would
// lose characters, in UTF-8, wrapping and blank-line removal, file parts, kept MIME headers of
// HTML mail, redirected copies (sealed ones too) and the export file.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "common/Base64.h"
#include "common/HeaderWords.h"
#include "common/JisConvert.h"
#include "common/SecretBox.h"
#include "compose/OutgoingMail.h"
#include "mime/CMIMEMessage.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

using compose::BuildOutgoingMail;
using compose::EncodePlainBody;
using compose::OutgoingMailSettings;
using testsupport::TempDir;

// An ISO-2022-JP body back as UTF-8.
std::string FromJis(const std::string& jis) {
    // Goes through Shift_JIS and then CP932-to-UTF-8, so results compare directly against the
    // UTF-8 literals.
    return platform::Cp932ToUtf8(common::JisToSjis(jis));
}

// A base64 body in lines back as its bytes; every line at most 76 characters.
std::string FromBase64Lines(const std::string& text) {
    // Checks that every line ends in CRLF and holds at most 76 characters, then decodes the whole
    // text, line ends included.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos);
        EXPECT_LE(end - start, 76u);
        start = end + 2;
    }
    return common::Base64DecodeText(text);
}

// The value of the first header line that begins with `name` (": " included), "" when none.
std::string HeaderValue(const std::string& header, const std::string& name) {
    // A name at the very start matches directly; elsewhere it must follow a CRLF. For example,
    // looking for "To: " skips "Resent-To: " because the CRLF must come right before the name.
    const std::size_t at = header.starts_with(name) ? 0 : header.find("\r\n" + name);
    if (at == std::string::npos)
        return "";
    const std::size_t start = at == 0 ? name.size() : at + 2 + name.size();
    // The value ends at the next CRLF, so folded continuation lines are not included.
    return header.substr(start, header.find("\r\n", start) - start);
}

// Half-width kana come back widened and bare LF become CRLF. Lines that are only a dot or start
// with one stay as written, and no output byte has its high bit set.
TEST(EncodePlainBody, JapaneseGoesAsIso2022JpWithKanaWidenedAndCrLf) {
    const compose::PlainBody body =
        EncodePlainBody("拝啓 ｶﾞｯｺｳ ①㈱\n.\n.dot line\r\nend", 4, OutgoingMailSettings{});
    EXPECT_FALSE(body.utf8);
    EXPECT_TRUE(body.hasNonAscii);
    EXPECT_TRUE(std::none_of(body.text.begin(), body.text.end(), [](char c) { return c & 0x80; }));
    EXPECT_EQ(FromJis(body.text), "拝啓 ガッコウ ①㈱\r\n.\r\n.dot line\r\nend");
}

TEST(EncodePlainBody, WhatIso2022JpCannotCarryGoesAsUtf8Base64WithoutLoss) {
    // Emoji, accented Latin and Hangul cannot be carried in ISO-2022-JP, so each sample goes as
    // UTF-8 base64.
    for (const std::string text : {"会議🎉です\nｶﾀｶﾅ", "Crème brûlée", "안녕하세요\r\n둘째 줄"}) {
        SCOPED_TRACE(text);
        const compose::PlainBody body = EncodePlainBody(text, 4, OutgoingMailSettings{});
        EXPECT_TRUE(body.utf8);
        std::string expected = text;
        // Only the first bare LF is turned into CRLF, which is enough because each sample has at
        // most one line break. So the UTF-8 path keeps half-width kana as they are.
        if (const std::size_t lf = expected.find("\n"); lf != std::string::npos && expected[lf - 1] != '\r')
            expected.replace(lf, 1, "\r\n");
        EXPECT_EQ(FromBase64Lines(body.text), expected);
    }
}

// Width 10 holds five full-width characters, so Japanese text wraps every five, and the emoji also
// takes two columns. Blank lines vanish, except under kind 13, which neither wraps nor removes
// them.
TEST(EncodePlainBody, WrapsAndRemovesBlankLinesAsAskedExceptForKind13) {
    OutgoingMailSettings settings;
    settings.autoWrap = true;
    settings.wrapWidth = 10;
    settings.removeBlankLines = true;
    struct Case {
        const char* name;
        std::string text;
        int kind;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"jis wrapped", "あいうえおかきくけこさし\n\n次の段落", 4,
         "あいうえお\r\nかきくけこ\r\nさし\r\n次の段落"},
        {"half-width kana widened before wrapping", "ｱｲｳｴｵｶｷ", 4, "アイウエオ\r\nカキ"},
        {"utf-8 wrapped the same way", "🎉いうえおかきくけこさし\n\n次", 4,
         "🎉いうえお\r\nかきくけこ\r\nさし\r\n次"},
        {"kind 13 untouched", "あいうえおかきくけこさし\n\n次の段落", 13,
         "あいうえおかきくけこさし\r\n\r\n次の段落"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const compose::PlainBody body = EncodePlainBody(c.text, c.kind, settings);
        // The utf8 flag decides which decoder reads the body.
        EXPECT_EQ(body.utf8 ? FromBase64Lines(body.text) : FromJis(body.text), c.expected);
    }
}

// A reply record (kind 4) with every address field set. It includes Japanese display names, a
// quoted display name holding a comma, and an In-Reply-To value with an embedded CRLF.
common::SendItemRecord JapaneseRecord() {
    common::SendItemRecord record;
    record.replyKind = 4;
    record.from = "山田 太郎 <taro@example.jp>";
    record.to = "花子 <hanako@example.jp>, jiro@example.jp";
    record.cc = "\"佐藤, 一郎\" <ichiro@example.jp>";
    record.bcc = "秘密 <secret@example.jp>";
    record.pcc = "second@example.jp";
    record.replyTo = "reply@example.jp";
    record.subject = "会議のお知らせ ①";
    record.priority = "X-Priority: 2";
    record.inReplyTo = "<a@example.jp>\r\nX-Evil: 1";
    record.references = "<r@example.jp>";
    record.body = "本文です。\r\n";
    return record;
}

TEST(BuildOutgoingMail, PlainMailCarriesEncodedHeaderValues) {
    // With no attachments the message is a plain CMailMessage, not a CMIMEMessage.
    compose::OutgoingMail mail = BuildOutgoingMail(JapaneseRecord(), OutgoingMailSettings{});
    ASSERT_TRUE(mail.message) << mail.errorText;
    EXPECT_EQ(dynamic_cast<mime::CMIMEMessage*>(mail.message.get()), nullptr);
    mime::CMailMessage& message = *mail.message;
    EXPECT_TRUE(mail.bodyHasNonAscii);
    // mailFrom is unset, so the envelope sender is the bare address taken from From.
    EXPECT_EQ(message.m_envelopeSender, "taro@example.jp");
    message.FormatMessage();
    const std::string& header = message.m_header;
    // Display names go as encoded words. In the decoded form, the blank before the angle address
    // is gone.
    EXPECT_EQ(common::DecodeHeaderText(HeaderValue(header, "From: ")), "山田 太郎<taro@example.jp>");
    EXPECT_EQ(common::DecodeHeaderText(HeaderValue(header, "Subject: ")), "会議のお知らせ ①");
    EXPECT_TRUE(HeaderValue(header, "To: ").starts_with("=?ISO-2022-JP?B?"));
    EXPECT_TRUE(HeaderValue(header, "To: ").ends_with(" <hanako@example.jp>,jiro@example.jp"));
    EXPECT_EQ(common::DecodeHeaderText(HeaderValue(header, "Cc: ")), "佐藤, 一郎<ichiro@example.jp>");
    // The pcc address is written as a second Cc header line.
    EXPECT_NE(header.find("\r\nCc: second@example.jp\r\n"), std::string::npos);
    // The Bcc address reaches only m_bcc for delivery and never appears in the header.
    EXPECT_EQ(header.find("Bcc"), std::string::npos);
    EXPECT_EQ(header.find("secret@"), std::string::npos);
    EXPECT_TRUE(message.m_bcc.ends_with(" <secret@example.jp>"));
    EXPECT_EQ(HeaderValue(header, "Reply-To: "), "reply@example.jp");
    EXPECT_EQ(HeaderValue(header, "X-Priority: "), "2");
    // The CRLF inside In-Reply-To is removed, so the text after it stays part of the value instead
    // of becoming its own header line.
    EXPECT_EQ(HeaderValue(header, "In-Reply-To: "), "<a@example.jp>X-Evil: 1");
    EXPECT_EQ(HeaderValue(header, "References: "), "<r@example.jp>");
    EXPECT_EQ(HeaderValue(header, "Content-Type: "), "text/plain; charset=\"ISO-2022-JP\"");
    EXPECT_EQ(HeaderValue(header, "Content-Transfer-Encoding: "), "7bit");
    EXPECT_EQ(FromJis(message.m_body), "本文です。\r\n");
}

// mailFrom sets the envelope sender with CR and LF stripped. An emoji body switches the body to
// UTF-8 base64, and exportPath becomes m_outputFile.
TEST(BuildOutgoingMail, EnvelopeSenderAndUtf8BodyAndExportFile) {
    common::SendItemRecord record = JapaneseRecord();
    record.mailFrom = "bounce@example.jp\r\nRCPT TO:<x@example.com>";
    record.body = "絵文字 🎉\r\n";
    record.exportPath = "/tmp/out.eml";
    compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
    ASSERT_TRUE(mail.message);
    mime::CMailMessage& message = *mail.message;
    EXPECT_EQ(message.m_envelopeSender, "bounce@example.jpRCPT TO:<x@example.com>");
    EXPECT_EQ(message.m_outputFile, "/tmp/out.eml");
    message.FormatMessage();
    EXPECT_EQ(HeaderValue(message.m_header, "Content-Type: "), "text/plain; charset=\"UTF-8\"");
    EXPECT_EQ(HeaderValue(message.m_header, "Content-Transfer-Encoding: "), "base64");
    EXPECT_EQ(FromBase64Lines(message.m_body), "絵文字 🎉\r\n");
}

// The number of times `needle` occurs in `text`.
std::size_t Count(const std::string& text, const std::string& needle) {
    std::size_t count = 0;
    // Searching resumes one past each hit, so overlapping occurrences are counted too.
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

TEST(BuildOutgoingMail, AttachmentsMakeAMimeMessageWithTheTextPartFirst) {
    TempDir dir;
    // 54 bytes encode to 72 base64 characters, which fits one line. That is why the whole encoding
    // is searched for with a single CRLF after it.
    testsupport::WriteFile(dir / "a.bin", std::string(54, '\x01'));
    testsupport::WriteFile(dir / "資料.txt", "xyz");
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "utf-8 text" : "iso-2022-jp text");
        common::SendItemRecord record = JapaneseRecord();
        record.body = utf8 ? "本文 🎉\r\n" : "本文\r\n";
        // Empty fields of the list name no file.
        record.attachments = (dir / "a.bin").string() + "||" + (dir / "資料.txt").string() + "|";
        compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
        auto* message = dynamic_cast<mime::CMIMEMessage*>(mail.message.get());
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(message->FormatMessage()) << message->m_errorText;
        const std::string& body = message->m_body;
        // Three opening boundary lines (the text part and two files) and one closing line. This
        // shows that the empty fields of the list add no part.
        EXPECT_EQ(Count(body, "--" + message->m_boundary + "\r\n"), 3u);
        EXPECT_EQ(Count(body, "--" + message->m_boundary + "--\r\n"), 1u);
        // In the multipart form the text part writes "7Bit"; the plain message writes "7bit".
        const std::size_t text = body.find(utf8 ? "Content-Type: text/plain; charset=\"UTF-8\"\r\n"
                                                  "Content-Transfer-Encoding: base64\r\n\r\n"
                                                : "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\n"
                                                  "Content-Transfer-Encoding: 7Bit\r\n\r\n");
        const std::size_t file = body.find("filename=\"a.bin\"");
        ASSERT_NE(text, std::string::npos);
        EXPECT_LT(text, file);
        EXPECT_NE(file, std::string::npos);
        EXPECT_NE(body.find(common::Base64Encode(std::string(54, '\x01')) + "\r\n"), std::string::npos);
        // The non-ASCII file name goes as an ISO-2022-JP encoded word.
        EXPECT_NE(body.find("filename=\"=?ISO-2022-JP?B?"), std::string::npos);
    }
}

// The message object is still built, but FormatMessage fails and names the unreadable path in
// m_errorText.
TEST(BuildOutgoingMail, AnAttachmentThatCannotBeReadStopsTheMail) {
    common::SendItemRecord record = JapaneseRecord();
    record.attachments = "/nonexistent/report.pdf";
    compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
    ASSERT_TRUE(mail.message);
    EXPECT_FALSE(mail.message->FormatMessage());
    EXPECT_NE(mail.message->m_errorText.find("/nonexistent/report.pdf"), std::string::npos);
}

// With saveHeader and mimeBody set, the stored header and body are used as they are. The
// unreadable attachment does not matter here, and the result is not a CMIMEMessage.
TEST(BuildOutgoingMail, HtmlMailKeepsItsBuiltBodyAndMimeHeader) {
    common::SendItemRecord record = JapaneseRecord();
    record.attachments = "/nonexistent/a.bin";
    record.saveHeader = "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"b\"\r\n";
    record.mimeBody = "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n--b--\r\n";
    compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
    ASSERT_TRUE(mail.message);
    EXPECT_EQ(dynamic_cast<mime::CMIMEMessage*>(mail.message.get()), nullptr);
    mail.message->FormatMessage();
    // The header ends with the saved lines followed by the blank line.
    EXPECT_TRUE(mail.message->m_header.ends_with(record.saveHeader + "\r\n"));
    EXPECT_EQ(mail.message->m_body, record.mimeBody);
}

// The same stored copy is written once in plain form and once scrambled. The sealed one can only
// be opened through settings.secrets.
TEST(BuildOutgoingMail, RedirectSendsTheStoredCopysBodyOpenedWhenSealed) {
    TempDir dir;
    common::SecretBox secrets(dir.path());
    const std::string copy = "From: x@example.jp\r\nSubject: s\r\n\r\n転送される本文\r\n";
    const std::string plainPath = (dir / "R000001_00000000.eml").string();
    const std::string sealedPath = (dir / "R000002_00100000.eml").string();
    testsupport::WriteFile(plainPath, copy);
    testsupport::WriteFile(sealedPath, secrets.ScrambleText(copy));
    OutgoingMailSettings settings;
    settings.secrets = &secrets;
    for (const std::string& path : {plainPath, sealedPath}) {
        common::SendItemRecord record = JapaneseRecord();
        record.forward = path;
        record.mailFrom = "taro@example.jp";
        compose::OutgoingMail mail = BuildOutgoingMail(record, settings);
        ASSERT_TRUE(mail.message) << mail.errorText;
        // Only the text after the copy's blank line is sent as the body, for both files.
        EXPECT_EQ(mail.message->m_body, "転送される本文\r\n");
    }
    common::SendItemRecord record = JapaneseRecord();
    record.mailFrom = "taro@example.jp";
    record.forward = sealedPath;
    EXPECT_FALSE(BuildOutgoingMail(record, OutgoingMailSettings{}).message); // no key to open it
    // A missing file gives no message, together with a non-empty error text.
    record.forward = (dir / "missing.eml").string();
    compose::OutgoingMail missing = BuildOutgoingMail(record, settings);
    EXPECT_FALSE(missing.message);
    EXPECT_FALSE(missing.errorText.empty());
}

// A redirect is the received mail unchanged behind a Resent block: the original From, Date,
// Subject, Message-ID, To and folded lines stay; the delivery's own lines and a Bcc go; the
// envelope is the account's address to the new recipients.
TEST(BuildOutgoingMail, RedirectKeepsTheOriginalHeaderBehindResentFields) {
    TempDir dir;
    // The copy starts with a server status line, which must not reach the sent header.
    const std::string original = "+OK 812 octets\r\n"
                                 "Return-Path: <list-bounces@example.org>\r\n"
                                 "Delivered-To: taro@example.jp\r\n"
                                 "Received: from mx.example.org by mail.example.jp;\r\n"
                                 "\tMon, 4 Mar 2024 09:00:00 +0900\r\n"
                                 "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yama@example.org>\r\n"
                                 "To: taro@example.jp\r\n"
                                 "Bcc: hidden@example.org\r\n"
                                 "Date: Mon, 4 Mar 2024 08:59:00 +0900\r\n"
                                 "Subject: =?ISO-2022-JP?B?GyRCMnE1RBsoQg==?=\r\n"
                                 "Message-ID: <orig.1@example.org>\r\n"
                                 "MIME-Version: 1.0\r\n"
                                 "Content-Type: text/plain; charset=\"ISO-2022-JP\"\r\n"
                                 "\r\n"
                                 "body line\r\n\r\nTo: not a header\r\n";
    const std::string path = (dir / "R000001_00000000.eml").string();
    testsupport::WriteFile(path, original);
    common::SendItemRecord record;
    record.replyKind = 9;
    record.forward = path;
    record.from = "山田 <yama@example.org>"; // the original sender, as the window shows it
    record.mailFrom = "taro@example.jp";
    record.fromHeader = "山田 太郎 <taro@example.jp>";
    record.subject = "_forward_会議";
    record.to = "花子 <hanako@example.jp>";
    record.cc = "jiro@example.jp";
    record.bcc = "boss@example.jp";
    // record.subject and record.from are not written into the header, because the original's
    // Subject and From stay.
    compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
    ASSERT_TRUE(mail.message) << mail.errorText;
    mime::CMailMessage& message = *mail.message;
    ASSERT_TRUE(message.FormatMessage());
    const std::string& header = message.m_header;

    // The envelope sender is mailFrom, and the recipient lists, Bcc included, come from the
    // record.
    EXPECT_EQ(message.m_envelopeSender, "taro@example.jp");
    EXPECT_EQ(message.m_cc, "jiro@example.jp");
    EXPECT_EQ(message.m_bcc, "boss@example.jp");
    EXPECT_TRUE(message.m_to.ends_with(" <hanako@example.jp>"));

    // The Resent block comes first. It is built from fromHeader and the record's recipients.
    EXPECT_TRUE(header.starts_with("Resent-From: ")) << header;
    EXPECT_EQ(common::DecodeHeaderText(HeaderValue(header, "Resent-From: ")), "山田 太郎<taro@example.jp>");
    // Resent-To carries the same encoded value as m_to.
    EXPECT_EQ(HeaderValue(header, "Resent-To: "), message.m_to);
    EXPECT_EQ(HeaderValue(header, "Resent-Cc: "), "jiro@example.jp");
    EXPECT_TRUE(std::regex_match(
        HeaderValue(header, "Resent-Date: "),
        std::regex(R"([A-Z][a-z]{2}, \d{1,2} [A-Z][a-z]{2} \d{4} \d\d:\d\d:\d\d [+-]\d{4})")))
        << header;
    const std::string resentId = HeaderValue(header, "Resent-Message-ID: ");
    // The new id ends with the account's domain and differs from the original Message-ID.
    EXPECT_TRUE(resentId.starts_with("<") && resentId.ends_with("@example.jp>")) << resentId;
    EXPECT_NE(resentId, "<orig.1@example.org>");

    // The original header follows unchanged, less the delivery's lines, the Bcc and the "+OK".
    const std::string kept =
        original.substr(original.find("Received:"), original.find("Bcc:") - original.find("Received:")) +
        original.substr(original.find("Date:"), original.find("\r\n\r\n") + 4 - original.find("Date:"));
    // kept runs from Received up to Bcc, then from Date through the blank line. So the folded
    // Received line must be copied intact, with its tab.
    EXPECT_TRUE(header.ends_with("\r\n" + kept)) << header;
    for (const char* gone :
         {"+OK", "Return-Path", "Delivered-To", "hidden@", "boss@", "_forward_", "X-Mailer"})
        EXPECT_EQ(header.find(gone), std::string::npos) << gone;
    // Each of these header lines appears once, so the original's lines are not duplicated by a
    // newly built header.
    for (const char* once : {"\r\nFrom: ", "\r\nDate: ", "\r\nSubject: ", "\r\nMessage-ID: ", "\r\nTo: "})
        EXPECT_EQ(header.find(once), header.rfind(once)) << once;
    // The "To:" line after the blank line is body text, not a header.
    EXPECT_EQ(message.m_body, "body line\r\n\r\nTo: not a header\r\n");

    // Without the account's name the address alone; without the account's address no mail goes
    // out under the original sender's.
    record.fromHeader.clear();
    // With fromHeader empty, Resent-From falls back to mailFrom alone.
    compose::OutgoingMail bare = BuildOutgoingMail(record, OutgoingMailSettings{});
    ASSERT_TRUE(bare.message && bare.message->FormatMessage());
    EXPECT_EQ(HeaderValue(bare.message->m_header, "Resent-From: "), "taro@example.jp");
    record.mailFrom.clear();
    compose::OutgoingMail none = BuildOutgoingMail(record, OutgoingMailSettings{});
    // Without mailFrom no message is built, and an error text is set.
    EXPECT_FALSE(none.message);
    EXPECT_FALSE(none.errorText.empty());
}

// The header ends at the first empty line, whether CRLF or bare LF; with none, the whole file is
// header and the body is empty. Kept header lines are normalised to CRLF. Leading lines that are
// not fields are dropped, such as a continuation with nothing before it or a line without a colon.
// The body keeps its bare LF.
TEST(BuildOutgoingMail, RedirectOfAMailWithoutBodyOrWithBareLineFeeds) {
    struct Case {
        const char* name;
        const char* mail;
        const char* header; // the kept original lines
        const char* body;
    } cases[] = {
        {"no empty line", "Subject: s\r\nFrom: a@example.org\r\n", "Subject: s\r\nFrom: a@example.org\r\n",
         ""},
        {"bare line feeds", "Subject: s\n folded\nX-A: 1\n\nbody\n", "Subject: s\r\n folded\r\nX-A: 1\r\n",
         "body\n"},
        {"garbage first", " stray\r\nno colon here\r\nX-B: 2\r\n\r\nb\r\n", "X-B: 2\r\n", "b\r\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = (dir / "m.eml").string();
        testsupport::WriteFile(path, c.mail);
        common::SendItemRecord record;
        record.forward = path;
        record.mailFrom = "taro@example.jp";
        record.to = "hanako@example.jp";
        compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
        ASSERT_TRUE(mail.message && mail.message->FormatMessage()) << c.name;
        const std::string& header = mail.message->m_header;
        EXPECT_TRUE(header.ends_with("\r\n" + std::string(c.header) + "\r\n")) << c.name << "\n" << header;
        // A body not already ending in CRLF gets one appended. So an empty body becomes a single
        // CRLF, and "body\n" becomes "body\n\r\n".
        EXPECT_EQ(mail.message->m_body,
                  std::string(c.body) + (std::string(c.body).ends_with("\r\n") ? "" : "\r\n"))
            << c.name;
    }
}

} // namespace
