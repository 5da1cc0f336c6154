// Mail of the other program's store imported: mirror paths that stay under the mirror root, the
// clean-up that touches only them, messages taken out of a ".dbx" file, new import folders, a
// second import of the same mails, and mails made drafts.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/DataFolder.h"
#include "settings/DbxMessageList.h"
#include "settings/ExternalMailImport.h"
#include "store/SendItemRecordFile.h"
#include "support/DbxWriter.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Each case passes a relative name to SafeMirrorFolder and expects root joined with the folder
// column, or no path at all when that column is empty.
TEST(ExternalMailImport, MirrorFoldersStayUnderTheMirrorRoot) {
    const fs::path root = "/data/Mail/Outlook Express";
    struct Case {
        const char* name;
        const char* relative;
        const char* folder; // empty: refused
    };
    // Backslashes and slashes both split components, and "." and ".." components are skipped
    // rather than followed. So "..\\..\\Recv\\home" lands at root/Recv/home instead of climbing
    // out, and "..\\.\\" leaves nothing and is refused. Characters unfit for a file name are
    // replaced by letters, as "what?*" gives "whatEI", rather than dropped.
    const Case cases[] = {
        {"plain", "受信トレイ", "受信トレイ"},
        {"nested_backslash", "Inbox\\Sub", "Inbox/Sub"},
        {"dots_passed_over", "..\\..\\Recv\\home", "Recv/home"},
        {"slash_in_name", "a/../../b", "a/b"},
        {"unsafe_characters", "what?*", "whatEI"},
        {"drive_letter", "C:\\x", "CG/x"},
        {"nothing_left", "..\\.\\", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<fs::path> folder = settings::SafeMirrorFolder(root, c.relative);
        // Only the first character is tested, so an empty expected string takes the refused
        // branch.
        if (*c.folder == '\0')
            EXPECT_FALSE(folder) << c.name;
        else
            EXPECT_EQ(folder, root / c.folder) << c.name;
    }
}

TEST(ExternalMailImport, ClearingAMirrorFolderTouchesNothingElse) {
    TempDir dir;
    const fs::path root = dir / "Mail/Outlook Express";
    // The last file sits beside the mirror root, at dir/Mail/Recv, so it can show whether a clear
    // ever reaches outside the root.
    for (const char* file :
         {"Inbox/a.eml", "Inbox/b.HTM", "Inbox/keep.txt", "Inbox/Sub/c.eml", "../Recv/mail.eml"})
        WriteFile(root / file, "x");
    // Only a.eml and b.HTM are removed, so the count is 2: the extension match ignores case,
    // keep.txt is left, and files in the subfolder Sub are not touched.
    EXPECT_EQ(settings::ClearMirrorFolderFiles(root, root / "Inbox"), 2);
    EXPECT_TRUE(fs::exists(root / "Inbox/keep.txt"));
    EXPECT_TRUE(fs::exists(root / "Inbox/Sub/c.eml"));
    // A folder reached from the root through ".." is not cleared and reports 0, as does the mirror
    // root itself.
    EXPECT_EQ(settings::ClearMirrorFolderFiles(root, root / "../Recv"), 0);
    EXPECT_EQ(settings::ClearMirrorFolderFiles(root, root), 0);
    EXPECT_TRUE(fs::exists(dir / "Mail/Recv/mail.eml"));
}

TEST(ExternalMailImport, DbxMessagesTakenOutIntoTheMirror) {
    TempDir dir;
    testsupport::DbxTestMessage message;
    // The header is put in front afterwards, so the stored text is a short header, a blank line
    // and a 1500-byte line ending in CRLF.
    message.text = std::string(1500, 'x') + "\r\n";
    message.text = "Subject: long\r\n\r\n" + message.text;
    WriteFile(dir / "Inbox.dbx", testsupport::MakeMessageDbx({message}));
    // The listing gives each message's text offset, which is the key ExtractDbxMessage takes next.
    const settings::DbxMessageListing listing = settings::ReadDbxMessageList(ReadFile(dir / "Inbox.dbx"));
    ASSERT_EQ(listing.messages.size(), 1u);
    const uint32_t offset = listing.messages[0].textOffset;
    const std::optional<std::string> copy =
        settings::ExtractDbxMessage(dir / "Inbox.dbx", offset, dir / "mirror/Inbox");
    ASSERT_TRUE(copy);
    char name[40];
    // The expected copy name is "OE", the offset as ten zero-padded digits, then "_00000000.eml";
    // an offset of 1234 would give OE0000001234_00000000.eml.
    std::snprintf(name, sizeof name, "OE%010u_00000000.eml", offset);
    EXPECT_EQ(*copy, (dir / "mirror/Inbox" / name).string());
    EXPECT_EQ(ReadFile(*copy), message.text);
    // A second take of the same message gives the same file, which an import then finds again.
    EXPECT_EQ(settings::ExtractDbxMessage(dir / "Inbox.dbx", offset, dir / "mirror/Inbox"), copy);
    // An offset that starts no message, and a .dbx file that does not exist, both give no copy.
    EXPECT_FALSE(settings::ExtractDbxMessage(dir / "Inbox.dbx", 3, dir / "mirror/Inbox"));
    EXPECT_FALSE(settings::ExtractDbxMessage(dir / "missing.dbx", offset, dir / "mirror/Inbox"));
    // A message at offset 12 is not taken for one at offset 120 or 1200.
    EXPECT_FALSE(settings::IsAlreadyImported({"OE00000001200_00000000.eml"}, "OE0000000012_00000000.eml"));
    // Here the stored name is the candidate's stem plus one more character before "_00000000.eml",
    // and that counts as already imported; in the line above the stored name does not begin with
    // the candidate's stem.
    EXPECT_TRUE(settings::IsAlreadyImported({"OE00000000120_00000000.eml"}, "OE0000000012_00000000.eml"));
}

TEST(ExternalMailImport, NewImportFolders) {
    TempDir dir;
    const fs::path root = dir / "Mail";
    // The "/" inside the name becomes "F" in the folder name, and the folder is made under Recv
    // with a twin under Dust and one under Spam.
    settings::ImportFolderResult made = settings::CreateImportFolder(root, "旧メール/2009", 3);
    EXPECT_EQ(made.message, "");
    EXPECT_EQ(made.folder, root / "Recv/旧メールF2009");
    EXPECT_TRUE(fs::is_directory(root / "Dust/旧メールF2009"));
    EXPECT_TRUE(fs::is_directory(root / "Spam/旧メールF2009"));
    // The same name a second time returns the "already exists" message instead of a folder.
    EXPECT_EQ(settings::CreateImportFolder(root, "旧メール/2009", 4).message, "このフォルダは既に存在します");
    // ".." is refused with the creation-failed message, and nothing named "__" is left under Recv.
    EXPECT_EQ(settings::CreateImportFolder(root, "..", 4).message, "フォルダの作成に失敗しました");
    EXPECT_FALSE(fs::exists(root / "Recv/__"));
    // With 50 passed as the third argument the folder-limit message comes back, while 3 and 4
    // above pass that check.
    EXPECT_EQ(settings::CreateImportFolder(root, "more", 50).message,
              "フォルダ数の上限(最大50個)に達しています、これ以上メールフォルダを作成することはできません。");
}

TEST(ExternalMailImport, ASecondImportFindsEachMailThere) {
    TempDir dir;
    const std::vector<std::string> sources = {(dir / "store/Message1.eml").string(),
                                              (dir / "store/Message10.eml").string(),
                                              (dir / "store/kept_00000100.eml").string()};
    for (const std::string& source : sources)
        WriteFile(source, "From: a@example.jp\r\nSubject: " + source + "\r\n\r\nbody\r\n");
    fs::create_directories(dir / "target");
    settings::ExternalImportResult first = settings::ImportExternalMails(
        {sources[0], (dir / "store/missing.eml").string(), sources[1], sources[2]}, dir / "target", {});
    ASSERT_EQ(first.mails.size(), 3u);
    EXPECT_EQ(first.failed, std::vector<std::string>{(dir / "store/missing.eml").string()});
    // Each stored copy must hold exactly the bytes of its source.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(first.mails[i].header.filePath), ReadFile(sources[i]));
    // A name with flag characters arrives as a new unread mail all the same.
    const std::string kept = fs::path(first.mails[2].header.filePath).filename().string();
    // The stored name is the source stem, two more characters, then "_00000000.eml":
    // kept_00000100.eml becomes a 28-character name such as kept_00000100xx_00000000.eml.
    EXPECT_TRUE(kept.starts_with("kept_00000100") && kept.ends_with("_00000000.eml")) << kept;
    EXPECT_EQ(kept.size(), std::string("kept_00000100xx_00000000.eml").size()) << kept;

    // The same sources again import nothing, and alreadyThere lists every source in input order.
    const settings::ExternalImportResult second = settings::ImportExternalMails(sources, dir / "target", {});
    EXPECT_TRUE(second.mails.empty());
    EXPECT_EQ(second.alreadyThere, sources);
    // The text is the file name, a newline, then the "already exists" phrase.
    EXPECT_EQ(settings::AlreadyImportedText("Message1.eml"), "Message1.eml\nは既に存在します。");

    // A copy of "Message10" is no copy of "Message1".
    EXPECT_FALSE(settings::IsAlreadyImported({"Message1001_00000000.eml"}, "Message1.eml"));
    // The stem and the extension are matched without regard to letter case.
    EXPECT_TRUE(settings::IsAlreadyImported({"message1A3_00000000.EML"}, "Message1.eml"));
    // A stored name identical to the source, with no "_00000000" tail, is not taken for an import
    // of it.
    EXPECT_FALSE(settings::IsAlreadyImported({"kept_00000100.eml"}, "kept_00000100.eml"));
    // Copies an earlier version made, keeping the flags, still count.
    EXPECT_TRUE(settings::IsAlreadyImported({"kept0_00000100.eml"}, "kept_00000100.eml"));
    // The tail here has seven zeros instead of eight, so no match.
    EXPECT_FALSE(settings::IsAlreadyImported({"kept_00000100a3_0000000.eml"}, "kept_00000100.eml"));
}

TEST(ExternalMailImport, MailsBecomeDraftsInTheFirstFreeNumbers) {
    TempDir dir;
    const fs::path root = dir / "Mail";
    const fs::path drafts = root / common::kYsndFolder;
    // N000001 is taken beforehand, so the first import gets N000000 and the second must skip to
    // N000002.
    WriteFile(drafts / "N000001.txt", "taken");
    WriteFile(dir / "one.eml",
              "From: Taro <taro@example.jp>\r\nTo: hanako@example.jp\r\nReply-To: r@example.jp\r\n"
              "Subject: =?UTF-8?B?5LiL5pu444GN?=\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n"
              "本文です\r\n");
    store::SendItemFileEnv env;
    env.mailRoot = root;
    env.dataFolder = dir.path();
    const std::optional<std::string> first = settings::ImportMailAsDraft(dir / "one.eml", drafts, env);
    const std::optional<std::string> second = settings::ImportMailAsDraft(dir / "one.eml", drafts, env);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(fs::path(*first).filename(), "N000000.txt");
    EXPECT_EQ(fs::path(*second).filename(), "N000002.txt");
    common::SendItemRecord record;
    // The draft record is read back through the same environment it was written with.
    store::ReadSendItemRecord(*first, record, env);
    EXPECT_EQ(record.subject, "下書き");
    EXPECT_EQ(record.to, "hanako@example.jp");
    EXPECT_EQ(record.replyTo, "r@example.jp");
    EXPECT_NE(record.from.find("taro@example.jp"), std::string::npos);
    EXPECT_NE(record.body.find("本文です"), std::string::npos);
    // A source file that does not exist yields no draft.
    EXPECT_FALSE(settings::ImportMailAsDraft(dir / "missing.eml", drafts, env));

    // Attachments go with the draft into its item folder.
    WriteFile(dir / "att.eml", "From: a@example.jp\r\nSubject: att\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n"
                               "Content-Type: text/plain\r\n\r\ntext\r\n--b\r\n"
                               "Content-Type: application/octet-stream; name=a.bin\r\n"
                               "Content-Disposition: attachment; filename=a.bin\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\nAAEC\r\n--b--\r\n");
    // N000000 to N000002 are used by now, so this draft is N000003, and its attachment is saved
    // under drafts/N000003.
    const std::optional<std::string> third = settings::ImportMailAsDraft(dir / "att.eml", drafts, env);
    ASSERT_TRUE(third);
    common::SendItemRecord withFile;
    store::ReadSendItemRecord(*third, withFile, env);
    ASSERT_FALSE(withFile.attachments.empty());
    // No '|' in the field means it holds a single path; the saved file holds the base64 part
    // decoded, the three bytes 00 01 02.
    EXPECT_EQ(withFile.attachments.find('|'), std::string::npos);
    EXPECT_EQ(fs::path(withFile.attachments).filename(), "a.bin");
    EXPECT_TRUE(fs::path(withFile.attachments).string().starts_with((drafts / "N000003").string()));
    EXPECT_EQ(ReadFile(withFile.attachments), std::string("\x00\x01\x02", 3));
}

} // namespace
