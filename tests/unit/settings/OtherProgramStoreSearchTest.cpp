// Finding the other mail program's store inside a Windows compatibility prefix.

#include <gtest/gtest.h>

#include "settings/OtherProgramStoreSearch.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A non-empty variable wins; an empty one falls back to ".wine" under the home folder; with
// neither given the result is an empty path.
TEST(OtherProgramStoreSearch, ThePrefixComesFromTheVariableElseTheHomeFolder) {
    EXPECT_EQ(settings::WinePrefixFolder("/p/wine", "/home/u"), fs::path("/p/wine"));
    EXPECT_EQ(settings::WinePrefixFolder("", "/home/u"), fs::path("/home/u/.wine"));
    EXPECT_EQ(settings::WinePrefixFolder(nullptr, nullptr), fs::path());
}

// Users sit under drive_c/users; each may hold a store of mail folders under Local Folders and
// identity stores, in the AppData layout and in the older Local Settings one.
TEST(OtherProgramStoreSearch, FindsTheFolderStoreAndTheDbxStoresOfEveryUser) {
    TempDir dir;
    const fs::path users = dir / "drive_c/users";
    fs::create_directories(users / "taro/AppData/Local/Microsoft/Windows Mail/Local Folders/Inbox");
    const fs::path oldStore =
        users / "taro/Local Settings/Application Data/Identities/{B}/Microsoft/Outlook Express";
    WriteFile(oldStore / "Folders.dbx", "list");
    const fs::path newStore = users / "hanako/AppData/Local/Identities/{A}/Microsoft/Outlook Express";
    WriteFile(newStore / "Folders.dbx", "list");
    // An identity without its folder list is no store; a user without mail folders adds nothing.
    fs::create_directories(users / "taro/AppData/Local/Identities/{C}/Microsoft/Outlook Express");
    fs::create_directories(users / "Public/Documents");

    // Here hanako's store comes before taro's two, and for taro the store of mail folders comes
    // before the older-layout identity.
    EXPECT_EQ(settings::FindOtherProgramStores(dir.path()),
              (std::vector<fs::path>{
                  newStore, users / "taro/AppData/Local/Microsoft/Windows Mail/Local Folders", oldStore}));
    // A prefix that does not exist and an empty path both give no stores and no exception.
    EXPECT_TRUE(settings::FindOtherProgramStores(dir / "none").empty());
    EXPECT_TRUE(settings::FindOtherProgramStores({}).empty());
}

TEST(OtherProgramStoreSearch, AChosenFolderStandsForTheStoreInOrBelowIt) {
    TempDir dir;
    const fs::path dbx = dir / "copy/Outlook Express";
    WriteFile(dbx / "Folders.dbx", "list");
    fs::create_directories(dbx / "Backup");
    const fs::path prefix = dir / "prefix";
    const fs::path inPrefix =
        prefix / "drive_c/users/taro/AppData/Local/Identities/{A}/Microsoft/Outlook Express";
    WriteFile(inPrefix / "Folders.dbx", "list");
    fs::create_directories(dir / "Windows Mail/Local Folders/Inbox");
    fs::create_directories(dir / "mails/Inbox");
    WriteFile(dir / "nothing/readme.txt", "no folders here");

    // Each case pairs a chosen folder with the store it should resolve to, or an empty path when
    // no store is found.
    const struct {
        fs::path chosen;
        fs::path store;
    } cases[] = {
        {dbx, dbx},         // the store itself, though it holds a folder
        {prefix, inPrefix}, // a compatibility prefix
        {dir / "Windows Mail", dir / "Windows Mail/Local Folders"}, // the folder above "Local Folders"
        {dir / "mails", dir / "mails"},                             // a copied store of mail folders
        {dir / "nothing", fs::path()},                              // files but no folder
        {dir / "missing", fs::path()},
        {fs::path(), fs::path()},
    };
    // Streaming the chosen path names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ(settings::StoreInChosenFolder(c.chosen), c.store) << c.chosen;
}

} // namespace
