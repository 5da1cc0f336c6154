// Header fields of a header-only read, decoded wherever in the value the encoded word, raw JIS or
// raw UTF-8 begins, and plain values kept byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "common/MailRecords.h"
#include "parser/MailHeaderRead.h"

TEST(MailHeaderFields, SubjectDecodedWhereverItsCodedTextBegins) {
    struct Case {
        std::string value;
        std::string subject;
    };
    // The encoded word is found after 0, 10 or 16 plain bytes, raw UTF-8 after 8, and a raw JIS
    // escape after 16. Values with " = " but no encoded word, or with only plain words, come back
    // unchanged.
    const Case cases[] = {
        {"=?UTF-8?B?5pel5pys?=", "日本"},
        {"abcdefghij=?UTF-8?B?5pel5pys?=", "abcdefghij日本"},
        {"abcdefghijklmnop=?UTF-8?B?5pel5pys?=", "abcdefghijklmnop日本"},
        {"abcdefgh\xE6\x97\xA5", "abcdefgh日"},
        {"abcdefghijklmnop\x1B$B$3$s\x1B(B", "abcdefghijklmnopこん"},
        {"a = b, plain words of more than eight bytes", "a = b, plain words of more than eight bytes"},
        {"plain words of more than eight bytes", "plain words of more than eight bytes"},
    };
    for (const Case& c : cases) {
        // Each value is wrapped in a minimal header that ends with the blank line closing it.
        const std::string head = "From: a@example.org\r\nSubject: " + c.value + "\r\n\r\n";
        common::CMailHeader header;
        parser::ReadMailHeader("/nowhere/a.eml", head, header);
        EXPECT_EQ(header.subject, c.subject) << c.value;
    }
}

TEST(MailHeaderFields, LongPlainFieldsKeptAsTheyStand) {
    std::string references = "References:";
    for (int i = 0; i < 40; ++i)
        references += " <id" + std::to_string(i) + ".x@example.org>";
    // The second Received field is folded onto a next line with CR LF and a tab.
    const std::string head =
        "Received: from a.example.org by b.example.org; Mon, 14 Dec 2026 09:12:03 +0900\r\n"
        "Received: from c.example.org\r\n\tby a.example.org; Mon, 14 Dec 2026 09:12:01 +0900\r\n"
        "Message-ID: <m1@example.org>\r\n" +
        references + "\r\n\r\n";
    common::CMailHeader header;
    parser::ReadMailHeader("/nowhere/a.eml", head, header);
    // The fold is joined into one line with a single space, and the two Received lines are joined
    // by CR LF with none after the last.
    EXPECT_EQ(header.receivedLines,
              "Received: from a.example.org by b.example.org; Mon, 14 Dec 2026 09:12:03 +0900\r\n"
              "Received: from c.example.org by a.example.org; Mon, 14 Dec 2026 09:12:01 +0900");
    // The 12 bytes cut are "References:" and the space after it; the 40 ids, several hundred
    // bytes, come back whole.
    EXPECT_EQ(header.references, references.substr(12));
    EXPECT_EQ(header.messageId, "<m1@example.org>");
}

// Fields are told apart by their whole name in any case; a field that only begins with the same
// letter as a known one (or whose name a known one begins) stays among the other lines.
TEST(MailHeaderFields, FieldsKnownByTheirWholeNameInAnyCase) {
    // Delivered-To is known, and so kept out of otherLines. The Received line standing after other
    // fields lands in neither receivedLines nor otherLines.
    const std::string head = "DELIVERED-TO: me@example.org\r\n"
                             "date: Mon, 14 Dec 2026 09:12:03 +0900\r\n"
                             "Disposition-Notification-To: a@example.org\r\n"
                             "FROM: Ann <a@example.org>\r\n"
                             "to: b@example.org\r\n"
                             "Toolbar: none\r\n"
                             "CC: c@example.org\r\n"
                             "X-MAILER: Mailer 1\r\n"
                             "X-Spam: no\r\n"
                             "subject: Hello\r\n"
                             "Subjects: not a subject\r\n"
                             "Received: late, after other fields\r\n"
                             "reply-to: r@example.org\r\n"
                             "\r\n";
    common::CMailHeader header;
    parser::ReadMailHeader("/nowhere/a.eml", head, header);
    EXPECT_EQ(header.fromName, "Ann");
    EXPECT_EQ(header.fromAddress, "a@example.org");
    // To and Cc are kept as whole lines, with the field name as it was written.
    EXPECT_EQ(header.toLine, "to: b@example.org");
    EXPECT_EQ(header.ccLine, "CC: c@example.org");
    EXPECT_EQ(header.mailer, "Mailer 1");
    EXPECT_EQ(header.subject, "Hello");
    EXPECT_EQ(header.replyTo, "r@example.org");
    EXPECT_FALSE(header.date.empty());
    EXPECT_TRUE(header.receivedLines.empty());
    // otherLines keeps the unknown lines in their order, joined by CR LF with none after the last.
    EXPECT_EQ(header.otherLines, "Disposition-Notification-To: a@example.org\r\n"
                                 "Toolbar: none\r\n"
                                 "X-Spam: no\r\n"
                                 "Subjects: not a subject");
    // Disposition-Notification-To stays among the other lines and also sets the receipt flag.
    EXPECT_TRUE(header.flags & common::kHeaderReceiptRequested);
}
