// The export, import and copy-list commands of the main window, run as its menus run them: the
// rows they add, the files they write and what they tell the user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QItemSelectionModel>

#include <regex>

#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "frame/widgets/CProgressWnd.h"
#include "frame/widgets/MainWindow.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/MailExportController.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

std::string ExportedMail(const std::string& subject) {
    return "From: =?UTF-8?B?w4lsb8Ovc2U=?= <eloise@example.org>\r\nSubject: " + subject +
           "\r\nDate: Mon, 01 Jul 2024 10:00:00 +0900\r\n\r\nbody\r\n";
}

// The mail files of a folder (its list and settings files aside).
// An export or import runs while its progress window shows; the command is refused meanwhile.
bool ProgressWindowShown() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<frame::CProgressWnd*>(window) && window->isVisible())
            return true;
    return false;
}

std::size_t FileCount(const fs::path& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec))
        count += entry.path().extension() == ".eml";
    return count;
}

class MailExportWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.settings.runCount = 1;
        folder.Account(0, "home");
        folder.WriteSettings();
        WriteFile(recv() / "home/a1_00000000.eml", ExportedMail("会議"));
        WriteFile(recv() / "home/a2_00010000.eml", ExportedMail("予定 😀"));
        fs::create_directories(recv() / "Archive");
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        home = main->run().lists.folders().FindReceiveFolderByAccount(0);
        archive = main->run().lists.folders().FindFolderByPath((recv() / "Archive").string());
        ASSERT_TRUE(home && archive);
    }
    void TearDown() override { main.reset(); }

    fs::path recv() const { return dir / "data/Mail/Recv"; }

    void ShowAndSelectAll(const store::ListPane* pane) {
        store::SelectCurrentFolder(main->run().lists, main->run().view, pane->listId);
        main->SwitchToList(store::kViewMailFolder, true, false);
        main->ListControl(pane->listId)->selectAll();
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* home = nullptr;
    store::ListPane* archive = nullptr;
};

} // namespace

// Copied mails paste into another folder as new rows, the last one selected; pasted again into
// the folder they came from, each taken name is told once and nothing is added.
TEST_F(MailExportWindowTest, CopiedMailsPasteOnceIntoEachFolder) {
    ShowAndSelectAll(home);
    main->OnCommand(store::kCmdCopyToCopyList);
    const std::string list = ReadFile(common::GetCopyListPath(dir / "data", 1));
    for (const char* name : {"a1_00000000.eml", "a2_00010000.eml"})
        EXPECT_NE(list.find((recv() / "home" / name).string() + "\r\n"), std::string::npos) << list;

    store::SelectCurrentFolder(main->run().lists, main->run().view, archive->listId);
    main->SwitchToList(store::kViewMailFolder, true, false);
    main->OnCommand(store::kCmdPasteCopyList);
    ASSERT_TRUE(WaitFor([&] { return archive->rows.Count() == 2; }));
    EXPECT_EQ(ReadFile(recv() / "Archive/a2_00010000.eml"), ExportedMail("予定 😀"));
    const std::vector<int> selected = main->SelectedRows(archive->listId);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_TRUE(prompts.messages.empty());

    ShowAndSelectAll(home);
    main->OnCommand(store::kCmdPasteCopyList);
    ASSERT_TRUE(WaitFor([&] { return prompts.messages.size() == 2; }));
    for (const auto& message : prompts.messages)
        EXPECT_EQ(message.text, store::kPasteNameTakenText);
    EXPECT_EQ(home->rows.Count(), 2);
    EXPECT_EQ(FileCount(recv() / "home"), 2u);
}

// Chosen files come into the folder the popup was opened for, their names carrying flag
// characters; a file that cannot come in stops the import after those before it.
TEST_F(MailExportWindowTest, ImportAddsRowsUntilAFileFails) {
    WriteFile(dir / "in/saved by another program.eml", ExportedMail("外から"));
    WriteFile(dir / "in/x9_00000001.eml", ExportedMail("flagged"));
    main->run().view.menuTargetListId = archive->listId;
    prompts.filesToOpen = {(dir / "in/saved by another program.eml").string(),
                           (dir / "in/x9_00000001.eml").string(), (dir / "in/missing.eml").string(),
                           (dir / "in/saved by another program.eml").string()};
    main->OnCommand(store::kCmdImportMailFiles);
    EXPECT_EQ(prompts.LastQuestion(), store::kImportFilesCaption);
    ASSERT_TRUE(WaitFor([&] { return !prompts.messages.empty(); }));
    EXPECT_EQ(prompts.LastMessage(), store::kImportFailedText);
    ASSERT_EQ(archive->rows.Count(), 2);
    std::set<std::string> names;
    for (int row = 0; row < archive->rows.Count(); ++row)
        names.insert(std::string(archive->rows.Cell(row, archive->columns.fileColumn)));
    ASSERT_EQ(FileCount(recv() / "Archive"), 2u) << "nothing after the failed file";
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_match(name, std::regex(".+_[0-9]{8}\\.eml"))) << name;
    EXPECT_TRUE(names.count("x90_00000001.eml"));
}

// The selected rows go out as files named from their subjects; a failed write is told with the
// count written.
TEST_F(MailExportWindowTest, ExportWritesTheSelectionAndTellsFailures) {
    ShowAndSelectAll(home);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    prompts.folder = out.string();
    main->OnCommand(store::kCmdExportSelected);
    EXPECT_EQ(prompts.LastQuestion(), store::kExportFolderCaption);
    ASSERT_TRUE(WaitFor([&] { return FileCount(out) == 2 && !ProgressWindowShown(); }));
    EXPECT_EQ(ReadFile(out / "会議.eml"), ExportedMail("会議"));
    EXPECT_EQ(ReadFile(out / "予定 😀.eml"), ExportedMail("予定 😀"));

    prompts.folder = (dir / "gone").string();
    main->OnCommand(store::kCmdExportSelected);
    ASSERT_TRUE(WaitFor([&] { return !prompts.messages.empty(); }));
    EXPECT_TRUE(prompts.LastMessage().starts_with("0 件")) << prompts.LastMessage();
    EXPECT_EQ(prompts.messages.back().icon, frame::MessageIcon::Warning);
}
