/*
 * Checks RebuildFolderTable and the folder helpers around it. The rebuild orders folders from the
 * account table, the directories below "Recv", the outside folders listed in "Folder.txt" and the
 * accounts' outside receive folders. It keeps table entries stable across rebuilds, stops at fifty
 * folders, and reports through a message callback. Further tests move account records with
 * MoveFolder, and rename or create folder directories together with their "Dust" and "Spam"
 * mirrors. The fixture holds the table, the accounts, the registered outside slots and the
 * captured messages between steps.
 */
#include "store/FolderTable.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/DataFolder.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::FolderTable;
using store::ListPane;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class FolderTableTest : public ::testing::Test {
protected:
    // "Recv" and both mirror stores exist before any rebuild, because the rebuild and directory
    // helpers create mirror twins inside them.
    FolderTableTest() {
        fs::create_directories(recv());
        fs::create_directories(mailRoot() / "Dust");
        fs::create_directories(mailRoot() / "Spam");
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path mailRoot() const { return data() / "Mail"; }
    fs::path recv() const { return mailRoot() / "Recv"; }
    // Paths under "out" lie beside the data folder, never inside it.
    std::string out(const std::string& name) const { return (m_dir / "out" / name).string(); }

    void SetAccount(int slot, const std::string& name) {
        // Slots are indexed directly. An empty name marks a free slot, which is how a test deletes
        // an account.
        m_accounts[static_cast<size_t>(slot)].identName = name;
    }
    void MakeDir(const fs::path& path) { fs::create_directories(path); }
    void WriteFolderTxt(const std::string& text) { WriteFile(data() / "Folder.txt", text); }

    void Rebuild() {
        store::FolderRebuildInput input;
        input.dataFolder = data();
        input.mailRoot = mailRoot();
        // Messages are collected rather than shown, so tests can compare their count and text.
        input.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
        store::RebuildFolderTable(m_table, m_accounts, input, m_registered);
    }

    // The folders in order as "name kind level account".
    std::vector<std::string> Order() const {
        std::vector<std::string> rows;
        for (int n = 0; n < store::kFolderCount; ++n) {
            const ListPane* entry = m_table.FindFolderByOrdinal(n);
            if (!entry)
                break;
            rows.push_back(entry->displayName + " " + std::to_string(entry->folderKind) + " " +
                           std::to_string(entry->nestingLevel) + " " + std::to_string(entry->accountIndex));
        }
        return rows;
    }

    TempDir m_dir;
    FolderTable m_table;
    common::AccountTable m_accounts;
    store::OutsideFolderSlots m_registered;
    std::vector<std::string> m_messages;
};

TEST_F(FolderTableTest, OrdersReceiveUserAndOutsideFolders) {
    SetAccount(0, "acct0");
    // Free slot 1 is skipped in the order. Each account's receive folder comes first, followed by
    // its sub-folders sorted without regard to case, so "A" and its child "z" come before "b".
    SetAccount(2, "acct2"); // slot 1 is free
    SetAccount(3, "srv1");
    MakeDir(recv() / "acct0/b");
    MakeDir(recv() / "acct0/A/z");
    MakeDir(recv() / "acct2");
    MakeDir(recv() / "SRV1"); // the account's folder by name, not a user folder
    MakeDir(recv() / "Work");
    MakeDir(recv() / "alpha");
    MakeDir(out("x/Zeta/inner"));
    MakeDir(out("y/alpha"));
    MakeDir(out("s/Beta"));
    // Registered slots fill first from lines starting "0", in file order, then from lines starting
    // "1". That gives Zeta, alpha, Beta. In the table, outside folders appear sorted by name
    // within their kind.
    WriteFolderTxt("0 0 0 0 0 0 0 0 |" + out("x/Zeta") + "\r\n" + "1 0 0 0 0 0 0 0 |" + out("s/Beta") +
                   "\r\n" + "0 0 0 0 0 0 0 0 |" + out("y/alpha") + "\r\n");
    Rebuild();

    EXPECT_EQ(Order(),
              (std::vector<std::string>{"acct0 0 0 0", "A 0 1 0", "z 0 2 0", "b 0 1 0", "acct2 0 0 2",
                                        "srv1 0 0 3", "alpha 1 0 255", "Work 1 0 255", "alpha 2 0 255",
                                        "Zeta 2 0 255", "inner 2 1 255", "Beta 3 0 255"}));
    EXPECT_EQ(m_table.CountFolders(), 12);
    // Six folders are counted as server folders: the three account receive folders plus A, z and b
    // below acct0.
    EXPECT_EQ(m_table.CountServerFolders(), 6);
    EXPECT_EQ(m_registered[0].path, out("x/Zeta"));
    EXPECT_EQ(m_registered[1].path, out("y/alpha"));
    EXPECT_EQ(m_registered[2].driveNumber, 1);
    EXPECT_EQ(m_registered[2].path, out("s/Beta"));
    // Folders below "Recv" have their trash twins; outside folders do not.
    EXPECT_TRUE(fs::is_directory(mailRoot() / "Dust/acct0/A/z"));
    EXPECT_TRUE(fs::is_directory(mailRoot() / "Dust/acct0/b"));
    EXPECT_FALSE(fs::exists(mailRoot() / "Dust/inner"));
    EXPECT_TRUE(m_messages.empty());

    // Path lookup ignores case: "ACCT0/a" finds the entry "A".
    ListPane* a = m_table.FindFolderByPath((recv() / "ACCT0/a").string());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->displayName, "A");
    EXPECT_TRUE(a->hasSubFolders);
    EXPECT_EQ(m_table.FindReceiveFolderByAccount(2)->displayName, "acct2");
    EXPECT_EQ(m_table.FindReceiveFolderByAccount(1), nullptr);
    // Name lookup ignores case and reaches account sub-folders, but not user folders like "Work".
    EXPECT_EQ(m_table.FindServerFolderByName("Z")->nestingLevel, 2);
    EXPECT_EQ(m_table.FindServerFolderByName("work"), nullptr); // a user folder
}

