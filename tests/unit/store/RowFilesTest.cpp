/*
 * Tests how the file-column text of a row becomes a full path for each kind of list, how a path is
 * written back in that list's form, and how row flags and external folders are read. The fixture
 * places the data folder and mail root in a temporary folder and registers three folders: an
 * account's receive folder below the root, an outside folder, and a start-drive folder under the
 * temporary folder's mount point. Pane fixes file column 0 and flag column 1, and PathOf and
 * TextOf clear the pane and add one row before calling GetRowFilePath or SetRowFilePath, so row 0
 * is always the row used.
 */
#include "store/RowFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/ProgramPath.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;
using store::ListSet;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

class RowFilesTest : public ::testing::Test {
protected:
    RowFilesTest() {
        m_lists.paths().dataFolder = data();
        m_lists.paths().mailRoot = root();
        m_accounts[0].identName = "acct";
        Folder(0, (root() / "Recv/acct").string(), store::kFolderAccountReceive, 0);
        Folder(1, outBox(), store::kFolderOutside, store::kNoAccount);
        Folder(2, mount() + "/box3", store::kFolderOutsideStartDrive, store::kNoAccount);
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path root() const { return data() / "Mail"; }
    std::string outBox() const { return (m_dir / "out/box").string(); }
    std::string mount() const {
        std::string point = platform::MountPointOf(m_dir.path()).string();
        // When the mount point is the filesystem root this returns an empty string, so mount() +
        // "/box3" starts with a single slash instead of two.
        return point == "/" ? "" : point;
    }

    void Folder(int i, const std::string& path, int kind, uint8_t account) {
        ListPane& entry = m_lists.folders().Entry(i);
        entry.inUse = true;
        entry.folderPath = path;
        entry.folderKind = kind;
        entry.accountIndex = account;
    }

    // The pane of `listId` with file column 0 and "Flag" column 1.
    ListPane& Pane(int listId) {
        // The columns are set by hand here, so the two-cell rows {file, flag} built by the helpers
        // line up with them.
        ListPane* pane = m_lists.FindFolderList(listId);
        pane->columns.fileColumn = 0;
        pane->columns.flagColumn = 1;
        return *pane;
    }

    // The full path of a row whose file column holds `text`.
    std::string PathOf(int listId, const std::string& text,
                       const store::ExtractStoreMessageFn& extract = {}) {
        ListPane& pane = Pane(listId);
        pane.rows.Clear();
        pane.rows.Append(store::ListRow{{text, ""}});
        return store::GetRowFilePath(m_lists, m_accounts, listId, 0, extract);
    }

    // The file column after SetRowFilePath.
    std::string TextOf(int listId, const std::string& path) {
        ListPane& pane = Pane(listId);
        pane.rows.Clear();
        pane.rows.Append(store::ListRow{{"", ""}});
        store::SetRowFilePath(m_lists, m_accounts, 0, listId, path);
        return std::string(pane.rows.Cell(0, 0));
    }

    TempDir m_dir;
    ListSet m_lists;
    common::AccountTable m_accounts;
};

TEST_F(RowFilesTest, RowFilePathPerList) {
    const std::string r = root().string();
    // A backup row's path is the list's backupSubfolder joined with the row text.
    m_lists.FindList(41000)->backupSubfolder = "/b/2024年/05月";
    const struct {
        const char* name;
        int listId;
        std::string text;
        std::string expected;
    } cases[] = {
        {"folder", 21000, "a_00000000.eml", r + "/Recv/acct/a_00000000.eml"},
        {"sent", 1034, "S1.txt", r + "/Send/S1.txt"},
        {"drafts", 1033, "D1.txt", r + "/Ysnd/D1.txt"},
        {"pending", 1038, "P1.txt", r + "/Resv/P1.txt"},
        {"address list", 1260, "V00000001.vcf", r + "/Group/V00000001.vcf"},
        {"trash below the root", 1030, "Dust/acct/a.eml", r + "/Dust/acct/a.eml"},
        {"trash of an outside folder", 1030, outBox() + "/m.eml", outBox() + "/m.eml"},
        {"trash, start-drive folder", 1030, "E:\\box3\\m.eml", mount() + "/box3/m.eml"},
        {"junk", 1031, "acct/j.eml", r + "/Spam/acct/j.eml"},
        {"backup", 41000, "x.eml", "/b/2024年/05月/x.eml"},
        {"other list", 1074, "spam@example.jp", "spam@example.jp"},
        {"no file", 21000, "", ""},
        {"unknown id", 99, "x", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.listId == 99 ? store::GetRowFilePath(m_lists, m_accounts, 99, 0)
                                 : PathOf(c.listId, c.text),
                  c.expected)
            << c.name;

    // Once the address list has its own folder path, row files are taken from there and not from
    // the subfolder of the root.
    m_lists.FindList(1260)->folderPath = "/d/Doho";
    EXPECT_EQ(PathOf(1260, "a.vcf"), "/d/Doho/a.vcf");
}

// With plain folders the row text is joined to the list's outsideFolder. Otherwise numeric text
// goes to the extract callback with that folder, and the callback's result is the path. "list.txt"
// maps below otherMirrorRoot, followed by the part of outsideFolder after otherStoreFolder.
TEST_F(RowFilesTest, OtherProgramRows) {
    m_lists.paths().otherStoreFolder = "/home/u/Store";
    m_lists.paths().otherMirrorRoot = root().string() + "/Outlook Express";
    m_lists.FindList(42000)->outsideFolder = "/home/u/Store/Inbox/sub";
    EXPECT_EQ(PathOf(42000, "m.eml"), "/home/u/Store/Inbox/sub/m.eml");

    m_lists.paths().otherStoreIsPlainFolders = false;
    std::string asked;
    auto extract = [&](const std::string& folder, const std::string& text) {
        asked = folder + "#" + text;
        return std::string("/tmp/work.eml");
    };
    EXPECT_EQ(PathOf(42000, "17", extract), "/tmp/work.eml");
    EXPECT_EQ(asked, "/home/u/Store/Inbox/sub#17");
    EXPECT_EQ(PathOf(42000, "list.txt"), root().string() + "/Outlook Express/Inbox/sub/list.txt");
}

TEST_F(RowFilesTest, RelativeTrashTextIgnoresTheWorkingFolder) {
    // A file of the same relative name in the working folder must not be taken.
    WriteFile(m_dir / "cwd/Dust/acct/a.eml", "decoy");
    const fs::path before = fs::current_path();
    // The working folder is changed only around the two calls and restored before any check, so a
    // failing expectation cannot leave it changed for later tests.
    fs::current_path(m_dir / "cwd");
    const std::string path = PathOf(1030, "Dust/acct/a.eml");
    const std::string joined = store::JoinStorePath("/base", "Dust/acct/a.eml");
    fs::current_path(before);
    // The relative trash text is resolved against the mail root, even though the same relative
    // name exists in the working folder.
    EXPECT_EQ(path, root().string() + "/Dust/acct/a.eml");
    EXPECT_EQ(joined, "/base/Dust/acct/a.eml");
}

TEST_F(RowFilesTest, JoinStorePathAndStripMailRoot) {
    WriteFile(m_dir / "exists.eml", "x");
    const std::string exists = (m_dir / "exists.eml").string();
    // An absolute path is kept only when its file exists; a missing one such as "/missing.eml" is
    // joined under the base like a relative name.
    EXPECT_EQ(store::JoinStorePath("/base", exists), exists);
    EXPECT_EQ(store::JoinStorePath("/base", "/missing.eml"), "/base/missing.eml");
    EXPECT_EQ(store::JoinStorePath("/base", "rel.eml"), "/base/rel.eml");

    // The mail root prefix is matched without regard to case and only at a path-component
    // boundary, so "/d/Mailbox" is left whole. A path outside the root comes back unchanged.
    EXPECT_EQ(store::StripMailRoot("/d/MAIL/Dust/x.eml", "/d/Mail"), "Dust/x.eml");
    EXPECT_EQ(store::StripMailRoot("/d/Mailbox/x.eml", "/d/Mail"), "/d/Mailbox/x.eml");
    EXPECT_EQ(store::StripMailRoot("/e/x.eml", "/d/Mail"), "/e/x.eml");
}

TEST_F(RowFilesTest, SetRowFilePathWritesEachListsForm) {
    const std::string r = root().string();
    // Each list writes the inverse of what GetRowFilePath reads: trash keeps the part below the
    // root or a full outside path, junk keeps the part below its subfolder, and folder and sent
    // rows keep the bare name.
    EXPECT_EQ(TextOf(1030, r + "/Dust/acct/a.eml"), "Dust/acct/a.eml");
    EXPECT_EQ(TextOf(1030, outBox() + "/m.eml"), outBox() + "/m.eml");
    EXPECT_EQ(TextOf(1031, r + "/Spam/acct/j.eml"), "acct/j.eml");
    EXPECT_EQ(TextOf(21000, r + "/Recv/acct/a.eml"), "a.eml");
    EXPECT_EQ(TextOf(1034, r + "/Send/S1.txt"), "S1.txt");
    EXPECT_EQ(TextOf(1074, "/x/y.txt"), "/x/y.txt");
    // What was written reads back as the same file.
    for (const std::string& path : {r + "/Dust/acct/a.eml", outBox() + "/m.eml"}) {
        TextOf(1030, path);
        EXPECT_EQ(store::GetRowFilePath(m_lists, m_accounts, 1030, 0), path);
    }
}

TEST_F(RowFilesTest, RowFlags) {
    ListPane& trash = Pane(1030);
    trash.rows.Append(store::ListRow{{"a.eml", "1073741857"}});
    trash.rows.Append(store::ListRow{{"b.eml", ""}});
    // The flag cell is decimal text: 1073741857 is 0x40000021. An empty cell, a row past the end
    // or an unknown list gives 0.
    EXPECT_EQ(store::GetRowFlags(m_lists, 1030, 0), 0x40000021u);
    EXPECT_EQ(store::GetRowFlags(m_lists, 1030, 1), 0u);
    EXPECT_EQ(store::GetRowFlags(m_lists, 1030, 7), 0u);
    EXPECT_EQ(store::GetRowFlags(m_lists, 99, 0), 0u);
}

// A null pane is not external, while outside and start-drive folders are. An account's receive
// folder becomes external through the account option, but a user folder does not even with that
// option, and the trash list is not external.
TEST_F(RowFilesTest, IsExternalFolder) {
    EXPECT_FALSE(store::IsExternalFolder(nullptr, m_accounts));
    EXPECT_TRUE(store::IsExternalFolder(&m_lists.folders().Entry(1), m_accounts));
    EXPECT_TRUE(store::IsExternalFolder(&m_lists.folders().Entry(2), m_accounts));
    ListPane& receive = m_lists.folders().Entry(0);
    EXPECT_FALSE(store::IsExternalFolder(&receive, m_accounts));
    m_accounts[0].options = common::kAccountExternalFolder;
    EXPECT_TRUE(store::IsExternalFolder(&receive, m_accounts));
    receive.folderKind = store::kFolderUser;
    EXPECT_FALSE(store::IsExternalFolder(&receive, m_accounts));
    EXPECT_FALSE(store::IsExternalFolder(m_lists.FindList(1030), m_accounts));
}

} // namespace
