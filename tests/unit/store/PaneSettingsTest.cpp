/*
 * Tests where each list keeps its pane settings file, and how pane settings are loaded, saved and
 * written from a taken snapshot. The fixture builds a temporary data folder whose mail root is
 * data/Mail. It adds an account "acct" in slot 0, and the folder table gets two receive folders
 * for it (entry 0 at the top, entry 1 nested beneath it) and one user folder "Work" as entry 2.
 * Settings files are custom.txt inside a folder or a cus_ file at the mail root, and hold
 * CRLF-ended key=value lines such as Server= and Grid=. The last test checks that a snapshot taken
 * before a newer save cannot overwrite that save.
 */
#include "store/PaneSettings.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;
using store::ListSet;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class PaneSettingsTest : public ::testing::Test {
protected:
    // The secret box lives in the data folder inside the temp dir. The mail root is set before any
    // folder entry is made, because the fixed lists in the first test resolve against it.
    PaneSettingsTest() : m_box(m_dir / "data") {
        m_lists.paths().mailRoot = root();
        m_accounts[0].identName = "acct";
        Folder(0, recv() / "acct", store::kFolderAccountReceive, 0, 0);
        Folder(1, recv() / "acct/sub", store::kFolderAccountReceive, 0, 1);
        Folder(2, recv() / "Work", store::kFolderUser, store::kNoAccount, 0);
    }

    fs::path root() const { return m_dir / "data/Mail"; }
    fs::path recv() const { return root() / "Recv"; }

    // Creates the folder on disk, then fills entry i of the folder table with its path, kind,
    // owning account slot and nesting level. The loading tests depend on these fields.
    ListPane& Folder(int i, const fs::path& path, int kind, uint8_t account, int level) {
        fs::create_directories(path);
        ListPane& entry = m_lists.folders().Entry(i);
        entry.inUse = true;
        entry.folderPath = path.string();
        entry.folderKind = kind;
        entry.accountIndex = account;
        entry.nestingLevel = level;
        return entry;
    }

    TempDir m_dir;
    common::SecretBox m_box;
    ListSet m_lists;
    common::AccountTable m_accounts;
};

