/*
 * Unit tests for the mail-store folder functions, each run on real files inside a throwaway
 * TempDir. A test builds an AccountTable of named accounts and calls the folder or rename
 * functions. It then checks the resulting folder tree, the file contents and the returned message
 * list. RenameAccount reports through its bool result and appends any explanation to the messages
 * vector passed to it, so a test can check both. Other tests cover folder-name sanitising,
 * work-file paths, copy lists, file clearing and finding the data folder from the environment.
 */
#include "common/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/TempDir.h"

using namespace common;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Only identName is set; every other field keeps its default, and tests overwrite previousName or
// popServer where they need them.
CMailAccount account(const std::string& name) {
    CMailAccount a;
    a.identName = name;
    return a;
}

// weakly_canonical resolves "." and ".." as far as the path exists, so a folder that escaped
// through ".." shows up outside root. std::mismatch walks both component lists, and reaching the
// end of root means every root component matched; for example, root /t/Mail and /t/Mail/Recv/x
// give true, while /t/escape gives false.
bool isInside(const fs::path& root, const fs::path& path) {
    fs::path canonicalRoot = fs::weakly_canonical(root);
    fs::path canonical = fs::weakly_canonical(path);
    auto [rootEnd, _] =
        std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), canonical.begin(), canonical.end());
    return rootEnd == canonicalRoot.end();
}

// Every folder below `top`, as paths relative to it.
std::set<std::string> foldersBelow(const fs::path& top) {
    std::set<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        // Plain files such as Temp/keep.txt are skipped, so the expected sets list folders only.
        if (entry.is_directory())
            folders.insert(fs::relative(entry.path(), top).string());
    }
    return folders;
}

} // namespace

TEST(DataFolder, CreateMailStoreFoldersBuildsTheLayoutAndClearsWorkFiles) {
    TempDir dir;
    // Work files in two letter cases plus a .txt show that the Temp clean-up removes .eml files
    // regardless of case and keeps other files.
    WriteFile(dir / "Temp/left.eml", "x");
    WriteFile(dir / "Temp/LEFT2.EML", "x");
    WriteFile(dir / "Temp/keep.txt", "x");
    WriteFile(dir / "Mail/Attf/old.pdf", "x");
    // Mail/Attf/p-abc123 is absent from the expected set below, so this folder must be removed
    // along with its file, while Mail/Attf/sub must survive.
    WriteFile(dir / "Mail/Attf/p-abc123/left.pdf", "x");
    fs::create_directories(dir / "Mail/Attf/sub");
    AccountTable accounts;
    // A non-ASCII account name must give a folder of the same name under Recv, Spam and Dust.
    accounts[0] = account("仕事");
    accounts[1] = account("home");
    auto messages = CreateMailStoreFolders(dir.path(), dir / "Backup", accounts);
    EXPECT_TRUE(messages.empty());

    // The top level holds Backup, Mail and Temp, Mail holds its fixed subfolders, and each account
    // gets exactly three folders, Recv, Spam and Dust, named after it.
    std::set<std::string> expected = {"Backup",         "Mail",           "Temp",           "Mail/Attf",
                                      "Mail/Attf/sub",  "Mail/Dust",      "Mail/Resv",      "Mail/Send",
                                      "Mail/Ysnd",      "Mail/Recv",      "Mail/Spam",      "Mail/Group",
                                      "Mail/Recv/仕事", "Mail/Spam/仕事", "Mail/Dust/仕事", "Mail/Recv/home",
                                      "Mail/Spam/home", "Mail/Dust/home"};
    EXPECT_EQ(foldersBelow(dir.path()), expected);
    EXPECT_FALSE(fs::exists(dir / "Temp/left.eml"));
    EXPECT_FALSE(fs::exists(dir / "Temp/LEFT2.EML"));
    EXPECT_TRUE(fs::exists(dir / "Temp/keep.txt"));
    EXPECT_FALSE(fs::exists(dir / "Mail/Attf/old.pdf"));
}

TEST(DataFolder, RenamingAnAccountMovesItsThreeFoldersWithTheirMail) {
    TempDir dir;
    fs::path root = dir / "Mail";
    AccountTable accounts;
    accounts[0] = account("A");
    // An empty message list means the per-account folders were set up without complaint.
    ASSERT_TRUE(RenameMailFolder(root, accounts).empty());
    WriteFile(root / "Recv/A/1_00000000.eml", "received");
    WriteFile(root / "Spam/A/2_00000000.eml", "junk");
    WriteFile(root / "Dust/A/3_00000000.eml", "trash");

    std::vector<std::string> messages;
    // The rename must update identName and carry each of the three folders with its mail, leaving
    // no old Recv/A behind.
    ASSERT_TRUE(RenameAccount(root, accounts, 0, "B", messages));
    EXPECT_EQ(accounts[0].identName, "B");
    EXPECT_EQ(ReadFile(root / "Recv/B/1_00000000.eml"), "received");
    EXPECT_EQ(ReadFile(root / "Spam/B/2_00000000.eml"), "junk");
    EXPECT_EQ(ReadFile(root / "Dust/B/3_00000000.eml"), "trash");
    EXPECT_FALSE(fs::exists(root / "Recv/A"));
}

