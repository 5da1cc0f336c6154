// The commands that put the program on the desktop and its own dialogs, on a whole window with
// recording prompts and compose services: a launcher is replaced only after OK, a missing
// desktop folder is named, the farewell lists and removes what lies outside the folder, and both
// mails to the maker ask an open compose window first.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>

#include "app/WindowControllers.h"
#include "common/OptionBits.h"
#include "frame/CommandTable.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/ButtonEnabling.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CBye.h"
#include "mainwnd/widgets/ShellCommandsController.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::LauncherPlace;

// Builds a whole window over a data folder whose account 0 has a sender name and address, with
// recording prompts and a recording compose service. The shell controller is registered in this
// struct's own CommandTable, so Dispatch calls go straight to it. Members are destroyed in reverse
// order, so controller goes before main, and commands goes before controller.
struct ShellWindow {
    // An empty supportAddress is how the no-address case disables every maker mail.
    explicit ShellWindow(std::string supportAddress = "support@example.org") {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(dir / "data");
        common::CMailAccount& account = folder.Account(0, "home");
        account.senderName = "太郎";
        account.senderAddress = "taro@example.jp";
        folder.WriteSettings();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.services.compose = &recording;
        main = frame::MakeMainWindow(options);
        EXPECT_TRUE(testsupport::StartRun(*main));
        // All shell places point inside the temporary folder, so launchers and handler entries
        // never touch the real home.
        places.program = dir / "drive/velm/velmarquist";
        places.driveRoot = dir / "drive";
        // The second entry is where the farewell case later finds its applications folder.
        places.folders = {dir / "home", dir / "home/data", dir / "home/config"};
        fs::create_directories(places.program.parent_path());
        // The program file must exist before any launcher is made for it.
        testsupport::WriteFile(places.program, "#!/bin/sh\n");
        controller = std::make_unique<mainwnd::ShellCommandsController>(
            main->run(), *main, places,
            mainwnd::MakerLinks{std::move(supportAddress), "https://example.org/velm", ""});
        controller->RegisterCommands(commands);
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices recording;
    std::unique_ptr<frame::MainWindow> main;
    platform::ShellPlaces places;
    std::unique_ptr<mainwnd::ShellCommandsController> controller;
    frame::CommandTable commands;
};

TEST(ShellCommandsTest, ALauncherIsReplacedOnlyAfterOkAndAMissingDesktopIsNamed) {
    ShellWindow window;
    // Nothing has created home/Desktop yet.
    const fs::path desktop = window.dir / "home/Desktop";
    window.prompts.answers = {true};
    // With the desktop folder missing, the message names its path and no folder is created.
    window.commands.Dispatch(mainwnd::kCmdLauncherDesktop);
    EXPECT_NE(window.prompts.LastMessage().find(desktop.string()), std::string::npos)
        << window.prompts.LastMessage();
    EXPECT_FALSE(fs::exists(desktop));

    fs::create_directories(desktop);
    const fs::path launcher = platform::LauncherPath(LauncherPlace::kDesktop, window.places);
    // A launcher the user already had, used to show that Cancel leaves it alone.
    testsupport::WriteFile(launcher, "the user's own launcher\n");
    window.prompts.answers = {false};
    window.commands.Dispatch(mainwnd::kCmdLauncherDesktop);
    EXPECT_EQ(window.prompts.LastQuestion(), "このﾌﾟﾛｸﾞﾗﾑのｼｮｰﾄｶｯﾄをﾃﾞｽｸﾄｯﾌﾟに作成します");
    EXPECT_EQ(testsupport::ReadFile(launcher), "the user's own launcher\n") << "Cancel keeps it";

    window.prompts.answers = {true};
    window.commands.Dispatch(mainwnd::kCmdLauncherDesktop);
    // The message gives the launcher path after a CRLF.
    EXPECT_EQ(window.prompts.LastMessage(), "ｼｮｰﾄｶｯﾄを作成しました。\r\n" + launcher.string());
    EXPECT_EQ(testsupport::ReadFile(launcher),
              platform::LauncherText(LauncherPlace::kDesktop, window.places).value_or(""));
}

TEST(ShellCommandsTest, TheFarewellListsWhatLiesOutsideAndRemovesItAfterOk) {
    ShellWindow window;
    // Both the applications launcher and the mailto handler entry are written first, so the
    // farewell has files outside the folder to list.
    ASSERT_TRUE(platform::WriteLauncher(LauncherPlace::kApplications, window.places).ok);
    ASSERT_TRUE(platform::RegisterMailtoHandler(window.places).ok);
    QString shownText;
    // The dialog is shown so its child widgets can be found. The remove button is clicked, must
    // disable itself, and the text must change to the note. The dialog then returns Rejected.
    window.prompts.answerDialog = [&](QDialog& dialog) {
        dialog.show();
        auto* bye = qobject_cast<mainwnd::CBye*>(&dialog);
        EXPECT_NE(bye, nullptr);
        auto* text = dialog.findChild<QPlainTextEdit*>("farewellText");
        shownText = text->toPlainText();
        auto* remove = dialog.findChild<QPushButton*>("removeOutside");
        EXPECT_TRUE(remove->isEnabled());
        remove->click();
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_NE(text->toPlainText().indexOf(QStringLiteral("何も書いていません")), -1);
        return static_cast<int>(QDialog::Rejected);
    };
    window.prompts.answers = {true};
    window.commands.Dispatch(mainwnd::kCmdUninstallNotes);
    // Only the file path of each OutsideFile is checked. Each one must be listed in the farewell
    // text and be gone from disk.
    for (const platform::OutsideFile& file : std::vector<platform::OutsideFile>{
             {"", window.dir / "home/data/applications/velmarquist.desktop"},
             {"", window.dir / "home/data/applications/velmarquist-mailto.desktop"}}) {
        EXPECT_NE(shownText.indexOf(QString::fromStdString(file.file.string())), -1) << file.file;
        EXPECT_FALSE(fs::exists(file.file)) << file.file;
    }
    EXPECT_EQ(window.prompts.LastMessage(), "削除しました。");
    // Rejecting the farewell prepares no opinion mail.
    EXPECT_TRUE(window.recording.opened.empty()) << "closing the farewell prepares no mail";
}

TEST(ShellCommandsTest, BothMakerMailsAskTheOpenComposeWindowFirst) {
    struct Row {
        int command;
        const char* subjectStart;
        bool restricted; // the opinion mail's window only
    };
    // The farewell is answered with Accepted, which prepares the opinion mail. The bug report mail
    // opens directly.
    for (const Row& row :
         {Row{mainwnd::kCmdBugReportMail, "Velmarquist バグ報告、要望事項  バージョン 1.30E   OS(", false},
          Row{mainwnd::kCmdUninstallNotes, "Velmarquistへの意見　(バージョン 1.30E   OS(", true}}) {
        // Each row gets a fresh window, so the first row's mail does not count toward the second
        // row.
        ShellWindow window;
        window.prompts.answerDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
        // The recording service keeps its open compose window, so the first dispatch must prepare
        // nothing.
        window.recording.keepOpen = true;
        window.commands.Dispatch(row.command);
        EXPECT_TRUE(window.recording.opened.empty()) << row.command << ": the user keeps the open window";

        window.recording.keepOpen = false;
        window.commands.Dispatch(row.command);
        ASSERT_EQ(window.recording.opened.size(), 1u) << row.command;
        const common::SendItemRecord& mail = window.recording.opened.front();
        EXPECT_EQ(mail.to, "support@example.org");
        EXPECT_TRUE(mail.subject.starts_with(row.subjectStart)) << mail.subject;
        // The sender comes from account 0's address.
        EXPECT_NE(mail.from.find("taro@example.jp"), std::string::npos) << mail.from;
        EXPECT_EQ(mail.restrictedWindow, row.restricted) << row.command;
    }
}

TEST(ShellCommandsTest, TheAboutBoxLinksTheMakersPageAndAddress) {
    ShellWindow window;
    QStringList links;
    window.prompts.answerDialog = [&](QDialog& dialog) {
        dialog.show();
        // A missing label adds an empty string, so there are always three entries and each one
        // keeps its position.
        for (const char* name : {"homePageLink", "mailLink", "missingLinksNote"}) {
            auto* link = dialog.findChild<QLabel*>(name);
            links << (link ? link->text() : QString());
        }
        return static_cast<int>(QDialog::Accepted);
    };
    window.commands.Dispatch(mainwnd::kCmdAbout);
    ASSERT_EQ(links.size(), 3);
    // The empty help link produces this note.
    EXPECT_EQ(links[2].toStdString(), "このビルドにはオンラインヘルプがありません。");
    EXPECT_TRUE(links[0].contains(QStringLiteral("href=\"https://example.org/velm\"")))
        << links[0].toStdString();
    EXPECT_TRUE(links[1].contains(QStringLiteral("href=\"mailto:support@example.org\"")))
        << links[1].toStdString();
}

TEST(ShellCommandsTest, WithoutTheMakersAddressNoMailIsOffered) {
    ShellWindow window("");
    // Without an address, the bug report command is disabled under a default button state.
    EXPECT_TRUE(window.commands.IsDisabled(mainwnd::kCmdBugReportMail, frame::ButtonState{}));
    bool opinionEnabled = true;
    window.prompts.answerDialog = [&](QDialog& dialog) {
        dialog.show();
        // The farewell's opinion button is disabled as well, so no mail can be started from it.
        opinionEnabled = dialog.findChild<QPushButton*>("opinionButton")->isEnabled();
        return static_cast<int>(QDialog::Accepted);
    };
    window.commands.Dispatch(mainwnd::kCmdUninstallNotes);
    EXPECT_FALSE(opinionEnabled);
    EXPECT_TRUE(window.recording.opened.empty());

    // The About box shows no maker links then, and says so.
    window.prompts.answerDialog = [](QDialog& dialog) {
        dialog.show();
        // Without an address, the mail link label is not created at all.
        EXPECT_EQ(dialog.findChild<QWidget*>("mailLink"), nullptr);
        auto* note = dialog.findChild<QLabel*>("missingLinksNote");
        EXPECT_EQ(note ? note->text().toStdString() : std::string(),
                  "このビルドには作者のメールアドレス、オンラインヘルプがありません。");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velmarquist のバージョン情報"));
        return static_cast<int>(QDialog::Accepted);
    };
    window.commands.Dispatch(mainwnd::kCmdAbout);
    // The last dialog the prompts recorded was the About dialog class.
    EXPECT_EQ(window.prompts.dialogs.back(), "mainwnd::CAboutDlg");
}

// HOME and the XDG folders of this process moved into a test's folder, as they were afterwards.
class SessionFolders {
public:
    // Existing values of the five variables are saved first. HOME and the XDG data and config
    // homes are then pointed under home, and the system folder variables are set to whatever
    // PrivateXdgSystemFolders returns.
    explicit SessionFolders(const fs::path& home) {
        for (const char* name : kNames) {
            if (const char* value = std::getenv(name))
                m_saved.emplace_back(name, value);
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        for (const auto& [name, value] : testsupport::PrivateXdgSystemFolders(home))
            ::setenv(name.c_str(), value.c_str(), 1);
    }
    // All five variables are unset, and then only the ones that had a value are put back, so a
    // variable that was unset before stays unset.
    ~SessionFolders() {
        for (const char* name : kNames)
            ::unsetenv(name);
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    // Only these names are saved and restored.
    static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS",
                                             "XDG_CONFIG_DIRS"};
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST(ShellCommandsTest, EveryStartRegistersTheHandlerWhenTheOptionIsOn) {
    // Runs once with the mailto option off and once with it on, each time with a fresh folder and
    // environment.
    for (const bool on : {false, true}) {
        testsupport::EnsureQtApp();
        testsupport::TempDir dir;
        // Declared after dir, so the environment is restored before the temporary folder is
        // removed.
        SessionFolders session(dir / "home");
        testsupport::DataFolderBuilder folder(dir / "data");
        folder.Account(0, "home");
        if (on)
            folder.settings.optionsWord |= common::kOptionMailtoLinks;
        folder.WriteSettings();
        testsupport::RecordingPrompts prompts;
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        // The full set of window controllers is installed, so starting runs the handler
        // registration.
        options.controllers = app::WindowControllers();
        std::unique_ptr<frame::MainWindow> main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        // The entry lands under home/data, because that folder is XDG_DATA_HOME here.
        const fs::path entry = dir / "home/data/applications/velmarquist-mailto.desktop";
        EXPECT_EQ(fs::exists(entry), on);
        // With the option on, mimeapps.list under the XDG config home names the entry. With it
        // off, the name is absent.
        EXPECT_EQ(
            testsupport::ReadFile(dir / "home/config/mimeapps.list").find("velmarquist-mailto.desktop") !=
                std::string::npos,
            on);
    }
}

} // namespace
