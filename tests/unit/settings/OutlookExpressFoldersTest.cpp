// The folder list of a ".dbx" store: its order and paths, the records left out, a tree too deep
// to follow, the list kept between requests, and the identities that own stores.

#include <gtest/gtest.h>

#include <cctype>

#include "settings/DbxException.h"
#include "settings/OutlookExpressFolders.h"
#include "settings/OutlookExpressIdentities.h"
#include "support/DbxWriter.h"
#include "support/TempDir.h"

using testsupport::DbxTestFolder;
using testsupport::MakeFoldersDbx;

namespace {

// "full path|parent path|top-level name|dbx file" of each folder, in list order.
std::vector<std::string> Describe(const std::vector<settings::OutlookExpressFolder>& folders) {
    // Empty fields show as nothing between separators, as in "Local|||" for a top-level folder
    // without a file.
    std::vector<std::string> lines;
    for (const settings::OutlookExpressFolder& folder : folders)
        lines.push_back(folder.fullPath + "|" + folder.parentPath + "|" + folder.topName + "|" +
                        folder.dbxFileName);
    return lines;
}

TEST(OutlookExpressFoldersTest, LevelsAreSortedAndEachFolderIsFollowedByItsOwn) {
    const std::vector<DbxTestFolder> records = {
        {.id = 1, .name = "Outbox", .dbxFile = "Outbox.dbx", .order = 0},              // position 0
        {.id = 2, .name = "Local", .accountKey = "LocalStore"},                        // number 1, fixed
        {.id = 3, .parentId = 2, .name = "Inbox", .dbxFile = "Inbox.dbx", .order = 7}, // fixed 7
        {.id = 4, .parentId = 2, .name = "Sent", .dbxFile = "Sent.dbx", .order = 0},   // position 3
        {.id = 5, .parentId = 3, .name = "Work", .dbxFile = "Work.dbx"},               // under Inbox
        {.id = 6, .parentId = 5, .name = "2024", .dbxFile = "2024.dbx"},               // three deep
        {.id = 7, .parentId = 2, .name = "Spam", .dbxFile = "Spam.dbx", .order = 2},   // fixed 2
        {.id = 8, .name = "News", .accountKey = "00000003"},                           // number 3, fixed
        {.id = 9, .name = "\x8e\xf3\x90\x4d", .dbxFile = "\x8e\xf3\x90\x4d.dbx", .order = 0}, // "受信", CP932
    };
    const std::vector<settings::OutlookExpressFolder> folders =
        settings::ReadOutlookExpressFolders(MakeFoldersDbx(records), "/store");
    // Each folder's whole subtree follows it before its next sibling, so Work and 2024 sit between
    // Inbox and Sent; parentPath leaves out the top-level name that topName holds, and both stay
    // empty for top-level folders.
    EXPECT_EQ(Describe(folders), (std::vector<std::string>{
                                     "Local|||",
                                     "Local\\Spam||Local|Spam.dbx",
                                     "Local\\Inbox||Local|Inbox.dbx",
                                     "Local\\Inbox\\Work|Inbox|Local|Work.dbx",
                                     "Local\\Inbox\\Work\\2024|Inbox\\Work|Local|2024.dbx",
                                     "Local\\Sent||Local|Sent.dbx",
                                     "News|||",
                                     "Outbox|||Outbox.dbx",
                                     "受信|||受信.dbx",
                                 }));
    EXPECT_EQ(folders[0].name, "Local");
    EXPECT_EQ(folders[4].name, "2024");
    // storeFolder repeats the folder passed in.
    EXPECT_EQ(folders[4].storeFolder, "/store");
}

TEST(OutlookExpressFoldersTest, OnlyLocalFoldersCountAndTheirOrphansMoveToTheTop) {
    const std::vector<DbxTestFolder> records = {
        {.id = 1, .name = "Server", .localFlag = 0},
        {.id = 2, .parentId = 1, .name = "Orphan", .dbxFile = "Orphan.dbx"},
        {.id = 3, .parentId = 2, .name = "Child", .dbxFile = "Child.dbx"},
        {.id = 4, .parentId = 99, .name = "NoParent", .dbxFile = "NoParent.dbx"},
    };
    // Server, with localFlag 0, is dropped; Orphan, whose parent it was, becomes top-level with
    // Child still under it, and NoParent, naming an id that never appears, joins the top level
    // too.
    EXPECT_EQ(Describe(settings::ReadOutlookExpressFolders(MakeFoldersDbx(records), "")),
              (std::vector<std::string>{"Orphan|||Orphan.dbx", "Orphan\\Child||Orphan|Child.dbx",
                                        "NoParent|||NoParent.dbx"}));
}

// A parent is only ever a folder read before: records naming each other or themselves make no
// loop. A file name that leads out of the store folder is dropped.
TEST(OutlookExpressFoldersTest, ParentsNamedLaterOrThemselvesMakeNoLoop) {
    const std::vector<DbxTestFolder> records = {
        {.id = 1, .parentId = 2, .name = "A", .dbxFile = "../../etc/passwd"},
        {.id = 2, .parentId = 1, .name = "B", .dbxFile = "sub\\B.dbx"},
        {.id = 3, .parentId = 3, .name = "C", .dbxFile = ".."},
    };
    // A's parent comes later, so A stays top-level; B's parent A was read first, so B nests under
    // it; C names itself and stays top-level. All three file fields come out empty, including
    // sub\\B.dbx, which holds a separator.
    EXPECT_EQ(Describe(settings::ReadOutlookExpressFolders(MakeFoldersDbx(records), "")),
              (std::vector<std::string>{"A|||", "A\\B||A|", "C|||"}));
}

TEST(OutlookExpressFoldersTest, AnEmptyOrMissingListGivesNoFolders) {
    const std::vector<DbxTestFolder> records = {{.id = 1, .name = "Inbox"}};
    // With the builder's second argument set, the list yields no folders although a record is
    // given.
    EXPECT_TRUE(settings::ReadOutlookExpressFolders(MakeFoldersDbx(records, true), "").empty());
    testsupport::TempDir dir;
    // The overload taking a folder reads the list from disk; a folder without it gives an empty
    // result, not an exception.
    EXPECT_TRUE(settings::ReadOutlookExpressFolders(dir.path()).empty());
}

TEST(OutlookExpressFoldersTest, ATreeTooDeepIsRefused) {
    std::vector<DbxTestFolder> records;
    // Each folder's parent is the one before it, the first at the top, so the chain is one level
    // deeper than kMaxDbxFolderDepth; with a limit of 3, ids 1 to 4 would nest four deep and
    // throw, while ids 1 to 3 read as three folders.
    for (uint32_t id = 1; id <= settings::kMaxDbxFolderDepth + 1; ++id)
        records.push_back({.id = id, .parentId = id - 1, .name = "f"});
    EXPECT_THROW(settings::ReadOutlookExpressFolders(MakeFoldersDbx(records), ""), settings::DbxException);
    records.pop_back();
    EXPECT_EQ(settings::ReadOutlookExpressFolders(MakeFoldersDbx(records), "").size(),
              static_cast<std::size_t>(settings::kMaxDbxFolderDepth));
}

TEST(OutlookExpressFoldersTest, TheListIsKeptForTheSameRequest) {
    testsupport::TempDir dir;
    const std::string store = dir.path().string();
    testsupport::WriteFile(dir / settings::kDbxFolderListName, MakeFoldersDbx({{.id = 1, .name = "Inbox"}}));
    settings::OutlookExpressFolderList list;
    // Read returns true when it parses the file and false when it keeps the list from an earlier
    // call under the same key.
    EXPECT_TRUE(list.Read(store, ""));
    testsupport::WriteFile(dir / settings::kDbxFolderListName, MakeFoldersDbx({{.id = 1, .name = "Other"}}));
    // The file has changed, but since the key counts as the same, the old Inbox list is kept.
    EXPECT_FALSE(list.Read(store, "_")) << "an empty key is the same as \"_\"";
    ASSERT_NE(list.FindByFullPath("Inbox"), nullptr);
    // A new key rereads the file and replaces the kept folders.
    EXPECT_TRUE(list.Read(store, "second"));
    EXPECT_EQ(list.FindByFullPath("Inbox"), nullptr);
    EXPECT_NE(list.FindByFullPath("Other"), nullptr);

    testsupport::WriteFile(dir / settings::kDbxFolderListName, "broken");
    // Forget drops what was kept, so the same key reads again; the broken file then throws and
    // leaves no folders behind.
    list.Forget();
    EXPECT_THROW(list.Read(store, "second"), settings::DbxException);
    EXPECT_TRUE(list.Folders().empty());
}

TEST(OutlookExpressIdentitiesTest, DefaultFirstOneEntryPerStoreAndOnlyStoresWithAFolderList) {
    testsupport::TempDir dir;
    for (const char* store : {"a", "b", "c"})
        testsupport::WriteFile(dir / store / settings::kDbxFolderListName, "");
    const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string();
    // Passing each byte through unsigned char keeps toupper defined for bytes above 127.
    auto upper = [](std::string path) {
        for (char& ch : path)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return path;
    };
    const std::vector<settings::OutlookExpressStoreKey> keys = {
        {"{other}", "Hanako", "5.0", c + "\\"},
        {"{main}", "Taro", "5.0", a},
        {"{main}", "Taro", "6.0", upper(a) + "/"}, // the same store, letter case aside
        {"{main}", "Taro", "7.0", b},
        {"{empty}", "", "5.0", b},                       // no user name
        {"{gone}", "Jiro", "5.0", (dir / "d").string()}, // no folder list there
        {"{blank}", "Saburo", "5.0", "\\"},
    };
    const std::vector<settings::OutlookExpressIdentity> identities =
        settings::CollectOutlookExpressIdentities(keys, "{main}");
    // Three identities: the default identity's stores first, one entry per store folder, compared
    // without letter case or trailing separator; the {empty}, {gone} and {blank} keys add nothing.
    ASSERT_EQ(identities.size(), 3u);
    EXPECT_EQ(identities[0].storeFolder, a);
    // When one store is named twice, the first key's version is kept: 5.0, not 6.0.
    EXPECT_EQ(identities[0].versionKey, "5.0");
    EXPECT_EQ(identities[1].storeFolder, b);
    EXPECT_EQ(identities[2].identityId, "{other}");
    EXPECT_EQ(identities[2].userName, "Hanako");
    // c was given with a trailing backslash, which the stored folder drops.
    EXPECT_EQ(identities[2].storeFolder, c) << "without the trailing separator";
}

} // namespace