TEST(DataFolder, AnExistingTargetFolderIsNeverReplaced) {
    TempDir dir;
    fs::path root = dir / "Mail";
    WriteFile(root / "Recv/A/old.eml", "old");
    WriteFile(root / "Recv/B/new.eml", "new");
    AccountTable accounts;
    accounts[0] = account("B");
    // previousName asks RenameMailFolder to move A to B; because Recv/B already exists, both
    // folders keep their files and no message is produced.
    accounts[0].previousName = "A";
    EXPECT_TRUE(RenameMailFolder(root, accounts).empty());
    EXPECT_EQ(ReadFile(root / "Recv/A/old.eml"), "old") << "nothing is moved when B exists";
    EXPECT_EQ(ReadFile(root / "Recv/B/new.eml"), "new");
}

TEST(DataFolder, RenameRefusesEmptyAndTakenNamesAndNamesWhoseFolderIsTaken) {
    TempDir dir;
    AccountTable accounts;
    accounts[0] = account("A");
    accounts[1] = account("B");
    std::vector<std::string> messages;
    // Four refusals: an empty name, a name held by slot 1, an unused slot 5, and "aFb", whose
    // folder matches that of "a/b". Only the two clashes add messages, each naming the requested
    // name and the existing account's name.
    EXPECT_FALSE(RenameAccount(dir / "Mail", accounts, 0, "", messages));
    EXPECT_FALSE(RenameAccount(dir / "Mail", accounts, 0, "B", messages));
    EXPECT_FALSE(RenameAccount(dir / "Mail", accounts, 5, "C", messages)) << "a free slot";
    accounts[2] = account("a/b");
    EXPECT_FALSE(RenameAccount(dir / "Mail", accounts, 0, "aFb", messages)) << "its folder is taken";
    EXPECT_EQ(accounts[0].identName, "A");
    EXPECT_EQ(messages, (std::vector<std::string>{AccountFolderClashText("B", "B"),
                                                  AccountFolderClashText("aFb", "a/b")}));
}

TEST(DataFolder, NamesThatGiveOneFolderClash) {
    AccountTable accounts;
    accounts[0] = account("a/b");
    accounts[1] = account("Main");
    // slot is the account being renamed, name the proposed name, and clash the index of the
    // account whose folder it would share, or -1.
    struct Case {
        int slot;
        const char* name;
        int clash;
    } cases[] = {
        {5, "aFb", 0},                    // "/" becomes "F" in a folder name
        {5, "main", 1},                   // letter case aside
        {5, "other", -1}, {0, "a/b", -1}, // the account itself
        {1, "MAIN", -1},
    };
    // A match with the renamed slot itself is no clash, so an account may take a case variant of
    // its own name, as {1, "MAIN"} shows.
    for (const Case& c : cases)
        EXPECT_EQ(FindAccountFolderClash(accounts, c.slot, c.name), c.clash) << c.name;
    // Once slot 1 is emptied, "main" no longer matches anything.
    accounts[1] = {};
    EXPECT_EQ(FindAccountFolderClash(accounts, 5, "main"), -1) << "a free slot has no folder";
}

TEST(DataFolder, AFailedMoveGivesTheAccountItsNameBackAndSaysSo) {
    TempDir dir;
    fs::path root = dir / "Mail";
    WriteFile(root / "Recv/A/old.eml", "old");
    // A file where the new folder should go makes the move fail.
    WriteFile(root / "Recv/B", "in the way");
    AccountTable accounts;
    accounts[0] = account("A");
    std::vector<std::string> messages;
    EXPECT_FALSE(RenameAccount(root, accounts, 0, "B", messages));
    EXPECT_EQ(accounts[0].identName, "A");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("フォルダの名前変更に失敗しました。\n", 0), 0u);
    EXPECT_EQ(ReadFile(root / "Recv/A/old.eml"), "old");
}

