/*
 * Checks RemoveFolderDirectory and FolderMirrorPath against a temporary mail root. The fixture
 * makes two folders below "Recv" with names sharing a prefix, and fills the trash and junk lists
 * with rows whose files lie in the "Dust" and "Spam" mirrors. It also makes an outside folder with
 * the user folder's last name. Each test removes one folder. It then checks that the folder
 * directory goes, mirror files and list rows stay, and only empty mirror directories are removed,
 * or that a folder holding more than its list and settings is refused. Link handling and exact
 * path comparison get tests of their own.
 */
#include "store/FolderRemoval.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/ListIds.h"
#include "store/RowFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// A mail root with a user folder "Work" and a folder "Work2" whose name begins the same, their
// mirrors below "Dust" and "Spam" holding deleted mails that the trash and junk lists name, and
// an outside folder "out/Work" whose name is that of the user folder.
class FolderRemovalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both paths are set before Rows runs, because Rows writes each row's file where
        // GetListRowFilePath resolves it. The later checks expect those files at root()/Dust/...
        // and root()/Spam/..., so the list set must point into this temporary directory first.
        m_lists.paths().dataFolder = data();
        m_lists.paths().mailRoot = root();
        // Each folder gets only a list file and a settings file. The second test shows that one
        // more file or directory makes removal refuse.
        for (const char* name : {"Work", "Work2"}) {
            WriteFile(root() / "Recv" / name / "list.txt", "rows");
            WriteFile(root() / "Recv" / name / "custom.txt", "Grid=1");
        }
        // The "Work2" row sits between two "Work" rows. If matching by name prefix touched
        // "Dust/Work2" while "Work" is removed, the third test's count check or a file check would
        // catch it.
        Rows(store::kTrashListId, {"Dust/Work/a.eml", "Dust/Work2/b.eml", "Dust/Work/c.eml"});
        // Junk row texts carry no "Spam/" part, yet the tests find them at root()/Spam/Work/j.eml.
        // Trash rows name "Dust/" themselves, so the two lists resolve their row texts from
        // different bases.
        Rows(store::kJunkListId, {"Work/j.eml", "Work2/k.eml"});
        WriteFile(outside() / "list.txt", "rows");
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path root() const { return data() / "Mail"; }
    fs::path outside() const { return m_dir / "out" / "Work"; }
    std::string recv(const std::string& name) const { return (root() / "Recv" / name).string(); }

    // Flag column 1 holds "0" for every row. Each row's file path is asked for only after Append,
    // so Count() - 1 is the new row. The file's content is its own row text, which lets later
    // checks tell files apart.
    void Rows(int listId, const std::vector<std::string>& texts) {
        store::ListPane& pane = *m_lists.FindList(listId);
        pane.columns.fileColumn = 0;
        pane.columns.flagColumn = 1;
        for (const std::string& text : texts) {
            pane.rows.Append(store::ListRow{{text, "0"}});
            WriteFile(store::GetListRowFilePath(m_lists, m_accounts, pane, pane.rows.Count() - 1), text);
        }
    }

    // Reads column 0 of every row in list order, so comparing two results checks both the texts
    // and their order.
    std::vector<std::string> Texts(int listId) {
        const store::ListPane& pane = *m_lists.FindList(listId);
        std::vector<std::string> texts;
        for (int row = 0; row < pane.rows.Count(); ++row)
            texts.emplace_back(pane.rows.Cell(row, 0));
        return texts;
    }

    bool Remove(const std::string& path) { return store::RemoveFolderDirectory(root(), path); }

    testsupport::TempDir m_dir;
    store::ListSet m_lists;
    common::AccountTable m_accounts;
};

TEST_F(FolderRemovalTest, ADeletedFolderLeavesItsDeletedMailsInTheTrash) {
    // Each case: the folder below "Recv" deleted, what its mirrors hold (below the mail root; a
    // name ending in "/" an empty directory), and the directories that go with it.
    const struct {
        const char* name;
        std::string folder;
        std::vector<std::string> held;
        std::vector<std::string> gone;
    } cases[] = {
        {"user folder", "Work", {"Dust/Work/a.eml", "Spam/Work/j.eml"}, {}},
        {"empty mirrors", "Work", {"Dust/Work/", "Spam/Work/"}, {"Dust/Work", "Spam/Work"}},
        {"nested folder", "acct/A/B", {"Dust/acct/A/B/n.eml", "Dust/acct/A/x.eml"}, {}},
        {"former sub-folders",
         "Work",
         {"Dust/Work/Old/d.eml", "Dust/Work/Gone/", "Dust/Work/Gone/Deeper/"},
         {"Dust/Work/Gone"}},
        {"only empty sub-folders", "acct/A", {"Dust/acct/A/B/", "Dust/acct/A/B/C/"}, {"Dust/acct/A"}},
    };
    // remove_all wipes SetUp's directories and mirror files, but not the in-memory trash rows.
    // Each case therefore starts with just its own folder and held entries, while rowsBefore still
    // holds SetUp's three rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root());
        WriteFile(root() / "Recv" / c.folder / "list.txt", "rows");
        std::vector<std::string> files;
        for (const std::string& held : c.held) {
            if (held.back() == '/') {
                fs::create_directories(root() / held);
            } else {
                WriteFile(root() / held, held);
                files.push_back(held);
            }
        }
        const std::vector<std::string> rowsBefore = Texts(store::kTrashListId);

        // ASSERT ends the whole loop on the first case that fails to remove, because later cases
        // assume the earlier ones left a clean root.
        ASSERT_TRUE(Remove(recv(c.folder)));
        EXPECT_FALSE(fs::exists(recv(c.folder)));
        for (const std::string& file : files)
            EXPECT_EQ(testsupport::ReadFile(root() / file), file) << "a deleted mail stays restorable";
        // Only empty mirror directories may vanish. In "former sub-folders", Dust/Work/Gone holds
        // only the empty Deeper and is removed. Dust/Work keeps d.eml below Old, so it stays.
        for (const std::string& dir : c.gone)
            EXPECT_FALSE(fs::exists(root() / dir)) << dir;
        EXPECT_EQ(Texts(store::kTrashListId), rowsBefore) << "every row still names its file";
    }
}

