// Body files of broadcast mail as the page lists and shows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addressbook/BroadcastBody.h"
#include "platform/Codepage.h"
#include "support/TempDir.h"

namespace {

using testsupport::TempDir;

TEST(BroadcastBody, ListsFilesWithAnExtensionOnly) {
    TempDir dir;
    testsupport::WriteFile(dir / "b.txt", "");
    testsupport::WriteFile(dir / "a本文.htm", "");
    testsupport::WriteFile(dir / "noextension", "");
    testsupport::WriteFile(dir / "folder.txt/inner.txt", "");
    const std::vector<std::string> names = addressbook::ListBodyFiles(dir.path());
    EXPECT_EQ(names, (std::vector<std::string>{"a本文.htm", "b.txt"}));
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
    const std::filesystem::path text = data / "Doho/Text";
    testsupport::WriteFile(text / "お知らせ/here.pdf", "%PDF");
    // The compose window keeps a body's attachments in its item folder, named relative to it.
    testsupport::WriteFile(text / "お知らせ.txt",
                           platform::Utf8ToCp932("Reply: 8\r\nFrom: 差出人 <s@example.jp>\r\n"
                                                 "Subject: <NAME>様へ\r\nAttfr: here.pdf|gone.doc\r\n"
                                                 "Text: \r\n<NAME>様\r\n本文\r\n"));
    const addressbook::BroadcastBodyView view =
        addressbook::ReadBroadcastBodyView(text / "お知らせ.txt", data.path());
    EXPECT_TRUE(view.exists);
    EXPECT_EQ(view.from, "差出人 <s@example.jp>");
    EXPECT_EQ(view.subject, "<NAME>様へ");
    EXPECT_EQ(view.body, "<NAME>様\r\n本文\r\n");
    EXPECT_FALSE(view.html);
    ASSERT_EQ(view.attachments.size(), 2u);
    EXPECT_EQ(view.attachments[0].name, "here.pdf");
    EXPECT_EQ(view.attachments[1].name, "gone.doc");
    EXPECT_EQ(view.attachments[1].path, (text / "お知らせ/gone.doc").string());

    const addressbook::BroadcastBodyView missing =
        addressbook::ReadBroadcastBodyView(text / "none.txt", data.path());
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(missing.from.empty() && missing.body.empty() && missing.attachments.empty());
}

} // namespace
