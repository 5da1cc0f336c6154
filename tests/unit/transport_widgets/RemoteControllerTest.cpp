// The remote-switching keywords of a folder: the dialog and its way through "custom.txt".

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "frame/widgets/MainWindow.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "store/FolderSettings.h"
#include "store/ListIds.h"
#include "support/JobRun.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/CRemoteControl.h"
#include "transport/widgets/TransportControllers.h"

using namespace mainwnd;
using namespace frame;
using transport::CRemoteControl;
namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// Finds a child by object name and type, giving null when none matches.
template <typename T> T* Child(QWidget* dialog, const char* name) {
    return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Runs `answer` on the first modal dialog that shows while `run` runs; false when none showed.
bool AnswerModal(const std::function<void(QWidget*)>& answer, const std::function<void()>& run) {
    // The end of an earlier window's run asked the application to quit, which would end the
    // dialog's loop at once; an application loop of its own clears that request.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    // shown lets only the first modal dialog be answered; later ticks see it set and do nothing.
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !shown) {
            shown = true;
            answer(modal);
        }
    });
    // Fires every 5 ms from inside the dialog's own loop while run() blocks; the timer stops when
    // it goes out of scope on return.
    poll.start(5);
    // A call that shows nothing returns at once; one whose dialog is never answered would hang,
    // so the answer closes every dialog it is given.
    run();
    return shown;
}

