// Command 1613 on a real window: the folder's conditions through the dialog into its "custom.txt"
// and back at the next start, where they sort a mail; no dialog for a folder without rules of
// its own; nothing written on Cancel.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "frame/widgets/MainWindow.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/SortRules.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/CDistFol2.h"
#include "transport/widgets/SortingController.h"
#include "unit/transport_widgets/KeptController.h"

using namespace frame;
using transport::CDistFol2;
namespace fs = std::filesystem;

namespace {

class SortingControllerTest : public ::testing::Test {
protected:
    testsupport::RecordingPrompts prompts;
    // Filled in through KeptController when start() builds a window, so it is read only after a
    // start; once a second window has started, the calls on it reach that window's sorting
    // controller.
    transport::SortingController* sorting = nullptr;
    void SetUp() override {
        testsupport::EnsureQtApp();
        // The folder must be on disk before a window starts so that the start finds a list named
        // "ML"; one test deletes it later to reach the missing-directory case.
        fs::create_directories(folder());
    }

    fs::path folder() const { return m_dir / "data/Mail/Recv/ML"; }

    // Each call builds a new main window on the same data folder, so a later call reads back what
    // an earlier window wrote; the caller owns the window.
    std::unique_ptr<frame::MainWindow> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.controllers = {testsupport::KeptController(sorting)};
        auto main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    // Scans every one of the kFolderCount slots and skips the unused ones; it returns 0 when no
    // entry has that name, which the tests check with ASSERT_NE(listId, 0).
    static int folderId(frame::MainWindow& main, const std::string& name) {
        for (int i = 0; i < store::kFolderCount; ++i) {
            const store::ListPane& entry = main.run().lists.folders().Entry(i);
            if (entry.inUse && entry.displayName == name)
                return entry.listId;
        }
        return 0;
    }

    // ASSERT_NE in a void helper returns only from the helper, so a missing button is reported
    // under its object name and the test body goes on.
    static void click(CDistFol2& dialog, const char* name) {
        auto* button = dialog.findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }

    testsupport::TempDir m_dir;
};

TEST_F(SortingControllerTest, ConditionsGoThroughTheSettingsFileAndSortAtTheNextStart) {
    {
        // This window lives only inside this block, so it is gone before custom.txt is read and
        // before the second start below.
        auto main = start();
        const int listId = folderId(*main, "ML");
        ASSERT_NE(listId, 0);
        // The command acts on the list named by menuTargetListId, so the ML list is chosen first.
        main->run().view.menuTargetListId = listId;
        int dialogs = 0;
        // The prompts call this instead of running the dialog, and the command reads the returned
        // result; the handler drives the dialog's controls itself.
        prompts.answerDialog = [&](QDialog& dialog_) {
            auto& dialog = static_cast<CDistFol2&>(dialog_);
            ++dialogs;
            // Shown so that the buttons have a real size, which click() uses for the height of its
            // click point.
            dialog.show();
            click(dialog, "kindConditions");
            QTest::keyClicks(dialog.findChild<QLineEdit*>("toEdit"), QStringLiteral("ml@example.jp"));
            click(dialog, "newButton");
            dialog.findChild<QLineEdit*>("conditionText")
                ->insert(QStringLiteral("[定例]")); // typed through an input method
            click(dialog, "ignoreCaseBox");
            click(dialog, "saveButton");
            click(dialog, "markReadBox");
            click(dialog, "okButton");
            return dialog.result();
        };
        // Exactly one dialog must open for a folder that has its own directory.
        main->OnCommand(transport::kCmdFolderSortingRules);
        EXPECT_EQ(dialogs, 1);
    }
    // The file is stored in code page 932, so it is converted to UTF-8 before the Japanese keyword
    // is compared with the literals.
    const std::string file = platform::Cp932ToUtf8(testsupport::ReadFile(folder() / "custom.txt"));
    // Each key is searched together with its CRLF ending, so a key only matches when the whole
    // value is equal, not when the expected value is just the start of a longer one.
    for (const char* line : {"DistKind=2\r\n", "DistFlag=1025\r\n", "DistTom=ml@example.jp\r\n",
                             "DistKeyFlag00=1280\r\n", "DistKey00=[定例]\r\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
    // Only one condition was added, so no second condition index may appear in the file.
    EXPECT_EQ(file.find("DistKey01"), std::string::npos);

    // A new run on the same data folder must load the keyword back from custom.txt.
    auto main = start();
    const store::ListPane* pane = main->FindList(folderId(*main, "ML"));
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->settings.sorting.keywords[0], "[定例]");
    // Neither of this mail's addresses is the one typed into toEdit, so the folder has to be
    // chosen from the subject's keyword.
    common::CMailHeader mail;
    mail.fromAddress = "someone@example.jp";
    mail.toLine = "To: me@example.jp";
    mail.subject = "[定例] minutes";
    // ChooseSortFolder returns an empty optional when no rule matches, which is why has_value is
    // checked before the target is read.
    const std::optional<transport::SortTarget> target =
        sorting->MakeSortRules().ChooseSortFolder(mail, "main");
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->listId, pane->listId);
    EXPECT_EQ(fs::path(target->folderPath), folder());
    // The flag word is masked so that any other bits set in it do not affect this check.
    EXPECT_EQ(target->sortFlagWord & transport::kSortMarkRead, transport::kSortMarkRead);
}

TEST_F(SortingControllerTest, CancelWritesNothing) {
    auto main = start();
    main->run().view.menuTargetListId = folderId(*main, "ML");
    const fs::path file = folder() / "custom.txt";
    // An empty string stands for a missing file, so this comparison holds whether or not the start
    // wrote custom.txt.
    const std::string before = fs::exists(file) ? testsupport::ReadFile(file) : std::string();
    prompts.answerDialog = [&](QDialog& dialog_) {
        auto& dialog = static_cast<CDistFol2&>(dialog_);
        // A setting is changed before Cancel, so the test shows that an edit made inside the
        // dialog is dropped on Cancel.
        click(dialog, "kindConditions");
        dialog.reject();
        return dialog.result();
    };
    main->OnCommand(transport::kCmdFolderSortingRules);
    EXPECT_EQ(fs::exists(file) ? testsupport::ReadFile(file) : std::string(), before);
    // The pane's settings in memory must also stay unsorted, not only the file on disk.
    EXPECT_EQ(main->FindList(main->run().view.menuTargetListId)->settings.sorting.kind, transport::kSortNone);
}

TEST_F(SortingControllerTest, NoDialogForAFolderThatIsGoneOrNoFolder) {
    auto main = start();
    int dialogs = 0;
    // The handler only counts and rejects, so a dialog that opened by mistake would still save
    // nothing.
    prompts.answerDialog = [&](QDialog&) {
        ++dialogs;
        return static_cast<int>(QDialog::Rejected);
    };
    // The trash is both the menu target and the list shown, and it has no sorting rules of its
    // own.
    main->run().view.menuTargetListId = store::kTrashListId;
    main->SwitchToList(store::kViewTrash, true, false);
    main->OnCommand(transport::kCmdFolderSortingRules);
    EXPECT_EQ(dialogs, 0) << "the trash has no sorting rules";

    main->run().view.menuTargetListId = folderId(*main, "ML");
    // The list entry stays in memory while its directory is deleted, so the command itself has to
    // notice that the directory is gone.
    fs::remove_all(folder());
    main->OnCommand(transport::kCmdFolderSortingRules);
    EXPECT_EQ(dialogs, 0) << "the folder's directory is gone";
}

} // namespace