TEST_F(FolderTableTest, RebuildKeepsEntriesAndReportsWhatChanged) {
    SetAccount(0, "old");
    MakeDir(recv() / "old");
    MakeDir(recv() / "Work");
    MakeDir(recv() / "Gone");
    Rebuild();
    // The pointers taken here are used after the second rebuild, so entries stay at the same
    // addresses. Their list ids and rows are kept too.
    ListPane* oldEntry = m_table.FindFolderByPath((recv() / "old").string());
    ListPane* gone = m_table.FindFolderByPath((recv() / "Gone").string());
    ListPane* work = m_table.FindFolderByPath((recv() / "Work").string());
    ASSERT_TRUE(oldEntry && gone && work);
    const int oldListId = oldEntry->listId;
    const int goneListId = gone->listId;
    oldEntry->rows.Append(store::ListRow{{"a mail"}});

    // The account is deleted, another is named like the user folder, a third is new.
    SetAccount(0, "");
    SetAccount(1, "Work");
    SetAccount(2, "fresh");
    fs::remove(recv() / "Gone");
    Rebuild();

    EXPECT_EQ(oldEntry->folderKind, store::kFolderUser);
    EXPECT_EQ(oldEntry->rebuildState, store::kRebuildBecameUserFolder);
    EXPECT_EQ(oldEntry->accountIndex, store::kNoAccount);
    EXPECT_EQ(oldEntry->listId, oldListId);
    EXPECT_EQ(oldEntry->rows.Count(), 1);
    EXPECT_EQ(work->folderKind, store::kFolderAccountReceive);
    EXPECT_EQ(work->rebuildState, store::kRebuildBecameReceiveFolder);
    EXPECT_EQ(work->accountIndex, 1);
    ListPane* fresh = m_table.FindReceiveFolderByAccount(2);
    ASSERT_NE(fresh, nullptr);
    // The fresh account's receive folder is added with its own state, although no directory was
    // made for it here.
    EXPECT_EQ(fresh->rebuildState, store::kRebuildAddedReceiveFolder);
    // The vanished folder's entry is free again with its own list id.
    EXPECT_FALSE(gone->inUse);
    EXPECT_EQ(gone->ordinal, -1);
    EXPECT_EQ(gone->listId, goneListId);
    // Order numbers are given out again without a gap left by "Gone".
    EXPECT_EQ(Order(), (std::vector<std::string>{"Work 0 0 1", "fresh 0 0 2", "old 1 0 255"}));
}