// As the expected paths show, folder entries 0 and 2 resolve under list ids 21000 and 21002. Fixed
// lists map either to a subfolder of the mail root or to a cus_ file at the root itself.
TEST_F(PaneSettingsTest, SettingsFileOfEachList) {
    const fs::path r = root();
    const struct {
        int listId;
        fs::path expected;
    } cases[] = {
        {21000, recv() / "acct/custom.txt"},
        {21002, recv() / "Work/custom.txt"},
        {1030, r / "Dust/custom.txt"},
        {1031, r / "Spam/custom.txt"},
        {1033, r / "Ysnd/custom.txt"},
        {1034, r / "Send/custom.txt"},
        {1038, r / "Resv/custom.txt"},
        {1074, r / "cus_spamd.txt"},
        {1260, r / "cus_meibo.txt"},
        {1261, r / "cus_meibol.txt"},
        {1817, {}}, // no roster folder, no backup folder, no mirror yet: no file
        {41000, {}},
        {42000, {}},
        {1632, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store::GetFolderCustomPath(m_lists, c.listId), c.expected) << c.listId;

    // Once the roster, backup and mirror folders are set, ids 1036, 41000 and 42000 find
    // custom.txt inside those folders.
    m_lists.paths().rosterFolder = "/d/Doho";
    m_lists.paths().backupFolder = "/b/Backup";
    m_lists.paths().otherMirrorRoot = "/d/Mail/WindowsMail";
    EXPECT_EQ(store::GetFolderCustomPath(m_lists, 1036), fs::path("/d/Doho/custom.txt"));
    EXPECT_EQ(store::GetFolderCustomPath(m_lists, 41000), fs::path("/b/Backup/custom.txt"));
    EXPECT_EQ(store::GetFolderCustomPath(m_lists, 42000), fs::path("/d/Mail/WindowsMail/custom.txt"));
}

TEST_F(PaneSettingsTest, AccountFoldersTakeTheAccountAsReplyServer) {
    WriteFile(recv() / "acct/custom.txt", "Server=other\r\n");
    WriteFile(recv() / "acct/sub/custom.txt", "Grid=1\r\n");
    WriteFile(recv() / "Work/custom.txt", "Server=other\r\n");
    ListPane& top = m_lists.folders().Entry(0);
    ListPane& sub = m_lists.folders().Entry(1);
    ListPane& work = m_lists.folders().Entry(2);

    // The top receive folder's reply server is taken from the account's identName (slot 0,
    // "acct"), not from the file's Server=other. The sub folder has the same account, so it gets
    // "acct" too, while its Grid=1 still loads. The user folder Work keeps the server its file
    // names.
    EXPECT_TRUE(store::LoadPaneSettings(top, m_lists, m_accounts, m_box));
    EXPECT_EQ(top.settings.replyServer, "acct"); // whatever the file says
    EXPECT_TRUE(store::LoadPaneSettings(sub, m_lists, m_accounts, m_box));
    EXPECT_EQ(sub.settings.replyServer, "acct"); // the file named none
    EXPECT_TRUE(sub.settings.gridLines);
    EXPECT_TRUE(store::LoadPaneSettings(work, m_lists, m_accounts, m_box));
    EXPECT_EQ(work.settings.replyServer, "other");

    // When a folder path is passed, the file is read from that folder, and the result keeps
    // Server=other. So the account name does not replace the server in this call.
    WriteFile(recv() / "acct/sub/custom.txt", "Server=other\r\n");
    EXPECT_TRUE(store::LoadPaneSettings(sub, m_lists, m_accounts, m_box, recv() / "acct/sub"));
    EXPECT_EQ(sub.settings.replyServer, "other");
}

// No cus_spamd.txt exists yet, so loading returns false. Even so, the equal background and text
// colours are reset to white and black.
TEST_F(PaneSettingsTest, EqualColoursFallBackToBlackOnWhite) {
    ListPane& junkSenders = *m_lists.FindList(1074);
    junkSenders.settings.backColor = {1, 2, 3};
    junkSenders.settings.textColor = {1, 2, 3};
    EXPECT_FALSE(store::LoadPaneSettings(junkSenders, m_lists, m_accounts, m_box)); // no file yet
    EXPECT_EQ(junkSenders.settings.backColor, (store::FolderColor{255, 255, 255}));
    EXPECT_EQ(junkSenders.settings.textColor, (store::FolderColor{0, 0, 0}));

    junkSenders.settings.gridLines = true;
    fs::create_directories(root());
    // The mail root is created first so the save can place cus_spamd.txt there. Grid=1 in the file
    // shows that gridLines was written.
    ASSERT_TRUE(store::SavePaneSettings(junkSenders, m_lists, m_box));
    EXPECT_NE(ReadFile(root() / "cus_spamd.txt").find("Grid=1\r\n"), std::string::npos);
}

// Entry 7 was never set up, so it is not in use and has no path. Saving it must fail and leave
// entry 0's file exactly as it was.
TEST_F(PaneSettingsTest, FreeFolderEntryNeverWritesAnotherFoldersFile) {
    WriteFile(recv() / "acct/custom.txt", "Server=acct\r\n");
    ListPane& free = m_lists.folders().Entry(7);
    free.settings.gridLines = true;
    EXPECT_FALSE(store::SavePaneSettings(free, m_lists, m_box));
    EXPECT_EQ(ReadFile(recv() / "acct/custom.txt"), "Server=acct\r\n");
}

// TakePaneSettings copies a pane's settings for a later WritePaneSettings. If the file was saved
// after the take, the write still reports true but leaves the newer file unchanged.
TEST_F(PaneSettingsTest, TakenSettingsNeverReplaceAFileSavedAfterThem) {
    ListPane& work = m_lists.folders().Entry(2);
    const fs::path file = recv() / "Work/custom.txt";
    auto grid = [&file] { return ReadFile(file).find("Grid=1\r\n") != std::string::npos; };

    // Nothing written since the take: the taken settings go to the file.
    work.settings.gridLines = true;
    const store::PaneSettingsWrite first = store::TakePaneSettings(work, m_lists);
    ASSERT_TRUE(store::WritePaneSettings(first, m_box));
    EXPECT_TRUE(grid());

    // The window saves the pane (by the pane, or by the folder's path as other writers name it)
    // while the older take waits: the window's file stays.
    const struct {
        const char* name;
        std::function<bool(const ListPane&)> save;
    } windowWrites[] = {
        {"pane", [this](const ListPane& pane) { return store::SavePaneSettings(pane, m_lists, m_box); }},
        {"folder",
         [this](const ListPane& pane) {
             return store::SaveFolderSettings(pane.folderPath, pane.settings, m_box);
         }},
    };
    // For each save route: take with grid on, save with grid off, then write the take. The file
    // must end with grid off.
    for (const auto& w : windowWrites) {
        work.settings.gridLines = true;
        const store::PaneSettingsWrite taken = store::TakePaneSettings(work, m_lists);
        work.settings.gridLines = false;
        ASSERT_TRUE(w.save(work)) << w.name;
        EXPECT_TRUE(store::WritePaneSettings(taken, m_box)) << w.name;
        EXPECT_FALSE(grid()) << w.name;
    }

    // A take after the window's write is newer again.
    work.settings.gridLines = true;
    // This take comes after the window's save, so writing it puts Grid=1 back.
    ASSERT_TRUE(store::WritePaneSettings(store::TakePaneSettings(work, m_lists), m_box));
    EXPECT_TRUE(grid());
}

} // namespace
