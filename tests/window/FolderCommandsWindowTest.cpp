// The folder commands on a whole window, reached through their rows of the command table as the
// folder tree's popup reaches them: a sub-folder made, a switch, a folder deleted (its viewers
// closed first), the forwarding dialog, an outside folder registered twice and excluded.

#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>
#include <string>

#include "app/WindowControllers.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "store/FolderCommandIds.h"
#include "store/FolderCommands.h"
#include "store/ListIds.h"
#include "store/widgets/CMakeFol.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/TransportCommandIds.h"

namespace fs = std::filesystem;
using namespace store;
using namespace frame;

namespace {

// Fixture that starts a whole main window over a data folder with accounts "home" and "work",
// receive folders home/sub and Archive, and a directory out/Box that lies outside the data folder;
// the prompts and services it is handed record what the window asks and does.
class FolderCommandsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.settings.runCount = 1; // no preset account
        folder.Account(0, "home").senderAddress = "home@example.jp";
        folder.Account(1, "work").senderAddress = "work@example.jp";
        folder.WriteSettings();
        // The directories exist before the run starts, so the run lists home/sub and Archive as
        // folders from the start; out/Box is only made so that it can be registered later.
        fs::create_directories(recv() / "home/sub");
        fs::create_directories(recv() / "Archive");
        fs::create_directories(box());
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.services = services.services();
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        // An ASSERT in SetUp ends the test here if the run does not start, so no test body runs
        // against a half-started window.
        ASSERT_TRUE(testsupport::StartRun(*main));
    }
    // Destroys the window while the temporary directory and the recorders it was given pointers to
    // still exist.
    void TearDown() override { main.reset(); }

    fs::path recv() const { return dir / "data/Mail/Recv"; }
    fs::path box() const { return dir / "out/Box"; }

    // Scans all kFolderCount entries and compares only in-use ones on the exact path string, so it
    // returns null once a folder is deleted or excluded; the tests rely on that.
    store::ListPane* folderAt(const fs::path& path) {
        for (int i = 0; i < store::kFolderCount; ++i) {
            store::ListPane& entry = main->run().lists.folders().Entry(i);
            if (entry.inUse && entry.folderPath == path.string())
                return &entry;
        }
        return nullptr;
    }
    // The popup was opened on the folder at `path`, and its item chosen.
    void choose(const fs::path& path, int command) {
        store::ListPane* target = folderAt(path);
        ASSERT_NE(target, nullptr) << path;
        // The target is set before the command so that the command acts on that folder and not on
        // the current one.
        main->run().view.menuTargetListId = target->listId;
        main->OnCommand(command);
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices services;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(FolderCommandsWindowTest, EveryCommandHasItsRow) {
    // Each of these command ids must resolve to a row of the window's command table with a
    // non-empty caption.
    for (int id : {store::kCmdBackupTargetOn, store::kCmdBackupTargetOff, store::kCmdBroadcastRosterToggle,
                   store::kCmdCreateSubFolder, store::kCmdRenameFolder, store::kCmdCustomizeFolder,
                   store::kCmdForwardingStart, store::kCmdForwardingStop, store::kCmdDeleteFolder,
                   store::kCmdExcludeOutsideFolder, store::kCmdRegisterOutsideFolder,
                   store::kCmdRegisterOutsideStartDriveFolder}) {
        const frame::CommandRow* row = main->commands().Find(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(row->caption.empty()) << id;
    }
}

TEST_F(FolderCommandsWindowTest, SubFolderSwitchAndDelete) {
    // Only the name dialog gets an answer; any other dialog returns 0, which is QDialog::Rejected.
    prompts.answerDialog = [](QDialog& dialog) {
        auto* name = qobject_cast<store::CMakeFol*>(&dialog);
        if (!name)
            return 0;
        name->nameEdit()->setText("Sub");
        name->accept();
        return name->result();
    };
    choose(recv() / "Archive", store::kCmdCreateSubFolder);
    const store::ListPane* sub = folderAt(recv() / "Archive/Sub");
    ASSERT_NE(sub, nullptr);
    const int subId = sub->listId;
    EXPECT_EQ(main->GetCurrentListId(), subId) << "the new folder is shown";

    choose(recv() / "Archive/Sub", store::kCmdBackupTargetOn);
    // Switching the backup target on both shows its message and sets inBulkBackup on the folder's
    // settings.
    EXPECT_EQ(prompts.LastMessage(), kBackupTargetOnText);
    EXPECT_TRUE(folderAt(recv() / "Archive/Sub")->settings.inBulkBackup);

    // Delete asks its question first, then removes the directory and frees the table entry.
    choose(recv() / "Archive/Sub", store::kCmdDeleteFolder);
    EXPECT_EQ(prompts.LastQuestion(), kDeleteFolderQuestion);
    EXPECT_FALSE(fs::exists(recv() / "Archive/Sub")) << "its settings file went with it";
    EXPECT_EQ(folderAt(recv() / "Archive/Sub"), nullptr);
    // Exactly one viewer close is recorded, and it is for the deleted folder's list id.
    EXPECT_EQ(services.closedViewerLists, std::vector<int>{subId});
}

TEST_F(FolderCommandsWindowTest, TheForwardingDialogShowsTheFolderAccountsAddress) {
    // The reply server points at "work", yet the dialog is expected to show home's address, so the
    // address follows the account that owns home/sub.
    folderAt(recv() / "home/sub")->settings.replyServer = "work"; // replies go out from another account
    choose(recv() / "home/sub", transport::kCmdEditForwardSettings);
    EXPECT_EQ(services.forwardDialogAddresses, std::vector<std::string>{"home@example.jp"});
}

TEST_F(FolderCommandsWindowTest, RegisterTwiceThenExclude) {
    // Answers the folder picker that the register command opens.
    prompts.folder = box().string();
    main->OnCommand(store::kCmdRegisterOutsideFolder);
    const store::ListPane* registered = folderAt(box());
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(registered->folderKind, store::kFolderOutside);
    EXPECT_EQ(main->GetCurrentListId(), registered->listId);

    // Registering the same directory a second time only shows the already-registered message; the
    // test checks nothing else here.
    main->OnCommand(store::kCmdRegisterOutsideFolder);
    EXPECT_EQ(prompts.LastMessage(), kFolderRegisteredText);

    choose(box(), store::kCmdExcludeOutsideFolder);
    EXPECT_EQ(folderAt(box()), nullptr);
    // Excluding removes the folder's entry but leaves its directory on disk.
    EXPECT_TRUE(fs::is_directory(box()));
}

} // namespace
