// The bring-back command of the main window, run as its menu runs it: the dialog's checks, the
// question, the copy on its job, the rows of what came home and what the user is told.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

#include "app/WindowControllers.h"
#include "frame/RunContext.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MenuBarTable.h"
#include "settings/BringBackMailEnvironment.h"
#include "settings/TakeOutMailEnvironment.h"
#include "store/ListFilter.h"
#include "store/ListFilterApply.h"
#include "support/AccessibilityCheck.h"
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

constexpr const char* kMailA = "Subject: a\r\n\r\nbody\r\n";
constexpr const char* kMailB = "Subject: b\r\n\r\nbody\r\n";

class BringBackWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.settings.runCount = 1;
        folder.Account(0, "home");
        folder.WriteSettings();
        WriteFile(dir / "data/Mail/Recv/home/mail0001aa_00000000.eml", kMailA);
        WriteFile(product / "Mail/Recv/home/mail0001aa_00000000.eml", kMailA);
        WriteFile(product / "Mail/Recv/home/mail0002aa_00000000.eml", kMailB);
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.controllers = app::WindowControllers();
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
    }
    void TearDown() override { main.reset(); }

    int HomeRows() { return main->run().lists.folders().FindReceiveFolderByAccount(0)->rows.Count(); }

    testsupport::TempDir dir;
    fs::path product = dir / "stick" / settings::kProductFolderName;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

} // namespace

// The dialog keeps an empty or missing folder and, with nothing chosen, stays open when the user
// does not want to end; then the mail the copy has and home lacks comes with its row.
TEST_F(BringBackWindowTest, BringsNewMailWithItsRow) {
    const std::string chosen = (dir / "stick").string();
    prompts.answerDialog = [&](QDialog& dialog) {
        dialog.show();
        auto* edit = dialog.findChild<QLineEdit*>();
        for (const std::string& text : {std::string(), (dir / "nowhere").string()}) {
            edit->setText(QString::fromStdString(text));
            dialog.accept();
        }
        edit->setText(QString::fromStdString(chosen));
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            box->setChecked(false);
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible()) << "Cancel to the question keeps the dialog for a choice";
        dialog.findChildren<QCheckBox*>().front()->setChecked(true); // the received mails
        dialog.accept();
        return dialog.result();
    };
    prompts.answers = {false, true};
    main->OnCommand(mainwnd::kCmdBringBack);
    ASSERT_TRUE(WaitFor([&] { return prompts.messages.size() == 3; }));
    EXPECT_EQ(prompts.messages[0].text, "持ち帰るフォルダを指定してください");
    EXPECT_EQ(prompts.messages[1].text, "持ち帰るフォルダの指定が正しくありません");
    ASSERT_EQ(prompts.questions.size(), 2u);
    EXPECT_EQ(prompts.questions[0], "持ち帰るアイテムが選択されていませんが、このまま終了しますか?");
    EXPECT_EQ(prompts.questions[1], chosen + "\nからの持ち帰りを行いますか？");
    EXPECT_EQ(prompts.messages[2].text, "正常終了しました。\n受信メール　　　　1件\n持ち帰りました。");
    EXPECT_EQ(ReadFile(dir / "data/Mail/Recv/home/mail0002aa_00000000.eml"), kMailB);
    EXPECT_EQ(HomeRows(), 2);
    EXPECT_EQ(main->run().settings.bringBackFolder, chosen);
    EXPECT_EQ(main->run().settings.bringBackFlags, static_cast<uint32_t>(settings::kBringBackMail));
    EXPECT_EQ(main->run().flags.takeOutBusy, 0);
}

// The dialog names every control and starts from the last run's parts and folder; the data folder
// as the source is refused before anything is asked or copied.
TEST_F(BringBackWindowTest, DataFolderAsSourceIsRefused) {
    const std::string data = (dir / "data").string();
    main->run().settings.bringBackFolder = "/media/stick";
    prompts.answerDialog = [&](QDialog& dialog) {
        dialog.show();
        EXPECT_TRUE(testsupport::AccessibilityFindings(&dialog).isEmpty())
            << testsupport::AccessibilityFindings(&dialog).join("\n").toStdString();
        auto* edit = dialog.findChild<QLineEdit*>();
        EXPECT_EQ(edit->text(), QStringLiteral("/media/stick"));
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            EXPECT_TRUE(box->isChecked()) << box->text().toStdString();
        edit->setText(QString::fromStdString(data));
        dialog.accept();
        return dialog.result();
    };
    main->run().settings.bringBackFlags = settings::kBringBackEveryPart;
    main->OnCommand(mainwnd::kCmdBringBack);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.LastMessage(), data + "\nからの持ち帰るフォルダが不正です");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_EQ(HomeRows(), 1);
}

// A filtered folder shows only part of its rows: its filter is taken off first, so a mail it hid
// is known as home and not brought a second time under another name.
TEST_F(BringBackWindowTest, FilteredFolderHidesNoMail) {
    WriteFile(dir / "data/Mail/Recv/home/mail0003aa_10000000.eml", kMailB);
    WriteFile(product / "Mail/Recv/home/mail0003bb_00000000.eml", kMailB);
    main.reset();
    SetUp();
    store::ListPane* pane = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_TRUE(store::ApplyFilterToList(main->run().lists, pane->listId, store::kFilterUnread,
                                         store::LocalTimeNow(), main->run().secrets)
                    .applied);
    ASSERT_EQ(HomeRows(), 1) << "the read mail is hidden";
    prompts.answerDialog = [&](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QString::fromStdString(product.string()));
        dialog.accept();
        return dialog.result();
    };
    main->run().settings.bringBackFlags = settings::kBringBackMail;
    main->OnCommand(mainwnd::kCmdBringBack);
    ASSERT_TRUE(WaitFor([&] { return !prompts.messages.empty(); }));
    EXPECT_EQ(prompts.LastMessage(), "正常終了しました。\n受信メール　　　　1件\n持ち帰りました。");
    EXPECT_FALSE(fs::exists(dir / "data/Mail/Recv/home/mail0003bb_00000000.eml"));
    EXPECT_EQ(pane->settings.viewMode, store::kFilterNone);
    EXPECT_EQ(HomeRows(), 3);
}