TEST(DataFolder, UnsafeAccountNamesStayInsideTheMailRoot) {
    // The names cover dot names, both slash kinds, control bytes, the empty name, an overlong
    // name, and long ASCII followed by multibyte text, where a byte limit could split a character.
    const std::vector<std::string> names = {"..",
                                            ".",
                                            "...",
                                            "a/b",
                                            "../../escape",
                                            "/abs",
                                            "a\\b",
                                            "x\x01y\x1f",
                                            "",
                                            std::string(400, 'n'),
                                            std::string(150, 'x') + "あいう漢字"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string folder = AccountFolderName(name);
        // Each folder name must be non-empty, contain no '/', be neither "." nor "..", fit in 200
        // bytes and contain no byte below 0x20.
        EXPECT_FALSE(folder.empty());
        EXPECT_EQ(folder.find('/'), std::string::npos);
        EXPECT_NE(folder, ".");
        EXPECT_NE(folder, "..");
        EXPECT_LE(folder.size(), 200u);
        for (unsigned char c : folder)
            EXPECT_GE(c, 0x20);
    }

    TempDir dir;
    fs::path root = dir / "data/Mail";
    AccountTable accounts;
    for (size_t i = 0; i < names.size(); ++i)
        accounts[i] = account(names[i].empty() ? "e" : names[i]);
    RenameMailFolder(root, accounts);
    std::vector<std::string> messages;
    // Slot 4 holds "../../escape" and is renamed to a name with even more ".." parts; the walk
    // below then checks that no folder was made outside root.
    RenameAccount(root, accounts, 4, "../../../moved", messages);
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        // dir/data is the parent of root and would fail isInside, so it alone is skipped.
        if (entry.is_directory() && entry.path() != dir / "data") {
            EXPECT_TRUE(isInside(root, entry.path())) << entry.path();
        }
    }
    // '/' becomes 'F' while the dots stay, so "../../../moved" maps to "..F..F..Fmoved", which is
    // harmless as one path component.
    EXPECT_TRUE(fs::is_directory(root / "Recv/..F..F..Fmoved"));
    EXPECT_TRUE(fs::is_directory(root / "Recv/__"));
    EXPECT_TRUE(fs::is_directory(root / "Recv/aFb"));
}

TEST(DataFolder, ServerNamedReceiveFoldersGetNoTrashTwin) {
    TempDir dir;
    fs::path root = dir / "Mail";
    fs::create_directories(root / "Recv/pop.example.jp");
    fs::create_directories(root / "Recv/Old Folder");
    AccountTable accounts;
    accounts[0] = account("acc");
    // The server name differs from the folder name only in letter case, yet it must still suppress
    // the Dust twin, while the unrelated leftover folder gets one.
    accounts[0].popServer = "POP.example.jp";
    RenameMailFolder(root, accounts);
    EXPECT_FALSE(fs::exists(root / "Dust/pop.example.jp"));
    EXPECT_TRUE(fs::is_directory(root / "Dust/Old Folder"));
}

TEST(DataFolder, WorkFilesAndCopyLists) {
    TempDir dir;
    // Work files go under Temp in the data folder, and an empty data folder falls back to the
    // system temp folder.
    EXPECT_EQ(GetWorkTempPath(dir.path(), "Temp.txt"), dir / "Temp/Temp.txt");
    EXPECT_EQ(GetWorkTempPath({}, "Temp.txt"), fs::temp_directory_path() / "Temp.txt")
        << "with no data folder the system temp folder is used";
    // Both getters create their folder, so Temp has subfolders afterwards, while Temp/ICON has
    // none.
    EXPECT_TRUE(fs::is_directory(GetIconTempFolder(dir.path())));
    EXPECT_TRUE(fs::is_directory(GetDragDropTempFolder(dir.path())));
    EXPECT_TRUE(HasSubfolders(dir / "Temp"));
    EXPECT_FALSE(HasSubfolders(dir / "Temp/ICON"));

    EXPECT_FALSE(HasPendingCopyList(dir.path()));
    // A copy-list file counts as pending only once it has content.
    WriteFile(GetCopyListPath(dir.path(), 1), "");
    EXPECT_FALSE(HasPendingCopyList(dir.path())) << "an empty list does not count";
    WriteFile(GetCopyListPath(dir.path(), 1), "/x/1.eml\r\n");
    EXPECT_TRUE(HasPendingCopyList(dir.path()));
    EXPECT_EQ(GetCopyListPath(dir.path(), 0).filename(), "copyt.txt");
}

TEST(DataFolder, ClearFolderFilesDeletesFilesOnlyAndRetriesReadOnlyOnes) {
    TempDir dir;
    WriteFile(dir / "f/a.eml", "x");
    WriteFile(dir / "f/b.txt", "x");
    fs::create_directories(dir / "f/sub");
    // a.eml is made read-only, so removing it needs the retry; the first call, with 4 and a full
    // path, must remove a.eml but keep b.txt.
    fs::permissions(dir / "f/a.eml", fs::perms::owner_read);
    ClearFolderFiles(4, dir / "f");
    EXPECT_FALSE(fs::exists(dir / "f/a.eml"));
    EXPECT_TRUE(fs::exists(dir / "f/b.txt"));
    // The second call takes 3, a relative folder name and the base folder it is relative to; it
    // removes b.txt and still leaves the subfolder.
    ClearFolderFiles(3, "f", dir.path());
    EXPECT_FALSE(fs::exists(dir / "f/b.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "f/sub"));
}

TEST(DataFolder, ResolveDataFolderHonoursTheEnvironment) {
    TempDir dir;
    ::setenv("VELMARQUIST_DATA", dir.path().c_str(), 1);
    // With the variable set, ResolveDataFolder returns it exactly. Once the variable is cleared,
    // it must still yield some non-empty folder.
    EXPECT_EQ(ResolveDataFolder(), dir.path());
    ::unsetenv("VELMARQUIST_DATA");
    EXPECT_FALSE(ResolveDataFolder().empty());
}
