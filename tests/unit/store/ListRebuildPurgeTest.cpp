/*
 * Checks how PurgeUnusedItemFiles clears item files for the drafts list. The fixture sets up a
 * drafts folder under a temporary data folder with two records, a kept mail file and an old one,
 * and three attachment files, all holding the same byte. A reader maps each record's file name to
 * the files that record refers to. A purge keeps every file some record names, whether the record
 * is listed or hidden, and removes the rest but never a record. One record the reader cannot
 * answer, a missing reader or a list without item files each stop the purge from removing
 * anything.
 */
#include "store/ListRebuildPurge.h"

#include <gtest/gtest.h>

#include <map>

#include "common/DataFolder.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::FileNamesIn;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Drafts whose records name their files: "N1.txt" a listed draft, "N2.txt" a deleted one (hidden,
// in the trash).
class PurgeTest : public ::testing::Test {
protected:
    // Every file holds the same byte, so only references decide what survives. N2.txt is made
    // hidden to stand for a deleted draft, and its reference still keeps b.pdf.
    PurgeTest() {
        for (const char* name :
             {"N1.txt", "N2.txt", "keep.eml", "old.eml", "Attf/a.pdf", "Attf/b.pdf", "Attf/c.pdf"})
            WriteFile(ysnd() / name, "x");
        platform::SetFileHidden(ysnd() / "N2.txt", false);
        // The attachments are named by full path and keep.eml by bare name, and both forms keep
        // their file. Nothing refers to c.pdf or old.eml, so those two are the ones expected to
        // go.
        m_references = {{"N1.txt", {ysnd() / "Attf/a.pdf", "keep.eml"}}, {"N2.txt", {ysnd() / "Attf/b.pdf"}}};
    }
    fs::path ysnd() const { return m_dir / common::kYsndFolder; }

    // Records are looked up by file name alone. A record missing from the map, such as N3.txt,
    // gives nullopt, and that is how a record that cannot be read is modelled.
    store::ReferencedFilesFn Reader() {
        return [this](const fs::path& record) -> std::optional<std::vector<fs::path>> {
            auto found = m_references.find(record.filename());
            if (found == m_references.end())
                return std::nullopt;
            return found->second;
        };
    }

    TempDir m_dir;
    std::map<std::string, std::vector<fs::path>> m_references;
};

TEST_F(PurgeTest, KeepsEveryReferencedFileOfListedAndDeletedRecordsAndRemovesTheRest) {
    store::PurgeResult result = store::PurgeUnusedItemFiles(store::kDraftsListId, m_dir.path(), Reader());
    EXPECT_TRUE(result.purged);
    EXPECT_EQ(FileNamesIn(ysnd() / "Attf"), (std::vector<std::string>{"a.pdf", "b.pdf"}));
    EXPECT_TRUE(fs::exists(ysnd() / "keep.eml"));
    EXPECT_FALSE(fs::exists(ysnd() / "old.eml"));
    EXPECT_TRUE(fs::exists(ysnd() / "N1.txt") && fs::exists(ysnd() / "N2.txt")) << "records are not purged";
}

// N3.txt stays in place for all three cases. In the first case its nullopt alone blocks the purge,
// the second passes an empty function, and the sent list id gives a list with no item files; each
// leaves Attf with its three files.
TEST_F(PurgeTest, RemovesNothingWhenARecordCannotBeReadOrNoReaderIsGivenOrTheListHasNoItemFiles) {
    WriteFile(ysnd() / "N3.txt", "unreadable");
    struct Case {
        int listId;
        bool withReader;
    } cases[] = {{store::kDraftsListId, true}, {store::kDraftsListId, false}, {store::kSentListId, true}};
    for (const Case& c : cases) {
        store::PurgeResult result = store::PurgeUnusedItemFiles(
            c.listId, m_dir.path(), c.withReader ? Reader() : store::ReferencedFilesFn{});
        EXPECT_FALSE(result.purged) << c.listId;
        EXPECT_EQ(FileNamesIn(ysnd() / "Attf").size(), 3u) << c.listId;
    }
}

} // namespace