// The dialog takes the start keyword, the stop keyword and the toggle, plus an address shown in
// the hint. Accepting with equal keywords keeps it open with its values unchanged, while distinct
// keywords accept and are returned by values().
TEST(CRemoteControl, ShowsTheValuesRefusesEqualKeywordsAndTakesTheRest) {
    testsupport::EnsureQtApp();
    CRemoteControl dialog({QStringLiteral("開始"), QStringLiteral("停止"), true},
                          QStringLiteral("me@example.org"));
    auto* start = Child<QLineEdit>(&dialog, "startKeyword");
    auto* stop = Child<QLineEdit>(&dialog, "stopKeyword");
    auto* toggle = Child<QCheckBox>(&dialog, "toggleSwitch");
    ASSERT_TRUE(start && stop && toggle);
    EXPECT_EQ(start->text(), QStringLiteral("開始"));
    EXPECT_EQ(stop->text(), QStringLiteral("停止"));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(Child<QLabel>(&dialog, "hint")->text().startsWith(QStringLiteral("me@example.org 宛てに\n")));
    // Every child widget must carry an accessible name; on failure the message gives the widget's
    // object name.
    for (QWidget* control : dialog.findChildren<QWidget*>())
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
    EXPECT_EQ(start->accessibleName(), QStringLiteral("自動回送を開始するためのキーワード"));

    dialog.show();
    stop->setText(QStringLiteral("開始"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "equal keywords keep the dialog open";
    EXPECT_EQ(dialog.values().stopKeyword, QStringLiteral("停止"));

    stop->setText(QStringLiteral("止めて"));
    toggle->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.values().startKeyword, QStringLiteral("開始"));
    EXPECT_EQ(dialog.values().stopKeyword, QStringLiteral("止めて"));
    EXPECT_FALSE(dialog.values().toggle);
}

class RemoteControllerTest : public ::testing::Test {
protected:
    // Saves settings for Recv/Box before the window starts, with a forward address, options 0x41
    // and a start keyword, so the dialog has values to show and the tests can check that untouched
    // fields survive.
    void SetUp() override {
        testsupport::EnsureQtApp();
        m_folder = m_dir.path() / "data/Mail/Recv/Box";
        fs::create_directories(m_folder);
        store::FolderSettings settings;
        settings.forwarding.forwardTo = "boss@example.com";
        settings.forwarding.options = 0x41;
        settings.forwarding.startKeyword = "old start";
        ASSERT_TRUE(store::SaveFolderSettings(m_folder, settings, common::SecretBox(m_dir.path() / "data")));
    }

    // Builds the window with the transport controllers, finds the Box pane by path and makes it
    // the current folder by list id and ordinal before showing the mail-folder view, so
    // kCmdRemoteControl acts on Box.
    void Open() {
        frame::StartOptions options;
        options.dataFolder = m_dir.path() / "data";
        options.controllers = transport::TransportControllers();
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        pane = main->run().lists.folders().FindFolderByPath(m_folder.string());
        ASSERT_NE(pane, nullptr);
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
    }

    // Reads Box's settings back from disk with the same SecretBox, so tests see what was written
    // rather than the pane in memory.
    store::FolderSettings Saved() {
        store::FolderSettings settings;
        store::LoadFolderSettings(m_folder, settings, common::SecretBox(m_dir.path() / "data"));
        return settings;
    }

    TempDir m_dir;
    fs::path m_folder;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* pane = nullptr;
};

// OK writes both keywords and a toggle of 1 while forwardTo and options 0x41 stay as they were; a
// cancelled dialog then leaves both the file and the pane's settings unchanged.
TEST_F(RemoteControllerTest, TheKeywordsGoThroughTheDialogIntoCustomTxt) {
    Open();
    const bool shown = AnswerModal(
        [](QWidget* dialog) {
            EXPECT_EQ(Child<QLineEdit>(dialog, "startKeyword")->text(), QStringLiteral("old start"));
            Child<QLineEdit>(dialog, "startKeyword")->setText(QStringLiteral("転送して"));
            Child<QLineEdit>(dialog, "stopKeyword")->setText(QStringLiteral("止めて"));
            Child<QCheckBox>(dialog, "toggleSwitch")->setChecked(true);
            Child<QPushButton>(dialog, "okButton")->click();
        },
        [&] { main->OnCommand(transport::kCmdRemoteControl); });
    ASSERT_TRUE(shown);
    const store::FolderSettings saved = Saved();
    EXPECT_EQ(saved.forwarding.startKeyword, "転送して");
    EXPECT_EQ(saved.forwarding.stopKeyword, "止めて");
    EXPECT_EQ(saved.forwardToggle, 1);
    EXPECT_EQ(saved.forwarding.forwardTo, "boss@example.com");
    EXPECT_EQ(saved.forwarding.options, 0x41u);

    // Cancel changes nothing.
    ASSERT_TRUE(AnswerModal(
        [](QWidget* dialog) {
            Child<QLineEdit>(dialog, "startKeyword")->setText(QStringLiteral("other"));
            Child<QPushButton>(dialog, "cancelButton")->click();
        },
        [&] { main->OnCommand(transport::kCmdRemoteControl); }));
    EXPECT_EQ(Saved().forwarding.startKeyword, "転送して");
    EXPECT_EQ(pane->settings.forwarding.startKeyword, "転送して");
}

// Clearing forwardTo only in the pane in memory is enough: the command shows no dialog, so
// AnswerModal returns false.
TEST_F(RemoteControllerTest, AFolderThatForwardsNowhereHasNoKeywords) {
    Open();
    pane->settings.forwarding.forwardTo.clear();
    EXPECT_FALSE(AnswerModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); },
                             [&] { main->OnCommand(transport::kCmdRemoteControl); }));
}

// SaveRemoteSwitch runs as a job, and switching off takes the 0x01 bit off options 0x41, leaving
// 0x40 both in the pane and in the file.
TEST_F(RemoteControllerTest, AKeywordSwitchFromTheWorkerReachesTheFolderAndItsFile) {
    Open();
    const fs::path file = m_folder / store::kFolderSettingsFileName;
    bool saved = false;
    EXPECT_TRUE(testsupport::RunAsJob(
        [&] { saved = main->areas().receiving.SaveRemoteSwitch(pane->listId, file, false); }));
    EXPECT_TRUE(saved);
    EXPECT_EQ(pane->settings.forwarding.options, 0x40u);
    EXPECT_EQ(Saved().forwarding.options, 0x40u);
}

} // namespace
