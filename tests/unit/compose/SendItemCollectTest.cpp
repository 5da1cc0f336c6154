// The window's field values as the send item.

#include <gtest/gtest.h>

#include "compose/SendItemCollect.h"

namespace {

// Slots 0 and 2 are filled and slot 1 is left as it is, so finding "work" at index 2 shows the
// account is matched by identName.
common::AccountTable Accounts() {
    common::AccountTable accounts;
    accounts[0].identName = "main";
    accounts[0].senderAddress = "main@example.jp";
    accounts[0].popServer = "pop.example.jp";
    accounts[2].identName = "work";
    accounts[2].senderAddress = "work@example.jp";
    accounts[2].popServer = "pop.example.jp";
    return accounts;
}

TEST(CollectSendItem, TextModeFields) {
    compose::ComposeFields fields;
    fields.from = "山田 <taro@example.jp>";
    fields.accountName = "work";
    fields.to = "a@example.jp";
    fields.subject = "件名";
    fields.body = "本文";
    fields.importance = compose::Importance::Low;
    fields.groupList = "/book/g.txt";
    // The mode passes through unchanged as the record's replyKind, 4 here.
    fields.mode = 4;
    fields.inReplyTo = "<x@example.jp>";
    // Low importance becomes "X-Priority: 4". mailFrom is the account's senderAddress, not the
    // From field. In text mode the body stays whole and mimeBody stays empty.
    const common::SendItemRecord record = compose::CollectSendItem(fields, Accounts()).record;
    EXPECT_EQ(record.server, "work");
    EXPECT_EQ(record.accountIndex, 2);
    EXPECT_EQ(record.mailFrom, "work@example.jp");
    EXPECT_EQ(record.priority, "X-Priority: 4");
    EXPECT_EQ(record.groupList, "/book/g.txt");
    EXPECT_EQ(record.replyKind, 4);
    EXPECT_EQ(record.body, "本文");
    EXPECT_TRUE(record.mimeBody.empty());
    EXPECT_EQ(record.inReplyTo, "<x@example.jp>");

    // Address-book files stand in for the group list.
    fields.addressBookFiles = "/book/V00000001.vcf|/book/g.txt";
    fields.importance = compose::Importance::Normal;
    const common::SendItemRecord second = compose::CollectSendItem(fields, Accounts()).record;
    EXPECT_EQ(second.groupList, fields.addressBookFiles);
    EXPECT_EQ(second.priority, "");
}

TEST(CollectSendItem, HtmlModeSplitsTheBuiltBodyAtTheFirstEmptyLine) {
    compose::ComposeFields fields;
    fields.accountName = "main";
    fields.to = "a@example.jp";
    fields.body = "<html><body>こんにちは</body></html>";
    fields.html = true;
    fields.importance = compose::Importance::High;
    // The seed is fixed for the HTML build; only the prefixes of the parts are checked, not any
    // boundary text.
    fields.seed = 1;
    fields.attachments = "/nonexistent/missing.bin";
    // In HTML mode record.body keeps the raw HTML. saveHeader holds the MIME header lines with no
    // blank line inside, and mimeBody holds what follows the first empty line. High importance
    // maps to X-Priority 2.
    const compose::CollectedSendItem item = compose::CollectSendItem(fields, Accounts());
    const common::SendItemRecord& record = item.record;
    EXPECT_EQ(record.htmlFlag, 1);
    EXPECT_EQ(record.body, fields.body);
    EXPECT_TRUE(record.saveHeader.starts_with("MIME-Version: 1.0\r\n")) << record.saveHeader;
    EXPECT_NE(record.saveHeader.find("X-Priority: 2\r\n"), std::string::npos);
    EXPECT_EQ(record.saveHeader.find("\r\n\r\n"), std::string::npos);
    EXPECT_TRUE(record.mimeBody.starts_with("This is a multi-part message") ||
                record.mimeBody.starts_with("--"))
        << record.mimeBody.substr(0, 80);
    // An attachment that does not exist is reported in missingAttachments instead of failing the
    // collection.
    EXPECT_EQ(item.missingAttachments, std::vector<std::string>{"/nonexistent/missing.bin"});
}

} // namespace