TEST_F(FolderTableTest, FolderTxtLinesMeetingOtherFolders) {
    SetAccount(0, "acct");
    MakeDir(recv() / "acct/sub");
    MakeDir(recv() / "Work");
    const std::string acct = (recv() / "acct").string();
    // "WORK" matches the user folder "Work" by case-insensitive comparison, so the line is ignored
    // and fills no slot.
    WriteFolderTxt("0 0 0 0 0 0 0 0 |" + (recv() / "WORK").string() + "\r\n" + // a user folder: ignored
                   "0 0 0 0 0 0 0 0 |" + acct + "\r\n" +                       // pass 1 leaves it
                   "1 0 0 0 0 0 0 0 |" + acct + "\r\n");                       // pass 2 takes it
    Rebuild();

    // The two "acct" lines fill slots 0 and 1 with drive numbers 0 and 1. Slot 2 stays empty.
    EXPECT_EQ(m_registered[0].path, acct);
    EXPECT_EQ(m_registered[0].driveNumber, 0);
    EXPECT_EQ(m_registered[1].driveNumber, 1);
    EXPECT_TRUE(m_registered[2].path.empty());
    EXPECT_EQ(m_table.FindFolderByPath((recv() / "Work").string())->folderKind, store::kFolderUser);
    // The taken-over folder moves to the end; the order keeps no gap.
    EXPECT_EQ(Order(), (std::vector<std::string>{"Work 1 0 255", "acct 3 0 255", "sub 3 1 255"}));
    EXPECT_EQ(m_table.CountFolders(), 3);
    // Once the folder is taken over as an outside folder, account 0 has no receive folder left.
    EXPECT_EQ(m_table.FindReceiveFolderByAccount(0), nullptr);
}

TEST_F(FolderTableTest, RepeatedLineLeavesNoGap) {
    MakeDir(out("a"));
    MakeDir(out("b"));
    // The third line differs from the first only in case and makes no third folder, so the order
    // holds two rows with no gap.
    WriteFolderTxt("0 0 0 0 0 0 0 0 |" + out("a") + "\r\n0 0 0 0 0 0 0 0 |" + out("b") + "\r\n" +
                   "0 0 0 0 0 0 0 0 |" + out("A") + "\r\n");
    Rebuild();
    EXPECT_EQ(m_table.CountFolders(), 2);
    EXPECT_EQ(Order().size(), 2u);
}

TEST_F(FolderTableTest, StopsAtFiftyFolders) {
    SetAccount(0, "big");
    for (int i = 0; i < 60; ++i)
        MakeDir(recv() / "big" / ("f" + std::to_string(100 + i)));
    MakeDir(recv() / "big" / "f159" / "inner");
    SetAccount(1, "second");
    MakeDir(recv() / "user");
    Rebuild();

    // Left out, and said so: f149 to f159 with f159's sub-folder, and "user".
    EXPECT_EQ(m_messages, std::vector<std::string>{"フォルダ数の上限(最大50個)を超えているため、13 "
                                                   "個のフォルダを表示していません。"});
    EXPECT_EQ(m_table.CountFolders(), 50);
    EXPECT_EQ(Order().size(), 50u);
    // The account folder takes ordinal 0, and f100 to f148 take ordinals 1 to 49, so f148 is the
    // last one shown.
    EXPECT_EQ(m_table.FindFolderByOrdinal(49)->displayName, "f148");
    EXPECT_EQ(m_table.FindReceiveFolderByAccount(1), nullptr);
    // A full table has no free slot, so creating a mail folder is refused with a message naming
    // the limit.
    EXPECT_EQ(m_table.FindFreeFolderSlot(), nullptr);

    std::vector<std::string> shown;
    EXPECT_FALSE(
        store::CanCreateMailFolder(m_table, [&](const std::string& text) { shown.push_back(text); }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("(最大50個)"), std::string::npos);

    // A rebuild with the same folders finds them all again.
    Rebuild();
    EXPECT_EQ(Order().size(), 50u);
    EXPECT_EQ(m_table.FindFolderByOrdinal(0)->displayName, "big");
}

TEST_F(FolderTableTest, OutsideReceiveFolder) {
    SetAccount(0, "ext");
    SetAccount(1, "lost");
    MakeDir(out("inbox/sub"));
    m_accounts[0].options = common::kAccountExternalFolder;
    m_accounts[0].receiveFolder = out("inbox");
    m_accounts[1].options = common::kAccountExternalFolder | common::kAccountExternalFolderOnStartDrive;
    // The account's outside folder does not exist, so the rebuild falls back to "Recv/lost" and
    // clears the account's outside flag.
    m_accounts[1].receiveFolder = "Q:\\nowhere\\mail";
    Rebuild();

    EXPECT_EQ(m_table.FindReceiveFolderByAccount(0)->folderPath, out("inbox"));
    EXPECT_EQ(m_table.FindFolderByPath(out("inbox/sub"))->accountIndex, 0);
    EXPECT_FALSE(fs::exists(mailRoot() / "Dust/sub")); // outside "Recv": no trash twin
    EXPECT_EQ(m_table.FindReceiveFolderByAccount(1)->folderPath, (recv() / "lost").string());
    EXPECT_EQ(m_accounts[1].options & common::kAccountExternalFolder, 0u);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0].find("外部メールフォルダが無効になっています"), std::string::npos);
    EXPECT_NE(m_messages[0].find("サーバー：lost"), std::string::npos);

    // With the flag already cleared, the second rebuild has nothing to report.
    Rebuild(); // the flag stays cleared: no second message
    EXPECT_EQ(m_messages.size(), 1u);
}

