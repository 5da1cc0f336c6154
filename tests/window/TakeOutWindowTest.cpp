// The take-out command of the main window, run as its menu runs it: the dialog's checks, the
// question, the copy on its job and what the user is told.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <QLineEdit>

#include "app/WindowControllers.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MenuBarTable.h"
#include "settings/TakeOutMailEnvironment.h"
#include "settings/widgets/CGo.h"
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

class TakeOutWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.settings.runCount = 1;
        folder.Account(0, "home").popPassword = "pop-secret";
        folder.WriteSettings();
        WriteFile(dir / "data/Mail/Recv/home/a1_00000000.eml", "Subject: a\r\n\r\nbody\r\n");
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
    }
    void TearDown() override { main.reset(); }

    // Answers the dialog with each folder text in turn, as OK pressed; answers how it ended.
    void AnswerDialogWith(std::vector<std::string> texts) {
        prompts.answerDialog = [texts](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>();
            for (const std::string& text : texts) {
                edit->setText(QString::fromStdString(text));
                dialog.accept();
                if (dialog.result() == QDialog::Accepted)
                    return static_cast<int>(QDialog::Accepted);
            }
            return static_cast<int>(QDialog::Rejected);
        };
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

} // namespace

// The dialog keeps a missing folder whose parent is missing too; a folder whose parent is there
// is made, whole, with the product folder, and the copy gets the program, the mails and no password.
TEST_F(TakeOutWindowTest, TakesOutIntoANewFolder) {
    const fs::path chosen = dir / "stick" / "new";
    fs::create_directories(dir / "stick");
    // The program the copy gets: an image file the program runs from, as $APPIMAGE names it.
    WriteFile(dir / "image" / "program.AppImage", "#!/bin/sh\n");
    struct ImageNamed {
        explicit ImageNamed(const fs::path& image) { ::setenv("APPIMAGE", image.c_str(), 1); }
        ~ImageNamed() { ::unsetenv("APPIMAGE"); }
    } image(dir / "image" / "program.AppImage");
    AnswerDialogWith({"", (dir / "nowhere" / "new").string(), chosen.string()});
    main->run().settings.takeOutFlags = settings::kTakeOutMail; // the dialog starts from these
    main->OnCommand(mainwnd::kCmdTakeOut);
    ASSERT_TRUE(WaitFor([&] { return prompts.messages.size() == 3; }));
    EXPECT_EQ(prompts.messages[0].text, "持ち出し先フォルダを指定してください");
    EXPECT_EQ(prompts.messages[1].text, "持ち出し先フォルダの指定が正しくありません");
    EXPECT_EQ(prompts.messages[2].text, settings::kTakeOutDoneMessage);
    const fs::path product = chosen / settings::kProductFolderName;
    // The program goes along, under the name the copy starts by.
    EXPECT_EQ(ReadFile(product / settings::kTakeOutProgramName), "#!/bin/sh\n");
    EXPECT_EQ(prompts.LastQuestion(), product.string() + "\nにメール環境を作成しますか？");
    // The shown mail may have been marked read (and renamed) before the copy: match by content.
    std::vector<std::string> mails;
    for (const auto& entry : fs::directory_iterator(product / "Mail/Recv/home"))
        if (entry.path().extension() == ".eml")
            mails.push_back(ReadFile(entry.path()));
    EXPECT_EQ(mails, std::vector<std::string>{"Subject: a\r\n\r\nbody\r\n"});
    const std::string settings = ReadFile(product / "IniFile.txt");
    EXPECT_NE(settings.find("GoDir="), std::string::npos);
    EXPECT_EQ(settings.find("SvrPopPass"), std::string::npos);
    EXPECT_NE(ReadFile(dir / "data/IniFile.txt").find("SvrPopPass"), std::string::npos);
    EXPECT_EQ(main->run().settings.takeOutFolder, product.string());
    EXPECT_EQ(main->run().settings.takeOutFlags, static_cast<uint32_t>(settings::kTakeOutMail));
    EXPECT_EQ(main->run().flags.takeOutBusy, 0);
}

// The data folder as the target is refused before anything is copied.
TEST_F(TakeOutWindowTest, DataFolderAsTargetIsRefused) {
    AnswerDialogWith({(dir / "data").string()});
    main->OnCommand(mainwnd::kCmdTakeOut);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.LastMessage(), settings::kTakeOutOverlapMessage);
    EXPECT_FALSE(fs::exists(dir / "data" / settings::kProductFolderName));
}
