/*
 * Drives FolderCommands against a real temporary data folder, with mail store folders and
 * registered outside folders. RunParts owns the state the commands borrow by reference. Host
 * stands in for the window: it rebuilds the folder table from disk on reload, records every other
 * step, and answers questions from a queue. Each test points the popup target at a folder through
 * Target, runs a command, and then checks the files on disk, the outside-folder file, the folder
 * table and the order of the host calls.
 */
#include "store/FolderCommands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/AppSettings.h"
#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/SecretBox.h"
#include "platform/ProgramPath.h"
#include "store/CurrentFolder.h"
#include "store/FolderSettings.h"
#include "store/FolderTable.h"
#include "store/ListIds.h"
#include "store/ListSet.h"
#include "store/OutsideFolders.h"
#include "store/StartLists.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace store;
using testsupport::WriteFile;

namespace {

// The parts of a run the commands take.
struct RunParts {
    // dataFolder is declared before secrets, so it is already set when secrets is built from it.
    explicit RunParts(fs::path folder) : dataFolder(std::move(folder)) {}
    fs::path dataFolder;
    common::SecretBox secrets{dataFolder};
    common::AppSettings settings;
    store::ListSet lists;
    struct View : store::FolderSelection {
        int viewKind = store::kViewMailFolder;
        int menuTargetListId = 0;
    } view;
    struct Flags {
        std::atomic<int> bulkChange{0};
    } flags;
    bool upgradeRun = false;

    // The run holds references into this object, so the commands built from it must not outlive
    // it. The fixture declares commands after run for this reason.
    FolderCommandRun Parts() {
        return {lists,         settings.accounts,     secrets,          dataFolder, view,
                view.viewKind, view.menuTargetListId, flags.bulkChange, upgradeRun};
    }
};

// The window's part: the table rebuilt as the window rebuilds it, every other step recorded; the
// messages and questions recorded, questions answered from a script (OK when it is empty).
struct Host : FolderCommandHost {
    explicit Host(RunParts& run) : run(run) {}
    // A fresh slot table and input are built on every reload, so registrations, exclusions and
    // deletes on disk show up in the table exactly as a restart would show them.
    void ReloadFolderTable() override {
        calls.push_back("reload");
        store::FolderRebuildInput input;
        input.dataFolder = run.dataFolder;
        input.mailRoot = common::MailRoot(run.dataFolder);
        store::OutsideFolderSlots slots;
        store::RebuildFolderTable(run.lists.folders(), run.settings.accounts, input, slots);
    }
    void RebuildFolderTree() override { calls.push_back("tree"); }
    void RefreshTreeCounts() override {}
    void SelectTreeRowForList(int) override {}
    void SetTreeRowCount(int, int) override {}
    void SwitchToList(int, bool) override { calls.push_back("show"); }
    void ClearViewHistory() override { calls.push_back("history"); }
    void CloseViewersOfList(int listId) override { calls.push_back("close " + std::to_string(listId)); }
    void OpenFolderInShell(const std::string& path) override { calls.push_back("open " + path); }
    void FillRosterCombo() override { calls.push_back("rosters"); }
    void ShowMessage(const std::string& text, FolderNotice) override { messages.push_back(text); }
    // Every question is recorded. Answers come from the front of the queue, and an empty queue
    // means OK.
    bool AskOkCancel(const std::string& text) override {
        questions.push_back(text);
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The prompt text is ignored; the folder the test set is returned as the user's choice.
    std::string ChooseFolder(const std::string&) override { return folder; }
    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    RunParts& run;
    std::vector<std::string> calls;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;
    std::string folder;
};

// A data folder with the user folders "A", "B" and "C" below "Recv" and two outside folders whose
// names differ only in case, "out/Box" and "out/box"; "Box" is registered.
class FolderCommandsTest : public ::testing::Test {
protected:
    // Only "Box" is written to the outside-folder file; "box" exists on disk but is not
    // registered. The host's calls are cleared after the first reload, so each test sees only its
    // own steps.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"})
            fs::create_directories(recv() / name);
        for (const char* store : {"Dust", "Spam"})
            fs::create_directories(data() / "Mail" / store);
        fs::create_directories(outside("Box"));
        fs::create_directories(outside("box"));
        ASSERT_TRUE(store::AppendOutsideFolderLine(data(), 0, outside("Box")));
        run.lists.paths().dataFolder = data();
        run.lists.paths().mailRoot = data() / "Mail";
        store::InitListPanes(run.lists, run.settings.displayItems);
        host.ReloadFolderTable();
        host.calls.clear();
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path recv() const { return data() / "Mail/Recv"; }
    std::string outside(const std::string& name) const { return (m_dir / "out" / name).string(); }
    std::string folderFile() const {
        return common::ReadFileBytes(store::OutsideFolderFile(data())).value_or("");
    }

