// What goes on the wire for the faults a send must not have: lines past 998 octets, encoded words
// past 75 characters, an HTML mail or a redirect that loses its reply references, and the
// non-ASCII fact of the body answered with the mail rather than kept anywhere else.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "common/Base64.h"
#include "common/HeaderWords.h"
#include "compose/HeaderEncoding.h"
#include "compose/OutgoingMail.h"
#include "compose/SendItemCollect.h"
#include "support/TempDir.h"

namespace {

using compose::BuildOutgoingMail;
using compose::OutgoingMailSettings;

std::string Repeat(const std::string& piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

std::size_t LongestLine(const std::string& text) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

std::string Formatted(const common::SendItemRecord& record) {
    compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
    EXPECT_TRUE(mail.message) << mail.errorText;
    if (!mail.message)
        return {};
    EXPECT_TRUE(mail.message->FormatMessage());
    return mail.message->m_header + mail.message->m_body;
}

TEST(SendMessageText, NoLineOfTheMailPasses998Octets) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "a.txt", "attached");
    const std::string line = Repeat("日本語の長い行", 215); // 1,505 characters, one line
    common::SendItemRecord record;
    record.replyKind = 13; // sent without wrapping
    record.from = "taro@example.jp";
    record.to = "hanako@example.jp";
    record.subject = "long";
    record.body = line + "\r\n2行目\r\n";
    for (const std::string& attachments : {std::string(), (dir / "a.txt").string()}) {
        record.attachments = attachments;
        const std::string text = Formatted(record);
        EXPECT_LE(LongestLine(text), 998u) << "attachments: " << attachments;
        EXPECT_NE(text.find("Content-Transfer-Encoding: base64"), std::string::npos);
    }
    // Without attachments the body is the base64 of the text itself.
    record.attachments.clear();
    compose::OutgoingMail mail = BuildOutgoingMail(record, OutgoingMailSettings{});
    ASSERT_TRUE(mail.message);
    EXPECT_EQ(common::Base64DecodeText(mail.message->m_body), record.body);
    // An HTML mail of the same line: both its parts keep to the limit too.
    compose::ComposeFields fields;
    fields.from = "taro@example.jp";
    fields.to = "hanako@example.jp";
    fields.body = "<html><body><p>" + line + "</p></body></html>";
    fields.html = true;
    fields.seed = 3;
    EXPECT_LE(LongestLine(Formatted(compose::CollectSendItem(fields, common::AccountTable{}).record)), 998u);
    // A short line still goes as 7bit ISO-2022-JP.
    record.body = "短い行\r\n";
    EXPECT_NE(Formatted(record).find("charset=\"ISO-2022-JP\""), std::string::npos);
}

TEST(SendMessageText, EncodedWordsStayWithin75Characters) {
    const std::string rows[] = {
        Repeat("ｶﾞ", 12) + Repeat("ｱ", 30),         // half-width kana, widened to two bytes each
        Repeat("aあ", 20),                          // a script change at every character
        "会議のお知らせ" + Repeat("ﾃｽﾄ", 10) + "x", // mixed
    };
    const std::regex word(R"(=\?[^?]+\?B\?[^?]*\?=)");
    for (const std::string& subject : rows) {
        const std::string encoded = compose::EncodeHeaderText(subject);
        std::size_t words = 0;
        for (auto it = std::sregex_iterator(encoded.begin(), encoded.end(), word);
             it != std::sregex_iterator(); ++it, ++words)
            EXPECT_LE(it->length(), 75) << subject;
        EXPECT_GT(words, 1u) << subject;
        // The words read back as the text with its half-width kana widened.
        const std::string decoded = common::DecodeHeaderText(encoded);
        EXPECT_EQ(decoded.find("ｱ"), std::string::npos) << decoded;
    }
    EXPECT_EQ(common::DecodeHeaderText(compose::EncodeHeaderText(Repeat("aあ", 20))), Repeat("aあ", 20));
    EXPECT_EQ(common::DecodeHeaderText(compose::EncodeHeaderText(Repeat("ｶﾞ", 12) + Repeat("ｱ", 30))),
              Repeat("ガ", 12) + Repeat("ア", 30));
}

TEST(SendMessageText, HtmlMailKeepsItsReplyReferences) {
    compose::ComposeFields fields;
    fields.from = "taro@example.jp";
    fields.to = "hanako@example.jp";
    fields.subject = "Re: 会議";
    fields.body = "<html><body><p>返信です</p></body></html>";
    fields.html = true;
    fields.importance = compose::Importance::High;
    fields.inReplyTo = "<orig@example.jp>";
    fields.references = "<first@example.jp> <orig@example.jp>";
    fields.seed = 7;
    const common::SendItemRecord record = compose::CollectSendItem(fields, common::AccountTable{}).record;
    const std::string text = Formatted(record);
    const std::string header = text.substr(0, text.find("\r\n\r\n") + 2);
    EXPECT_NE(header.find("\r\nIn-Reply-To: <orig@example.jp>\r\n"), std::string::npos) << header;
    EXPECT_NE(header.find("\r\nReferences: <first@example.jp> <orig@example.jp>\r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nX-Priority: 2\r\n"), std::string::npos);
    EXPECT_NE(header.find("\r\nContent-Type: multipart/alternative"), std::string::npos);
}

TEST(SendMessageText, RedirectKeepsTheOriginalReplyReferences) {
    testsupport::TempDir dir;
    const std::string path = (dir / "copy.eml").string();
    testsupport::WriteFile(path,
                           "From: a@example.org\r\nTo: b@example.jp\r\nSubject: s\r\n"
                           "In-Reply-To: <p@example.org>\r\nReferences: <q@example.org>\r\n\r\nbody\r\n");
    common::SendItemRecord record;
    record.replyKind = 9;
    record.forward = path;
    record.to = "c@example.jp";
    record.mailFrom = "taro@example.jp";
    const std::string text = Formatted(record);
    EXPECT_NE(text.find("\r\nIn-Reply-To: <p@example.org>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nReferences: <q@example.org>\r\n"), std::string::npos);
}

TEST(SendMessageText, TheNonAsciiFactComesWithEachMail) {
    common::SendItemRecord ascii, japanese;
    ascii.from = japanese.from = "taro@example.jp";
    ascii.to = japanese.to = "hanako@example.jp";
    ascii.body = "plain";
    japanese.body = "日本語";
    // Built in either order, each mail answers its own fact.
    EXPECT_TRUE(BuildOutgoingMail(japanese, OutgoingMailSettings{}).bodyHasNonAscii);
    EXPECT_FALSE(BuildOutgoingMail(ascii, OutgoingMailSettings{}).bodyHasNonAscii);
    EXPECT_TRUE(BuildOutgoingMail(japanese, OutgoingMailSettings{}).bodyHasNonAscii);
}

} // namespace
