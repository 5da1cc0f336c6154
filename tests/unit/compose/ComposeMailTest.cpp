// What a compose window keeps of its record: a stored item's own folder and file, the redirect
// page flag, and the fields completed from it for the send.

#include <gtest/gtest.h>

#include "compose/ComposeMail.h"
#include "compose/ComposeMode.h"

namespace {

using namespace compose;

// The item folder is the stored file's path without ".txt". It comes from the record path, or from
// startFile when the record path is empty. Only a pending item also keeps the record path as
// storedItemFile. New mail gets neither.
TEST(ComposeMailTest, AStoredItemKeepsItsFolderAndOnlyAPendingOneItsFile) {
    struct Case {
        const char* name;
        int mode;
        const char* recordPath;
        const char* startFile;
        const char* itemFolder;
        const char* storedItemFile;
    } const cases[] = {
        {"new mail", kModeNew, "", "", "", ""},
        {"draft by its record", kModeStoredItem, "/m/Ysnd/N000001.txt", "/m/Ysnd/other.txt",
         "/m/Ysnd/N000001", ""},
        {"draft by its start file", kModeStoredItem, "", "/m/Ysnd/N000002.txt", "/m/Ysnd/N000002", ""},
        {"pending item", kModePendingItem, "/m/Resv/AN000003.txt", "", "/m/Resv/AN000003",
         "/m/Resv/AN000003.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        common::SendItemRecord record;
        record.replyKind = c.mode;
        record.recordPath = c.recordPath;
        record.startFile = c.startFile;
        const ComposeMail mail = TakeComposeMail(record);
        EXPECT_EQ(mail.mode, c.mode);
        EXPECT_EQ(mail.itemFolder, c.itemFolder);
        EXPECT_EQ(mail.storedItemFile, c.storedItemFile);
        // startFile is passed through unchanged in every case.
        EXPECT_EQ(mail.startFile, c.startFile);
    }
}

TEST(ComposeMailTest, TheFieldsOfASendCarryTheRecordsFilesAndThreadHeaders) {
    common::SendItemRecord record;
    record.replyKind = kModeRedirect;
    record.listId = 1001;
    record.flagWord = 1;
    record.forward = "/m/Resv/copy.eml";
    record.inReplyTo = "<a@example.jp>";
    record.references = "<r@example.jp> <a@example.jp>";
    record.composeWords[0] = 7;
    const ComposeMail mail = TakeComposeMail(record);
    // A record in redirect mode with flagWord 1 opens the redirect page.
    EXPECT_TRUE(mail.redirectPage);
    // The row number is read from the first compose word.
    EXPECT_EQ(mail.rowNumber, 7);

    ComposeFields fields;
    fields.to = "typed@example.jp";
    // Fields the window already holds are kept; the forward file, thread headers, mode, list and
    // flag word are filled in from the record.
    AddMailToFields(mail, fields);
    EXPECT_EQ(fields.to, "typed@example.jp") << "what the window holds stays";
    EXPECT_EQ(fields.forward, "/m/Resv/copy.eml");
    EXPECT_EQ(fields.inReplyTo, "<a@example.jp>");
    EXPECT_EQ(fields.references, "<r@example.jp> <a@example.jp>");
    EXPECT_EQ(fields.mode, kModeRedirect);
    EXPECT_EQ(fields.listId, 1001);
    EXPECT_EQ(fields.flagWord, 1);
}

} // namespace