// A directory link that leaves the data folder is no folder: its lists would be read and
// written there. Links that stay inside, and the folders the user registered outside (a
// "Folder.txt" line, an account's outside receive folder), are followed.
TEST_F(FolderTableTest, LinksLeavingTheDataFolderAreFollowedOnlyIntoRegisteredFolders) {
    SetAccount(0, "acct");
    SetAccount(1, "linked");
    SetAccount(2, "ext");
    m_accounts[2].options = common::kAccountExternalFolder;
    m_accounts[2].receiveFolder = out("inbox");
    MakeDir(recv() / "acct");
    MakeDir(data() / "Stored");
    for (const char* name : {"away", "awaySub", "awayAccount", "far", "reg/Own", "inbox/Own"})
        MakeDir(out(name));
    fs::create_directory_symlink(out("away"), recv() / "Away");
    fs::create_directory_symlink(out("awaySub"), recv() / "acct/Sub");
    fs::create_directory_symlink(out("awayAccount"), recv() / "linked");
    fs::create_directory_symlink(data() / "Stored", recv() / "Inner");
    fs::create_directory_symlink(out("far"), out("reg/Far"));
    fs::create_directory_symlink(out("far"), out("inbox/Far"));
    WriteFolderTxt("0 0 0 0 0 0 0 0 |" + out("reg") + "\r\n");
    Rebuild();

    // "Away", "acct/Sub" and the account folder "linked" leave the data folder and are not listed.
    // The linked account gets no entry at all. "Inner" stays inside and is a user folder. Within
    // the registered "reg" and the outside inbox only real "Own" directories appear, not the "Far"
    // links.
    EXPECT_EQ(Order(), (std::vector<std::string>{"acct 0 0 0", "ext 0 0 2", "Own 0 1 2", "Inner 1 0 255",
                                                 "reg 2 0 255", "Own 2 1 255"}));
    EXPECT_FALSE(m_table.FindReceiveFolderByAccount(0)->hasSubFolders);
    EXPECT_FALSE(fs::exists(mailRoot() / "Dust/acct/Sub"));
}

