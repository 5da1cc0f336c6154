// The other mail program's ".dbx" store on a real X display: the program's window in a process
// of this test, on a private Xvfb. The tree shows the store's folders; a real click on a folder's
// row shows its messages, a click and a shift-click select them, and the import item of the
// list's right-click menu copies the selected rows into the folder chosen in its dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/WindowControllers.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/WindowAreas.h"
#include "mainwnd/PopupCommands.h"
#include "platform/Codepage.h"
#include "settings/widgets/CWinMail.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "store/widgets/FolderTreeController.h"
#include "support/DataFolderBuilder.h"
#include "support/DbxWriter.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;
using testsupport::WriteFile;

// The same path serves as the presence check in SetUp and as the first word of every command that
// Pointer runs.
constexpr const char* kPointer = "/usr/bin/xdotool";
constexpr int kOtherList = store::kOtherProgramsListId;

// Each text is built twice: once to fill the store and once to compare the imported files byte for
// byte. Only the subject differs ("memo 0", "memo 1", …), so texts sorted as strings fall in the
// order of n.
std::string MailText(int n) {
    return "From: taro@example.jp\r\nTo: hanako@example.jp\r\nSubject: memo " + std::to_string(n) +
           "\r\n\r\nbody\r\n";
}

// Every test shares one Xvfb display and the one Qt application, and builds its own main window,
// data folder and recorded prompts.
class OtherProgramXvfbTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {testsupport::XvfbDisplay::kProgram, kPointer}) {
            // A missing tool skips the test on a developer's machine, but fails it when the run is
            // made by CI.
            if (!fs::exists(tool)) {
                ASSERT_FALSE(testsupport::RunByCi()) << "missing " << tool;
                GTEST_SKIP() << "missing " << tool;
            }
        }
        // DISPLAY and QT_QPA_PLATFORM must be set before EnsureQtApp, because a Qt application
        // reads its platform and display only when it is created.
        ASSERT_TRUE(testsupport::ApplicationDisplay().ok()) << testsupport::ApplicationDisplay().Log();
        ::setenv("DISPLAY", testsupport::ApplicationDisplay().display().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // As for every test of this program: a tray icon goes to the X tray, not to a notifier.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        testsupport::EnsureQtApp();
    }

    // The window goes first, while the display and the Qt application still stand.
    void TearDown() override { main.reset(); }

    // Runs xdotool's commands on the display.
    void Pointer(std::vector<std::string> commands) {
        // All the commands go to one xdotool run, so a move, a click and a key change happen in
        // order without a gap between runs.
        commands.insert(commands.begin(), kPointer);
        const testsupport::ProcessRun run = testsupport::RunProcess(
            commands, {.env = {{"DISPLAY", testsupport::ApplicationDisplay().display()}}});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    // The screen point of a cell of a view.
    static QPoint At(QAbstractItemView& view, int row) {
        // visualRect is in viewport coordinates; xdotool moves in screen coordinates, so the
        // centre of column 0's cell is mapped to the screen.
        return view.viewport()->mapToGlobal(view.visualRect(view.model()->index(row, 0)).center());
    }

    static std::vector<std::string> Move(QPoint at) {
        // "--sync" makes xdotool wait until the pointer has arrived before its next command, so a
        // following click lands on this point.
        return {"mousemove", "--sync", std::to_string(at.x()), std::to_string(at.y())};
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

TEST_F(OtherProgramXvfbTest, TheTreeShowsTheStoreAndTheListMenuImportsTheSelectedRows) {
    const fs::path store = dir / "store";
    // There are four messages, but only rows 0 to 2 are selected later: the fourth row checks that
    // the import takes the selection and not the whole folder.
    std::vector<testsupport::DbxTestMessage> messages(4);
    for (int n = 0; n < 4; ++n)
        messages[static_cast<std::size_t>(n)].text = MailText(n);
    // "取引先" names id 1 as its parent, so it must show one level below "受信トレイ".
    WriteFile(store / "Folders.dbx",
              testsupport::MakeFoldersDbx({
                  {.id = 1, .name = platform::Utf8ToCp932("受信トレイ"), .dbxFile = "Inbox.dbx", .order = 1},
                  {.id = 2, .parentId = 1, .name = platform::Utf8ToCp932("取引先"), .dbxFile = "Sub.dbx"},
              }));
    WriteFile(store / "Inbox.dbx", testsupport::MakeMessageDbx(messages));
    WriteFile(store / "Sub.dbx", testsupport::MakeMessageDbx({}));
    testsupport::DataFolderBuilder folder(dir / "data");
    folder.settings.runCount = 1;
    folder.settings.otherMailStoreDir = store.string();
    folder.Account(0, "home");
    folder.WriteSettings();
    // The target folder must exist as a user folder for the import dialog to offer "Archive".
    fs::create_directories(dir / "data/Mail/Recv/Archive");

    frame::StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = dir / "data";
    options.controllers = app::WindowControllers();
    main = frame::MakeMainWindow(options);
    ASSERT_TRUE(testsupport::StartRun(*main));
    main->widget().resize(1000, 700);
    main->widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main->widget()));

    // The store's node and, expanded, its folders with their levels.
    store::FolderTreeController& tree = main->areas().tree;
    store::CTreeListCtrl& control = *tree.control();
    // FindTreeRow gives a negative row when the node is absent, hence the ASSERT_GE before any row
    // arithmetic.
    const int node = store::FindTreeRow(control.tree(), store::kTreeOtherProgramsId);
    ASSERT_GE(node, 0);
    EXPECT_EQ(control.tree().GetRowText(node, 0), "Outlook Express");
    // Expanding puts the store's folders in the rows right after the node: node + 1 is the inbox
    // and node + 2 is its child.
    control.tree().ExpandItem(control.tree().ItemOfRow(node), true);
    ASSERT_EQ(control.tree().GetRowText(node + 1, 0), "受信トレイ");
    EXPECT_EQ(control.tree().GetRowText(node + 2, 0), "取引先");
    EXPECT_EQ(control.tree().GetRowLevel(node + 2), control.tree().GetRowLevel(node + 1) + 1);
    // The pointer clicks at the row's screen point, so the row is scrolled in and the test waits
    // until its centre is inside the viewport.
    control.scrollTo(control.model()->index(node + 1, 0));
    ASSERT_TRUE(WaitFor([&] {
        return control.viewport()->rect().contains(
            control.visualRect(control.model()->index(node + 1, 0)).center());
    }));

    std::vector<std::string> click = Move(At(control, node + 1));
    click.insert(click.end(), {"click", "1"});
    Pointer(click);
    store::ListPane& other = *main->run().lists.FindList(kOtherList);
    // A click on the inbox row fills the other-programs list with the four messages in Inbox.dbx.
    ASSERT_TRUE(WaitFor([&] { return other.rows.Count() == 4; })) << other.rows.Count();
    EXPECT_EQ(main->run().view.viewKind, store::kViewOtherPrograms);

    store::CColorList& list = *main->ListControl(kOtherList);
    ASSERT_TRUE(
        WaitFor([&] { return list.isVisible() && list.visualRect(list.model()->index(2, 0)).isValid(); }));
    // A click on row 0, then a shift-click on row 2 with shift held between keydown and keyup,
    // selects the range 0, 1, 2.
    std::vector<std::string> select = Move(At(list, 0));
    select.insert(select.end(), {"click", "1", "keydown", "shift"});
    for (const std::string& part : Move(At(list, 2)))
        select.push_back(part);
    select.insert(select.end(), {"click", "1", "keyup", "shift"});
    Pointer(select);
    ASSERT_TRUE(WaitFor([&] { return main->SelectedRows(kOtherList) == std::vector<int>{0, 1, 2}; }));

    // The folder dialog is answered in-process: it picks "Archive" by its text in the combo and
    // accepts.
    prompts.answerDialog = [](QDialog& dialog) {
        auto& chooser = dynamic_cast<settings::CWinMail&>(dialog);
        chooser.folderCombo()->setCurrentIndex(chooser.folderCombo()->findText(QStringLiteral("Archive")));
        dialog.accept();
        return dialog.result();
    };
    // A right click on a selected row opens the list's menu; its import item is clicked as soon as
    // the menu shows (the menu runs until then, so a timer looks for it).
    QTimer chooser;
    // The menu's loop blocks until an item is taken. The timer polls the top-level widgets every
    // 50 ms, and chosen keeps it to a single click even if the menu stays visible a moment.
    bool chosen = false;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (chosen || !menu || !menu->isVisible())
                continue;
            for (QAction* action : menu->actions())
                if (action->data().toInt() == mainwnd::popupcmd::kImportOtherItem) {
                    chosen = true;
                    std::vector<std::string> pick =
                        Move(menu->mapToGlobal(menu->actionGeometry(action).center()));
                    pick.insert(pick.end(), {"click", "1"});
                    Pointer(pick);
                }
        }
    });
    chooser.start(50);
    std::vector<std::string> menuClick = Move(At(list, 1));
    menuClick.insert(menuClick.end(), {"click", "3"});
    Pointer(menuClick);
    // The count in the message must be 3, the selected rows only.
    ASSERT_TRUE(WaitFor([&] { return prompts.LastMessage() == "3 件インポートしました。"; }))
        << prompts.LastMessage();
    std::vector<std::string> texts;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "data/Mail/Recv/Archive"))
        if (entry.path().extension() == ".eml")
            texts.push_back(testsupport::ReadFile(entry.path()));
    // Directory order is not fixed, so the file texts are sorted before the comparison with
    // MailText(0..2).
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{MailText(0), MailText(1), MailText(2)}));
}

} // namespace
