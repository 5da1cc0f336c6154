/*
 * Checks that renaming a mail folder's directory carries along the trash and junk rows whose files
 * lie in that folder's mirrors under Dust and Spam, and moves those mirror directories too.
 * RenameStore builds a temporary data folder, fills the folder table and both lists with rows
 * whose files really exist, and its Rename runs three steps in a fixed order: the directory
 * rename, the rebase of every in-use folder path, then the re-pointing of the rows. Each case then
 * reads back the files the rows name, relative to the temporary directory, and checks that each
 * one exists. RebasePathBelow is also tested alone for its component and letter-case rules.
 */
#include "store/FolderMoveRepoint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/RowFiles.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using store::ListPane;
using testsupport::WriteFile;

namespace {

// A data folder whose trash and junk hold mails of a user folder "Work" (and of its sub-folder),
// of a folder "Work2" whose name begins the same, and of an outside folder, whose deleted mails
// stay in it.
struct RenameStore {
    RenameStore() {
        // Set first: the files Rows writes are resolved below this mail root, as the expected
        // data/Mail/... paths show.
        m_lists.paths().dataFolder = data();
        m_lists.paths().mailRoot = root();
        Folder(0, recv("Work"), store::kFolderUser, 0);
        // Level 1 makes Work/Sub a child of Work, so a rename of Work must also carry its mails.
        Folder(1, recv("Work/Sub"), store::kFolderUser, 1);
        // Work2 shares Work's first letters, so its mails stay only if the match is by whole path
        // components.
        Folder(2, recv("Work2"), store::kFolderUser, 0);
        Folder(3, outside("Box"), store::kFolderOutside, 0);
        // Creating Work/Sub also creates Work.
        for (const std::string& dir : {recv("Work/Sub"), recv("Work2")})
            fs::create_directories(dir);
        // Trash row texts are relative to the mail root (Dust/...), while the outside mail is
        // named by its absolute path inside the outside folder itself.
        Rows(store::kTrashListId,
             {"Dust/Work/a.eml", "Dust/Work/Sub/b.eml", "Dust/Work2/c.eml", outside("Box") + "/d.eml"});
        // Junk rows name paths below the Spam mirror: "Work/j.eml" resolves to
        // data/Mail/Spam/Work/j.eml, as the expected lists show.
        Rows(store::kJunkListId, {"Work/j.eml", "Work2/k.eml"});
        // Both shown-mail paths lie under Work and are checked by TheShownMailsFollowToo.
        m_lists.FindList(store::kTrashListId)->shownMailFile = root().string() + "/Dust/Work/Sub/b.eml";
        m_lists.folders().Entry(1).shownMailFile = recv("Work/Sub") + "/m.eml";
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path root() const { return data() / "Mail"; }
    std::string recv(const std::string& name) const { return (root() / "Recv" / name).string(); }
    std::string outside(const std::string& name) const { return (m_dir / "out" / name).string(); }

    void Folder(int i, const std::string& path, int kind, int level) {
        ListPane& entry = m_lists.folders().Entry(i);
        entry.inUse = true;
        entry.folderPath = path;
        entry.folderKind = kind;
        entry.nestingLevel = level;
        entry.accountIndex = store::kNoAccount;
    }

    // Rows of a list, each naming a file that is made.
    void Rows(int listId, const std::vector<std::string>& texts) {
        ListPane& pane = *m_lists.FindList(listId);
        pane.columns.fileColumn = 0;
        pane.columns.flagColumn = 1;
        for (const std::string& text : texts) {
            pane.rows.Append(store::ListRow{{text, "0"}});
            // The row's resolved path is written with the row text as its content, so every row
            // names a file that exists before the move.
            WriteFile(store::GetListRowFilePath(m_lists, m_accounts, pane, pane.rows.Count() - 1), text);
        }
    }

    // The files the rows of a list name, below the test's folder.
    std::vector<std::string> Files(int listId) {
        // Paths come back relative to the temporary directory, e.g. "data/Mail/Dust/Work/a.eml",
        // so cases can list them without its changing prefix.
        const ListPane& pane = *m_lists.FindList(listId);
        std::vector<std::string> files;
        for (int row = 0; row < pane.rows.Count(); ++row)
            files.push_back(fs::path(store::GetListRowFilePath(m_lists, m_accounts, pane, row))
                                .lexically_relative(m_dir.path()));
        return files;
    }

    // What the folder commands do: the directory renamed, the table's paths following, then the
    // rows re-pointed.
    void Rename(const std::string& oldPath, const std::string& newPath) {
        // ASSERT_TRUE in a void helper ends only this helper on failure; the test body goes on and
        // its expectations then fail.
        ASSERT_TRUE(store::RenameFolderDirectory(root(), oldPath, newPath));
        // Every in-use entry is rebased, so Work/Sub follows a rename of Work without a call of
        // its own.
        for (int i = 0; i < store::kFolderCount; ++i) {
            ListPane& entry = m_lists.folders().Entry(i);
            if (entry.inUse)
                entry.folderPath = store::RebasePathBelow(entry.folderPath, oldPath, newPath);
        }
        store::RepointItemsAfterFolderMove(m_lists, m_accounts, oldPath, newPath);
    }

    testsupport::TempDir m_dir;
    store::ListSet m_lists;
    common::AccountTable m_accounts;
};

TEST(FolderMoveRepointTest, RowsFollowTheirFilesToTheNewPlace) {
    const struct {
        const char* name;
        std::string from, to;
        std::string takenMirror; // a leftover mirror under the new name, holding "a.eml" and "u.eml"
        std::vector<std::string> trash, junk;
    } cases[] = {
        {"user folder with its sub-folder",
         "Work",
         "Job",
         "",
         {"data/Mail/Dust/Job/a.eml", "data/Mail/Dust/Job/Sub/b.eml", "data/Mail/Dust/Work2/c.eml",
          "out/Box/d.eml"},
         {"data/Mail/Spam/Job/j.eml", "data/Mail/Spam/Work2/k.eml"}},
        {"a change of letter case",
         "Work",
         "work",
         "",
         {"data/Mail/Dust/work/a.eml", "data/Mail/Dust/work/Sub/b.eml", "data/Mail/Dust/Work2/c.eml",
          "out/Box/d.eml"},
         {"data/Mail/Spam/work/j.eml", "data/Mail/Spam/Work2/k.eml"}},
        {"sub-folder alone",
         "Work/Sub",
         "Work/Inner",
         "",
         {"data/Mail/Dust/Work/a.eml", "data/Mail/Dust/Work/Inner/b.eml", "data/Mail/Dust/Work2/c.eml",
          "out/Box/d.eml"},
         {"data/Mail/Spam/Work/j.eml", "data/Mail/Spam/Work2/k.eml"}},
        {"outside folder, whose deleted mails stay in it",
         "",
         "",
         "",
         {"data/Mail/Dust/Work/a.eml", "data/Mail/Dust/Work/Sub/b.eml", "data/Mail/Dust/Work2/c.eml",
          "out/Crate/d.eml"},
         {"data/Mail/Spam/Work/j.eml", "data/Mail/Spam/Work2/k.eml"}},
        {"the new mirror's name taken by a leftover",
         "Work",
         "Job",
         "Dust/Job",
         {"data/Mail/Dust/Job/a(1).eml", "data/Mail/Dust/Job/Sub/b.eml", "data/Mail/Dust/Work2/c.eml",
          "out/Box/d.eml"},
         {"data/Mail/Spam/Job/j.eml", "data/Mail/Spam/Work2/k.eml"}},
    };
    // Each case gets a fresh fixture, so files moved in one case cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenameStore fixture;
        // The leftover mirror is filled before the rename, so the moved a.eml and the unlisted
        // u.eml collide with it and are expected as a(1).eml and u(1).eml.
        if (!c.takenMirror.empty()) {
            WriteFile(fixture.root() / c.takenMirror / "a.eml", "leftover");
            WriteFile(fixture.root() / c.takenMirror / "u.eml", "leftover");
        }
        // An empty from marks the outside case: that folder lies outside the mail root, so the
        // unlisted file, the leftover checks and the mirror checks are skipped.
        const bool outsideCase = c.from.empty();
        if (!outsideCase) // a deleted mail that no row names
            WriteFile(fixture.root() / "Dust" / c.from / "u.eml", "unlisted");
        const std::string from = outsideCase ? fixture.outside("Box") : fixture.recv(c.from);
        const std::string to = outsideCase ? fixture.outside("Crate") : fixture.recv(c.to);
        fixture.Rename(from, to);

        EXPECT_EQ(fixture.Files(store::kTrashListId), c.trash);
        EXPECT_EQ(fixture.Files(store::kJunkListId), c.junk);
        // Beyond the texts, each named file must really exist at its new place.
        for (int listId : {store::kTrashListId, store::kJunkListId}) {
            for (const std::string& file : fixture.Files(listId))
                EXPECT_TRUE(fs::is_regular_file(fixture.m_dir / file)) << file;
        }
        if (!c.takenMirror.empty()) { // the leftover file is kept beside the moved one
            EXPECT_EQ(testsupport::ReadFile(fixture.root() / c.takenMirror / "a.eml"), "leftover");
        }
        if (!outsideCase) {
            // The unlisted mail must move with the mirror although no row names it; beside a
            // leftover u.eml it gets the (1) suffix.
            const fs::path unlisted =
                fixture.root() / "Dust" / c.to / (c.takenMirror.empty() ? "u.eml" : "u(1).eml");
            EXPECT_EQ(testsupport::ReadFile(unlisted), "unlisted");
            for (const char* mirror : {"Dust", "Spam"})
                EXPECT_FALSE(fs::exists(fixture.root() / mirror / c.from))
                    << mirror << ": nothing stays behind";
        }
    }
}

// Renaming Work rebases both shown-mail paths found below it: the trash list's and the sub-folder
// entry's.
TEST(FolderMoveRepointTest, TheShownMailsFollowToo) {
    RenameStore data;
    data.Rename(data.recv("Work"), data.recv("Job"));
    EXPECT_EQ(data.m_lists.FindList(store::kTrashListId)->shownMailFile,
              data.root().string() + "/Dust/Job/Sub/b.eml");
    EXPECT_EQ(data.m_lists.folders().Entry(1).shownMailFile, data.recv("Job/Sub") + "/m.eml");
}

// Only the whole path or a path continuing with a separator after oldPath is rebased; Work2 shares
// a prefix but not a component, the comparison is case-sensitive, and an empty path stays empty.
TEST(RebasePathBelowTest, OnlyWholeComponentsMove) {
    EXPECT_EQ(store::RebasePathBelow("/m/Work", "/m/Work", "/m/Job"), "/m/Job");
    EXPECT_EQ(store::RebasePathBelow("/m/Work/a.eml", "/m/Work", "/m/Job"), "/m/Job/a.eml");
    EXPECT_EQ(store::RebasePathBelow("/m/Work2/a.eml", "/m/Work", "/m/Job"), "/m/Work2/a.eml");
    EXPECT_EQ(store::RebasePathBelow("/m/work/a.eml", "/m/Work", "/m/Job"), "/m/work/a.eml");
    EXPECT_EQ(store::RebasePathBelow("", "/m/Work", "/m/Job"), "");
}

} // namespace