TEST_F(FolderTableTest, MoveFolderMovesAccountRecords) {
    const struct {
        const char* name;
        int index;
        int direction;
        const char* before;
        const char* after;
    } cases[] = {
        {"to the top", 2, store::kMoveToTop, "abcd", "cabd"},
        {"top stays", 0, store::kMoveToTop, "abcd", "abcd"},
        {"to the bottom", 1, store::kMoveToBottom, "abcd", "acdb"},
        {"bottom before a gap", 0, store::kMoveToBottom, "ab.d", "ba.d"},
        {"down into a gap", 1, store::kMoveDown, "ab.d", "a.bd"},
        {"up", 3, store::kMoveUp, "abcd", "abdc"},
        {"no account", 255, store::kMoveUp, "abcd", "abcd"},
    };
    for (const auto& c : cases) {
        common::AccountTable accounts;
        for (size_t i = 0; c.before[i]; ++i)
            accounts[i].identName = c.before[i] == '.' ? "" : std::string(1, c.before[i]);
        store::MoveFolder(accounts, c.index, c.direction);
        std::string after;
        for (size_t i = 0; c.after[i]; ++i)
            after += accounts[i].identName.empty() ? "." : accounts[i].identName;
        EXPECT_EQ(after, c.after) << c.name;
    }

    common::AccountTable full;
    for (size_t i = 0; i < full.size(); ++i)
        full[i].identName = "n" + std::to_string(i);
    // Slot 49 is as far down as records go: moving it down fails, and moving n3 to the bottom puts
    // it there while n4 to n49 shift up one.
    EXPECT_FALSE(store::MoveFolder(full, 49, store::kMoveDown));
    EXPECT_TRUE(store::MoveFolder(full, 3, store::kMoveToBottom));
    EXPECT_EQ(full[49].identName, "n3");
    EXPECT_EQ(full[3].identName, "n4");
}

TEST_F(FolderTableTest, RenameFolderDirectoryNeverReplaces) {
    MakeDir(recv() / "Old/x");
    MakeDir(mailRoot() / "Dust/Old");
    MakeDir(recv() / "Taken");
    WriteFile(recv() / "Taken/keep.eml", "mail");
    std::string error;

    // Renaming onto an existing folder fails with an error text and touches neither side. Renaming
    // a folder onto itself fails too.
    EXPECT_FALSE(store::RenameFolderDirectory(mailRoot(), (recv() / "Old").string(),
                                              (recv() / "Taken").string(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_directory(recv() / "Old/x"));
    EXPECT_EQ(ReadFile(recv() / "Taken/keep.eml"), "mail");
    EXPECT_FALSE(
        store::RenameFolderDirectory(mailRoot(), (recv() / "Old").string(), (recv() / "Old").string()));

    EXPECT_TRUE(
        store::RenameFolderDirectory(mailRoot(), (recv() / "Old").string(), (recv() / "New").string()));
    EXPECT_TRUE(fs::is_directory(recv() / "New/x"));
    // A successful rename moves the trash twin as well, so "Dust/Old" is gone.
    EXPECT_TRUE(fs::is_directory(mailRoot() / "Dust/New"));
    EXPECT_FALSE(fs::exists(mailRoot() / "Dust/Old"));
}

TEST_F(FolderTableTest, CreateMailFolderDirectory) {
    std::vector<std::string> shown;
    auto show = [&](const std::string& text) { shown.push_back(text); };
    // Creating a folder below "Recv" makes its "Dust" and "Spam" mirrors too.
    EXPECT_TRUE(store::CreateMailFolderDirectory(mailRoot(), (recv() / "Neu").string(), show));
    EXPECT_TRUE(fs::is_directory(recv() / "Neu"));
    EXPECT_TRUE(fs::is_directory(mailRoot() / "Dust/Neu"));
    EXPECT_TRUE(fs::is_directory(mailRoot() / "Spam/Neu"));
    // A sub-folder's mirrors lie below its parent's, where the trash puts its deleted mails.
    EXPECT_TRUE(store::CreateMailFolderDirectory(mailRoot(), (recv() / "Neu/Inner").string(), show));
    EXPECT_TRUE(fs::is_directory(mailRoot() / "Dust/Neu/Inner"));
    EXPECT_FALSE(fs::exists(mailRoot() / "Dust/Inner"));
    EXPECT_TRUE(shown.empty());

    // An existing folder and a missing parent each fail with one message. The second message ends
    // with the path that was asked for.
    EXPECT_FALSE(store::CreateMailFolderDirectory(mailRoot(), (recv() / "Neu").string(), show));
    EXPECT_FALSE(store::CreateMailFolderDirectory(mailRoot(), (recv() / "no/parent").string(), show));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(
        shown[1],
        "フォルダの作成に失敗しました\nフォルダ名を確認してください \n\n\t\t\t作成しようとしたフォルダ名\n" +
            (recv() / "no/parent").string());
}

} // namespace
