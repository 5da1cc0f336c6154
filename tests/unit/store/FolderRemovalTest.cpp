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
        m_lists.paths().dataFolder = data();
        m_lists.paths().mailRoot = root();
        for (const char* name : {"Work", "Work2"}) {
            WriteFile(root() / "Recv" / name / "list.txt", "rows");
            WriteFile(root() / "Recv" / name / "custom.txt", "Grid=1");
        }
        Rows(store::kTrashListId, {"Dust/Work/a.eml", "Dust/Work2/b.eml", "Dust/Work/c.eml"});
        Rows(store::kJunkListId, {"Work/j.eml", "Work2/k.eml"});
        WriteFile(outside() / "list.txt", "rows");
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path root() const { return data() / "Mail"; }
    fs::path outside() const { return m_dir / "out" / "Work"; }
    std::string recv(const std::string& name) const { return (root() / "Recv" / name).string(); }

    void Rows(int listId, const std::vector<std::string>& texts) {
        store::ListPane& pane = *m_lists.FindList(listId);
        pane.columns.fileColumn = 0;
        pane.columns.flagColumn = 1;
        for (const std::string& text : texts) {
            pane.rows.Append(store::ListRow{{text, "0"}});
            WriteFile(store::GetListRowFilePath(m_lists, m_accounts, pane, pane.rows.Count() - 1), text);
        }
    }

    std::vector<std::string> Texts(int listId) {
        const store::ListPane& pane = *m_lists.FindList(listId);
        std::vector<std::string> texts;
        for (int row = 0; row < pane.rows.Count(); ++row)
            texts.push_back(pane.rows.Cell(row, 0));
        return texts;
    }

    bool Remove(const std::string& path) { return store::RemoveFolderDirectory(m_lists, m_accounts, path); }

    testsupport::TempDir m_dir;
    store::ListSet m_lists;
    common::AccountTable m_accounts;
};

TEST_F(FolderRemovalTest, AFolderGoesWithItsMirrorsAndTheirRowsOnly) {
    ASSERT_TRUE(Remove(recv("Work")));
    EXPECT_FALSE(fs::exists(recv("Work")));
    EXPECT_FALSE(fs::exists(root() / "Dust/Work"));
    EXPECT_FALSE(fs::exists(root() / "Spam/Work"));
    EXPECT_EQ(Texts(store::kTrashListId), std::vector<std::string>{"Dust/Work2/b.eml"});
    EXPECT_EQ(Texts(store::kJunkListId), std::vector<std::string>{"Work2/k.eml"});
    EXPECT_TRUE(fs::exists(root() / "Dust/Work2/b.eml")) << "a folder whose name begins the same";
    EXPECT_TRUE(fs::exists(recv("Work2") + "/custom.txt"));
}

TEST_F(FolderRemovalTest, AMirrorThatStaysKeepsNoRowOfADeletedFile) {
    // The trash still mirrors a former sub-folder: the mirror stays, its own files go.
    Rows(store::kTrashListId, {"Dust/Work/Old/d.eml"});
    ASSERT_TRUE(Remove(recv("Work")));
    EXPECT_TRUE(fs::exists(root() / "Dust/Work/Old/d.eml"));
    EXPECT_FALSE(fs::exists(root() / "Dust/Work/a.eml"));
    EXPECT_EQ(Texts(store::kTrashListId),
              (std::vector<std::string>{"Dust/Work2/b.eml", "Dust/Work/Old/d.eml"}));
}

TEST_F(FolderRemovalTest, AFolderHoldingMoreKeepsItsListAndSettings) {
    for (const std::string extra : {"m1_00000000.eml", "Sub/"}) {
        SCOPED_TRACE(extra);
        const fs::path path = recv("Work2") + "/" + extra;
        if (extra.back() == '/')
            fs::create_directories(path);
        else
            WriteFile(path, "mail");
        EXPECT_FALSE(Remove(recv("Work2")));
        EXPECT_TRUE(fs::exists(recv("Work2") + "/list.txt"));
        EXPECT_TRUE(fs::exists(recv("Work2") + "/custom.txt"));
        EXPECT_TRUE(fs::exists(root() / "Dust/Work2/b.eml"));
        EXPECT_EQ(Texts(store::kTrashListId).size(), 3u);
        fs::remove_all(path);
    }
}

TEST_F(FolderRemovalTest, AnOutsideFolderEmptiesNoMirror) {
    ASSERT_TRUE(Remove(outside().string()));
    EXPECT_FALSE(fs::exists(outside()));
    EXPECT_TRUE(fs::exists(root() / "Dust/Work/a.eml")) << "the user folder of the same name keeps its trash";
    EXPECT_TRUE(fs::exists(root() / "Spam/Work/j.eml"));
    EXPECT_EQ(Texts(store::kTrashListId).size(), 3u);
    EXPECT_EQ(Texts(store::kJunkListId).size(), 2u);
}

TEST_F(FolderRemovalTest, AMirrorLinkedOutOfItsStoreIsNotEmptied) {
    WriteFile(m_dir / "elsewhere/keep.eml", "keep");
    fs::remove_all(root() / "Spam/Work");
    fs::create_directory_symlink(m_dir / "elsewhere", root() / "Spam/Work");
    ASSERT_TRUE(Remove(recv("Work")));
    EXPECT_TRUE(fs::exists(m_dir / "elsewhere/keep.eml"));
    EXPECT_FALSE(fs::exists(root() / "Dust/Work"));
}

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
        EXPECT_EQ(mirror.empty() ? std::string() : mirror.lexically_relative(root()).string(), c.mirror);
    }
}

} // namespace
