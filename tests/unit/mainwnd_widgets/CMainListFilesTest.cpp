// The main window's lists across runs: written to their list files at the end of a run and read
// back from them at the next start; rebuilt from the mail files after a run that was cut off;
// the rebuild command, and timer 2 going on when a rebuild is refused.

#include <gtest/gtest.h>

#include <QTest>

#include <fstream>
#include <sstream>

#include "app/MainWindowMaker.h"
#include "common/OptionBits.h"
#include "frame/RunSettings.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/Codepage.h"
#include "store/ListFilePaths.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/RebuildController.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// The fixture writes two mails into a Recv folder named Box and one into Dust/Box, so the trash
// list has one row. It writes no settings file; the third test writes its own.
class CMainListFilesTest : public ::testing::Test {
protected:
    testsupport::RecordingPrompts prompts;
    void SetUp() override {
        testsupport::EnsureQtApp();
        box = m_dir / "data/Mail/Recv/Box";
        WriteFile(box / "a00_00000000.eml", "From: a@example.jp\r\nSubject: first\r\n\r\nbody\r\n");
        WriteFile(box / "b00_00000000.eml", "From: b@example.jp\r\nSubject: second\r\n\r\nbody\r\n");
        WriteFile(m_dir / "data/Mail/Dust/Box/c00_00000001.eml",
                  "From: c@example.jp\r\nSubject: gone\r\n\r\nx\r\n");
    }

    // Every question gets yes. The answer is set before StartRun, so it also covers questions
    // asked during the start itself.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        auto main = app::MakeMainWindow(options);
        prompts.answerQuestion = [](const std::string&) { return true; };
        testsupport::StartRun(*main);
        return main;
    }

    // Dereferences without a check, so the Box folder must have been found at start.
    store::ListPane& boxPane(CMain& main) {
        return *main.run().lists.folders().FindFolderByPath(box.string());
    }

    // Collects only cells holding one of the three known subjects, from any column, then sorts
    // them. Column order and row order therefore do not affect the result.
    std::vector<std::string> subjects(CMain& main) {
        store::ListPane& pane = boxPane(main);
        std::vector<std::string> texts;
        for (int row = 0; row < pane.rows.Count(); ++row)
            for (int column = 0; column < pane.rows.Row(row).CellCount(); ++column)
                if (pane.rows.Cell(row, column) == "first" || pane.rows.Cell(row, column) == "second" ||
                    pane.rows.Cell(row, column) == "edited")
                    texts.emplace_back(pane.rows.Cell(row, column));
        std::sort(texts.begin(), texts.end());
        return texts;
    }

    // Replaces "second" by "edited" in the folder's list file, which the next start shows only
    // when it reads the file.
    void editListFile() {
        // Needs a list.txt written by a run that ended. "second" and "edited" are both 6
        // characters long, so the file keeps its length.
        const fs::path file = box / "list.txt";
        std::string text = ReadFile(file);
        const size_t at = text.find("second");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, 6, "edited");
        WriteFile(file, text);
    }

    testsupport::TempDir m_dir;
    fs::path box;
};

} // namespace

// The first start rebuilds the lists from the mail files, and OnCancel ends the run, writing the
// list files. The next start shows the hand-edited subject, which proves its rows came from
// list.txt rather than from the mails.
TEST_F(CMainListFilesTest, TheNextStartReadsTheListsFromTheFilesTheEndOfARunWrote) {
    {
        auto main = start();
        EXPECT_EQ(subjects(*main), (std::vector<std::string>{"first", "second"}))
            << "rebuilt at the first start";
        // The window goes out of scope in this block, so it is destroyed before the second start.
        main->OnCancel();
    }
    ASSERT_TRUE(fs::exists(box / "list.txt"));
    ASSERT_TRUE(fs::exists(m_dir / "data/Mail/Dust/list.txt"));
    editListFile();
    auto main = start();
    EXPECT_EQ(subjects(*main), (std::vector<std::string>{"edited", "first"}))
        << "the rows came from the file";
    // The one trash row is read back from Dust's list file.
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
}

// A leftover end marker makes the next start rebuild with reason 2. That discards the edit in
// list.txt and brings "second" back from the mail file.
TEST_F(CMainListFilesTest, AfterARunThatWasCutOffTheListsAreRebuiltFromTheMailFiles) {
    {
        auto main = start();
        main->OnCancel();
    }
    editListFile();
    // The marker of a run in progress stays behind when the process is killed.
    WriteFile(m_dir / "data" / kEndMarkerName, "");
    auto main = start();
    EXPECT_EQ(main->requestedRebuildReason(), 2);
    EXPECT_EQ(subjects(*main), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 1);
}

// A mail added after start shows up only through the rebuild command. Then a rebuild refused
// because a list is busy must still restart the periodic receive timer.
TEST_F(CMainListFilesTest, TheRebuildCommandReadsTheDiskAgainAndTimerTwoGoesOnWhenARebuildIsRefused) {
    testsupport::DataFolderBuilder folder(m_dir / "data");
    // Periodic receiving every 5 minutes means the window runs a receive timer, which the last
    // check relies on.
    folder.settings.optionsWord = common::kDefaultOptionsWord | common::kOptionReceivePeriodically;
    folder.settings.checkIntervalMinutes = 5;
    folder.WriteSettings();
    auto main = start();
    WriteFile(box / "d00_00000000.eml", "From: d@example.jp\r\nSubject: third\r\n\r\nbody\r\n");
    main->OnCommand(store::kCmdRebuildAllLists);
    // Allows up to 180000 ms for the background rebuild to clear listBusy.
    ASSERT_TRUE(testsupport::WaitFor([&] { return main->run().flags.listBusy == 0; }, 180000));
    // Three rows: the two mails from SetUp plus d00, which only the rebuild picked up.
    EXPECT_EQ(boxPane(*main).rows.Count(), 3);
    EXPECT_FALSE(main->areas().rebuild.lastRebuild().cancelled);
    EXPECT_EQ(main->statusLine(), "メールリストの再構築が終了しました");

    // listBusy set to 1 forces the refusal. The timer is stopped first, so its being active
    // afterwards can only come from RebuildMailLists.
    main->run().flags.listBusy = 1;
    main->StopReceiveTimer();
    EXPECT_FALSE(main->areas().rebuild.RebuildMailLists(0, 0));
    EXPECT_TRUE(main->areas().receiving.receiveTimer().isActive())
        << "the refused rebuild still lets the receiving go on";
    // Clears the flag again so that closing the window is not left with a busy list.
    main->run().flags.listBusy = 0;
}