    store::ListPane* Folder(const std::string& path) {
        for (int i = 0; i < store::kFolderCount; ++i) {
            store::ListPane& entry = run.lists.folders().Entry(i);
            if (entry.inUse && entry.folderPath == path)
                return &entry;
        }
        return nullptr;
    }
    // The folder of `path` is the one the popup was opened for.
    store::ListPane& Target(const std::string& path) {
        store::ListPane* folder = Folder(path);
        EXPECT_NE(folder, nullptr) << path;
        run.view.menuTargetListId = folder ? folder->listId : 0;
        return *folder;
    }

    // The temporary directory is declared first, so it exists before run, host and commands are
    // built from it.
    testsupport::TempDir m_dir;
    RunParts run{m_dir / "data"};
    Host host{run};
    FolderCommands commands{run.Parts(), host};
};

// Each toggle is called twice from the folder's starting state: first it turns on, then off. After
// each call the folder's saved settings are read back from disk. Only the roster toggle refreshes
// the roster combo, which gives the two "rosters" calls.
TEST_F(FolderCommandsTest, SwitchesAreToldAndSaved) {
    const struct {
        const char* name;
        void (FolderCommands::*toggle)();
        bool store::FolderSettings::*flag; // null: the forwarding bit
        std::string onText, offText;
    } cases[] = {
        {"bulk backup", &FolderCommands::OnToggleBackupTarget, &store::FolderSettings::inBulkBackup,
         kBackupTargetOnText, kBackupTargetOffText},
        {"broadcast roster", &FolderCommands::OnToggleBroadcastRoster,
         &store::FolderSettings::broadcastRoster, kRosterOnText, kRosterOffText},
        {"forwarding", &FolderCommands::OnToggleForwarding, nullptr,
         "a@example.jp\nへの自動回送メールを開始しました", kForwardingStoppedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store::ListPane& folder = Target(recv() / "A");
        // The forwarding-on message names this address.
        folder.settings.forwarding.forwardTo = "a@example.jp";
        for (bool on : {true, false}) {
            (commands.*c.toggle)();
            EXPECT_EQ(host.LastMessage(), on ? c.onText : c.offText);
            store::FolderSettings saved;
            ASSERT_TRUE(store::LoadFolderSettings(recv() / "A", saved, run.secrets));
            EXPECT_EQ(c.flag ? saved.*c.flag : (saved.forwarding.options & store::kForwardFlagOn) != 0, on);
        }
    }
    EXPECT_EQ(host.calls, (std::vector<std::string>{"rosters", "rosters"}));
}

// Three refusals: the folder has a row, the folder is empty but its view mode is 1, or the user
// cancels. In each case the directory stays and the window is never touched.
TEST_F(FolderCommandsTest, DeleteIsRefusedWhileTheFolderShowsOrHoldsAnything) {
    const struct {
        const char* name;
        bool row;
        int viewMode;
        bool agree;
        std::string message; // the last message; empty: none
    } cases[] = {
        {"rows", true, 0, true, kFolderHasItemsText},
        {"filtered, though empty", false, 1, true, kFolderFilteredText},
        {"cancelled", false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        store::ListPane& folder = Target(recv() / "B");
        folder.rows.Clear();
        if (c.row)
            folder.rows.Append(store::ListRow{{"m_00000000.eml"}});
        folder.settings.viewMode = c.viewMode;
        // One answer is queued for each case, so a question that is asked gets the case's answer
        // instead of the default OK.
        host.answers = {c.agree};
        EXPECT_FALSE(commands.OnDeleteFolder());
        EXPECT_EQ(host.LastMessage(), c.message);
        EXPECT_TRUE(fs::is_directory(recv() / "B"));
    }
    EXPECT_TRUE(host.calls.empty());
}

// The current folder ordinal is stepped back: deleting ordinal 0 while it is current leaves -1,
// and deleting a folder before current ordinal 3, or the last folder while it is current, leaves
// 2.
TEST_F(FolderCommandsTest, DeletingClosesViewersFirstAndStepsTheCurrentFolderBack) {
    const struct {
        const char* name;
        const char* folder;
        int current;  // the current ordinal before
        int expected; // and after
    } cases[] = {
        {"the first folder, current", "A", 0, -1},
        {"a folder before the current one", "B", 3, 2},
        {"the current folder, the last one", "Box", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            c.folder == std::string("Box") ? outside("Box") : (recv() / c.folder).string();
        // The folder is given a settings file and a trash mirror under Dust, so the delete has
        // files and a mirror to deal with.
        WriteFile(fs::path(path) / "custom.txt", "Grid=1\r\n");
        fs::create_directories(data() / "Mail/Dust" / c.folder);
        const int listId = Target(path).listId;
        run.view.currentFolderIndex = c.current;
        host.calls.clear();
        ASSERT_TRUE(commands.OnDeleteFolder());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Folder(path), nullptr);
        EXPECT_EQ(run.view.currentFolderIndex, c.expected);
        // The viewers are closed first and the table is reloaded third. The step between them is
        // not checked.
        ASSERT_GE(host.calls.size(), 3u);
        EXPECT_EQ(host.calls[0], "close " + std::to_string(listId)) << "before the list goes";
        EXPECT_EQ(host.calls[2], "reload");
        // The folders come back for the next case.
        fs::create_directories(path);
        host.ReloadFolderTable();
    }
    // The Dust/Box directory made in the loop is still there, because deleting the outside folder
    // left it alone.
    EXPECT_TRUE(fs::exists(data() / "Mail/Dust/Box")) << "an outside folder has no trash mirror";
    EXPECT_EQ(folderFile(), "") << "a deleted outside folder is no longer registered";
}

// A mail file that list.txt does not name makes the delete fail. The failure message depends on
// the folder kind, and only a store folder is then opened in the shell.
TEST_F(FolderCommandsTest, AFailedDeleteKeepsTheFolderAndItsFiles) {
    for (const std::string& path : {(recv() / "C").string(), outside("Box")}) {
        SCOPED_TRACE(path);
        WriteFile(fs::path(path) / "custom.txt", "Grid=1\r\n");
        WriteFile(fs::path(path) / "list.txt", "row\r\n");
        WriteFile(fs::path(path) / "m1_00000000.eml", "Subject: not listed\r\n\r\n");
        Target(path);
        host.calls.clear();
        EXPECT_FALSE(commands.OnDeleteFolder());
        EXPECT_TRUE(fs::exists(fs::path(path) / "custom.txt"));
        EXPECT_TRUE(fs::exists(fs::path(path) / "list.txt"));
        EXPECT_NE(Folder(path), nullptr);
        const bool outsideFolder = path == outside("Box");
        EXPECT_EQ(host.LastMessage(),
                  FormatFolderText(outsideFolder ? kDeleteOutsideFailedText : kDeleteFolderFailedText, path));
        EXPECT_EQ(host.calls,
                  outsideFolder ? std::vector<std::string>{} : std::vector<std::string>{"open " + path});
    }
}

// Three refused choices: an already registered path, which matches even with a trailing slash; an
// account's receive folder; and a folder inside the mail store. The outside-folder file stays byte
// for byte the same.
TEST_F(FolderCommandsTest, RegisteringRefusesFoldersInUse) {
    run.settings.accounts[0].identName = "home";
    run.settings.accounts[0].receiveFolder = outside("inbox");
    fs::create_directories(outside("inbox"));
    const struct {
        const char* name;
        std::string chosen;
        std::string message;
    } cases[] = {
        {"registered", outside("Box") + "/", kFolderRegisteredText},
        {"an account's receive folder", outside("inbox"), kFolderInUseText},
        {"inside the mail store", (recv() / "A").string(), kFolderInUseText},
    };
    const std::string before = folderFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.folder = c.chosen;
        EXPECT_FALSE(commands.RegisterOutsideFolder(0));
        EXPECT_EQ(host.LastMessage(), c.message);
    }
    EXPECT_EQ(folderFile(), before);
}

// Registering lists the new folder's one mail, makes it the current folder and leaves bulkChange
// at 0.
TEST_F(FolderCommandsTest, ARegisteredFolderShowsItsMailsAndIsExcludedAgain) {
    fs::create_directories(outside("New"));
    WriteFile(outside("New") + "/m1_00000000.eml", "From: a@example.jp\r\nSubject: hi\r\n\r\nbody\r\n");
    host.folder = outside("New");
    ASSERT_TRUE(commands.RegisterOutsideFolder(0)) << host.LastMessage();
    const store::ListPane* folder = Folder(outside("New"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->folderKind, store::kFolderOutside);
    EXPECT_EQ(folder->rows.Count(), 1);
    EXPECT_EQ(run.view.currentFolderListId, folder->listId);
    EXPECT_EQ(run.flags.bulkChange, 0);

    const int listId = Target(outside("New")).listId;
    // The first exclusion is cancelled by the queued answer. The second finds the queue empty and
    // is approved.
    host.answers = {false};
    EXPECT_FALSE(commands.OnExcludeOutsideFolder());
    EXPECT_EQ(host.questions.back(), FormatFolderText(kExcludeQuestion, outside("New")));
    ASSERT_TRUE(commands.OnExcludeOutsideFolder());
    EXPECT_EQ(Folder(outside("New")), nullptr);
    EXPECT_TRUE(fs::exists(outside("New") + "/list.txt")) << "its list stays with it";
    // Only the Box line is left, in the file's form: eight numeric fields, a bar, the path and CR
    // LF.
    EXPECT_EQ(folderFile(), "0 0 0 0 0 0 0 0 |" + outside("Box") + "\r\n");
    // The viewers are closed fourth from the end of the calls the exclusion made.
    EXPECT_EQ(host.calls.at(host.calls.size() - 4), "close " + std::to_string(listId));
}

TEST_F(FolderCommandsTest, RegisteredPathsCompareExactly) {
    // A directory whose name differs only in case is another directory: it may be registered,
    // and excluding it leaves the other's line.
    host.folder = outside("box");
    ASSERT_TRUE(commands.RegisterOutsideFolder(0)) << host.LastMessage();
    // The registry compares paths exactly, so "box" gets a line of its own next to "Box".
    EXPECT_EQ(folderFile(),
              "0 0 0 0 0 0 0 0 |" + outside("Box") + "\r\n0 0 0 0 0 0 0 0 |" + outside("box") + "\r\n");
    Target(outside("box"));
    ASSERT_TRUE(commands.OnExcludeOutsideFolder());
    EXPECT_EQ(folderFile(), "0 0 0 0 0 0 0 0 |" + outside("Box") + "\r\n");
    EXPECT_NE(Folder(outside("Box")), nullptr);
}

// Registering with 1 as the argument stores the path relative to the data folder's mount point,
// with an "X:\" prefix and backslashes, and makes the folder the start-drive kind. A rename keeps
// the kind and the list id and replaces only the last part of the stored path.
TEST_F(FolderCommandsTest, AStartDriveFolderIsKeptRelativeToTheDriveThroughARename) {
    fs::create_directories(outside("Drive"));
    const std::string rest =
        fs::path(outside("Drive")).lexically_relative(platform::MountPointOf(data())).string();
    std::string stored = "X:\\" + rest;
    // The stored form uses backslashes throughout.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    host.folder = outside("Drive");
    ASSERT_TRUE(commands.RegisterOutsideFolder(1)) << host.LastMessage();
    EXPECT_NE(folderFile().find("1 0 0 0 0 0 0 0 |" + stored + "\r\n"), std::string::npos) << folderFile();
    ASSERT_NE(Folder(outside("Drive")), nullptr);
    EXPECT_EQ(Folder(outside("Drive"))->folderKind, store::kFolderOutsideStartDrive);

    const int listId = Target(outside("Drive")).listId;
    ASSERT_TRUE(commands.RenameFolderTo(listId, "Renamed", outside("Renamed")));
    const store::ListPane* renamed = Folder(outside("Renamed"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->folderKind, store::kFolderOutsideStartDrive);
    EXPECT_EQ(renamed->listId, listId);
    // The stored line for the renamed folder is the old relative path with "Drive" cut off the end
    // and "Renamed" added.
    EXPECT_NE(folderFile().find("1 0 0 0 0 0 0 0 |" +
                                stored.substr(0, stored.size() - std::string("Drive").size()) +
                                "Renamed\r\n"),
              std::string::npos)
        << folderFile();
}

// A line with the "E:\" prefix and backslashes, as the test writes it, is read as the path below
// the data folder's mount point: Target finds it as outside("Win") with the plain outside kind. A
// rename keeps that prefix and form.
TEST_F(FolderCommandsTest, ALineWrittenOnWindowsKeepsItsFormThroughARename) {
    fs::create_directories(outside("Win"));
    // outside("") ends in a separator, so rest ends in a backslash and "Win" follows it directly.
    std::string rest = fs::path(outside("")).lexically_relative(platform::MountPointOf(data())).string();
    std::replace(rest.begin(), rest.end(), '/', '\\');
    const std::string windowsLine = "0 0 0 0 0 0 0 0 |E:\\" + rest + "Win\r\n";
    WriteFile(store::OutsideFolderFile(data()), windowsLine);
    host.ReloadFolderTable();
    const int listId = Target(outside("Win")).listId;
    ASSERT_EQ(Folder(outside("Win"))->folderKind, store::kFolderOutside);

    ASSERT_TRUE(commands.RenameFolderTo(listId, "Renamed", outside("Renamed")));
    EXPECT_EQ(folderFile(), "0 0 0 0 0 0 0 0 |E:\\" + rest + "Renamed\r\n");
    ASSERT_NE(Folder(outside("Renamed")), nullptr);
    EXPECT_EQ(Folder(outside("Renamed"))->folderKind, store::kFolderOutside);
}

} // namespace
