// Body files of broadcast mail as the page lists and shows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/BroadcastBody.h"
#include "platform/Codepage.h"
#include "store/FolderTable.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

// WriteFile of folder.txt/inner.txt makes a folder named folder.txt, which is not listed; only
// files whose names have an extension are, sorted so a本文.htm comes first.
TEST(BroadcastBody, ListsFilesWithAnExtensionOnly) {
    TempDir dir;
    testsupport::WriteFile(dir / "b.txt", "");
    testsupport::WriteFile(dir / "a本文.htm", "");
    testsupport::WriteFile(dir / "noextension", "");
    testsupport::WriteFile(dir / "folder.txt/inner.txt", "");
    const std::vector<std::string> names = addressbook::ListBodyFiles(dir.path());
    EXPECT_EQ(names, (std::vector<std::string>{"a本文.htm", "b.txt"}));
    // The match is case-sensitive: B.txt finds nothing and the first index, 0, is chosen; an empty
    // list gives -1.
    EXPECT_EQ(addressbook::ChooseBodyIndex(names, "b.txt"), 1);
    EXPECT_EQ(addressbook::ChooseBodyIndex(names, "B.txt"), 0);
    EXPECT_EQ(addressbook::ChooseBodyIndex({}, "b.txt"), -1);
    EXPECT_TRUE(addressbook::ListBodyFiles(dir / "missing").empty());
}

TEST(BroadcastBody, SelectionAfterRemovalKeepsThePositionOrStepsBack) {
    const struct {
        int count, removed, expected;
    } cases[] = {{3, 0, 0}, {3, 1, 1}, {3, 2, 1}, {2, 1, 0}, {1, 0, -1}, {0, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(addressbook::SelectionAfterRemoval(c.count, c.removed), c.expected)
            << c.count << " " << c.removed;
}

TEST(BroadcastBody, ViewShowsTheRecordAndListsAttachmentsThatAreGone) {
    TempDir data;
    // The body sits under Doho/Text of the data root that ReadBroadcastBodyView is also given.
    const std::filesystem::path text = data / "Doho/Text";
    testsupport::WriteFile(text / "お知らせ/here.pdf", "%PDF");
    // The compose window keeps a body's attachments in its item folder, named relative to it.
    testsupport::WriteFile(text / "お知らせ.txt",
                           platform::Utf8ToCp932("Reply: 8\r\nFrom: 差出人 <s@example.jp>\r\n"
                                                 "Subject: <NAME>様へ\r\nAttfr: here.pdf|gone.doc\r\n"
                                                 "Text: \r\n<NAME>様\r\n本文\r\n"));
    // The file is CP932 and the view's texts come back in UTF-8; Attfr lists attachments split at
    // the bar, each resolved under the folder named after the body file.
    const addressbook::BroadcastBodyView view =
        addressbook::ReadBroadcastBodyView(text / "お知らせ.txt", data.path());
    EXPECT_TRUE(view.exists);
    EXPECT_EQ(view.from, "差出人 <s@example.jp>");
    EXPECT_EQ(view.subject, "<NAME>様へ");
    EXPECT_EQ(view.body, "<NAME>様\r\n本文\r\n");
    EXPECT_FALSE(view.html);
    ASSERT_EQ(view.attachments.size(), 2u);
    EXPECT_EQ(view.attachments[0].name, "here.pdf");
    // gone.doc has no file yet is still listed, with the path it would have.
    EXPECT_EQ(view.attachments[1].name, "gone.doc");
    EXPECT_EQ(view.attachments[1].path, (text / "お知らせ/gone.doc").string());

    // A missing body gives exists false and empty texts and attachments.
    const addressbook::BroadcastBodyView missing =
        addressbook::ReadBroadcastBodyView(text / "none.txt", data.path());
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.from.empty() && missing.body.empty() && missing.attachments.empty());
}

TEST(BroadcastBody, EditRecordWritesBackIntoTheFileWithTheAccountItNames) {
    TempDir data;
    const std::filesystem::path body = data / "Doho/Text/案内.txt";
    // Three receiving accounts, each with its own sender address, in slots 0 to 2.
    common::AccountTable accounts;
    const struct {
        int slot;
        const char* name;
        const char* address;
    } slots[] = {
        {0, "home", "me@home.example"}, {1, "work", "me@work.example"}, {2, "club", "me@club.example"}};
    for (const auto& a : slots) {
        accounts[static_cast<size_t>(a.slot)].identName = a.name;
        accounts[static_cast<size_t>(a.slot)].senderAddress = a.address;
        accounts[static_cast<size_t>(a.slot)].options = common::kAccountReceives;
    }
    // The account the record names wins over its sender; without one the sender's account is taken.
    const struct {
        const char* server;
        const char* from;
        int slot;
    } cases[] = {{"work", "Club <me@club.example>", 1}, {"", "Club <me@club.example>", 2}, {"", "", 0}};
    for (const auto& c : cases) {
        std::string record = std::string("Reply: 8\r\nFrom: ") + c.from + "\r\nSubject: 案内\r\n";
        if (*c.server)
            record += std::string("Server: ") + c.server + "\r\n";
        testsupport::WriteFile(body, platform::Utf8ToCp932(record + "Text: \r\n本文\r\n"));
        // The edit record points back at the body file itself, keeps its reply kind 8 and carries
        // a fixed caption.
        const common::SendItemRecord edit =
            addressbook::BroadcastBodyEditRecord(body, data.path(), accounts, store::FolderTable());
        EXPECT_EQ(edit.accountIndex, c.slot) << c.server << " " << c.from;
        EXPECT_EQ(edit.startFile, body.string());
        EXPECT_EQ(edit.replyKind, 8);
        EXPECT_EQ(edit.caption, "同報メールの変更");
        EXPECT_EQ(edit.subject, "案内");
    }
}

} // namespace