TEST_F(FolderRemovalTest, AFolderHoldingMoreKeepsItsListAndSettings) {
    // Each extra, a mail file or a sub-directory, is added to an otherwise removable folder and
    // deleted again at the end of the pass. The next pass starts from only list.txt and
    // custom.txt.
    for (const std::string extra : {"m1_00000000.eml", "Sub/"}) {
        SCOPED_TRACE(extra);
        const fs::path path = recv("Work2") + "/" + extra;
        if (extra.back() == '/')
            fs::create_directories(path);
        else
            WriteFile(path, "mail");
        // Refusal leaves everything as it was: the folder's list and settings, its trash file
        // b.eml, and all three trash rows from SetUp.
        EXPECT_FALSE(Remove(recv("Work2")));
        EXPECT_TRUE(fs::exists(recv("Work2") + "/list.txt"));
        EXPECT_TRUE(fs::exists(recv("Work2") + "/custom.txt"));
        EXPECT_TRUE(fs::exists(root() / "Dust/Work2/b.eml"));
        EXPECT_EQ(Texts(store::kTrashListId).size(), 3u);
        fs::remove_all(path);
    }
}

TEST_F(FolderRemovalTest, AnOutsideFolderEmptiesNoMirror) {
    // The outside directory held only list.txt, so removal succeeds. Its mirrors would share the
    // names of "Recv/Work"'s mirrors, which is why those mirror files and both list counts are
    // checked as unchanged.
    ASSERT_TRUE(Remove(outside().string()));
    EXPECT_FALSE(fs::exists(outside()));
    EXPECT_TRUE(fs::exists(root() / "Dust/Work/a.eml")) << "the user folder of the same name keeps its trash";
    EXPECT_TRUE(fs::exists(root() / "Spam/Work/j.eml"));
    EXPECT_EQ(Texts(store::kTrashListId).size(), 3u);
    EXPECT_EQ(Texts(store::kJunkListId).size(), 2u);
}

TEST_F(FolderRemovalTest, NothingIsRemovedThroughALink) {
    // A mirror that is a link out of its store, and a link inside a mirror, each to a folder
    // elsewhere holding only an empty directory.
    fs::create_directories(m_dir / "elsewhere/empty");
    fs::create_directories(m_dir / "beside/empty");
    // The "Spam/Work" directory from SetUp, holding j.eml, is cleared first so a link can take its
    // name.
    fs::remove_all(root() / "Spam/Work");
    fs::create_directory_symlink(m_dir / "elsewhere", root() / "Spam/Work");
    fs::create_directories(root() / "Dust/Work2/Old");
    fs::create_directory_symlink(m_dir / "beside", root() / "Dust/Work2/Old/link");
    // Removing "Work" would empty its Spam mirror, which is now the link. The checks that follow
    // show the empty directories behind both links survive.
    ASSERT_TRUE(Remove(recv("Work")));
    ASSERT_TRUE(Remove(recv("Work2")));
    EXPECT_TRUE(fs::is_directory(m_dir / "elsewhere/empty"));
    EXPECT_TRUE(fs::is_directory(m_dir / "beside/empty"));
    EXPECT_TRUE(fs::is_symlink(root() / "Dust/Work2/Old/link")) << "a link keeps its directory";
}

// Each case gives a path and the mirror below the root that FolderMirrorPath returns for the
// "Spam" store, or "" when there is none. Only paths strictly below the exact "Recv" spelling,
// after ".." is resolved, get a mirror. A trailing separator makes no difference.
TEST_F(FolderRemovalTest, MirrorPathsAreComparedExactly) {
    const struct {
        const char* name;
        std::string path;
        std::string mirror; // below the mail root; empty: none
    } cases[] = {
        {"user folder", recv("Work"), "Spam/Work"},
        {"nested folder", recv("Work/Sub"), "Spam/Work/Sub"},
        {"trailing separator", recv("Work") + "/", "Spam/Work"},
        {"store folder itself", recv(""), ""},
        {"other case of Recv", (root() / "recv/Work").string(), ""},
        {"climbing out", recv("../Send"), ""},
        {"outside folder", outside().string(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path mirror = store::FolderMirrorPath(root(), c.path, "Spam");
        // An empty result means no mirror. Otherwise the result is made relative to the root so it
        // compares with the case's text.
        EXPECT_EQ(mirror.empty() ? std::string() : mirror.lexically_relative(root()).string(), c.mirror);
    }
}

} // namespace
