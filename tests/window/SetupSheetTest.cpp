// The settings dialog offscreen, run from the main window over a real data folder: the page each
// settings command opens (and a remembered page out of range), the navigation list and the tabs
// following each other, only the pages that were shown storing (in their fixed order), the
// signatures page writing all three files with a line of any length, the help frame page,
// Cancel putting back every settings file byte for byte, OK applying the changes, and the
// account the first run offers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <memory>

#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "common/PresetAccount.h"
#include "common/Signatures.h"
#include "frame/widgets/CIconListBox.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/Codepage.h"
#include "settings/SettingsCommandIds.h"
#include "settings/widgets/CFormat.h"
#include "settings/widgets/CSetupDlg.h"
#include "settings/widgets/SettingsService.h"
#include "settings/widgets/SetupPage.h"
#include "store/ListIds.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using settings::CSetupDlg;

namespace {

// Returns a file's whole content as a std::string, so settings and signature files can be compared
// byte for byte or converted from CP932 before searching.
std::string ReadBytes(const fs::path& path) {
    return testsupport::ReadFile(path);
}

// Each case gets a fresh temporary folder with a composed data folder, a settings service whose
// answerSetupDialog hook drives the modal dialog, recording prompts and a started main window.
// Members are built in declaration order, so dir exists before fixture builds its data folder
// under it.
class SetupSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qt application must exist before any widget is made.
        testsupport::EnsureQtApp();
        start();
    }

    // A case may end the run.
    void TearDown() override {
        // The window is destroyed before TakeQuitRequest is called, so a case that ended the run
        // is dealt with before the next case starts.
        main.reset();
        testsupport::TakeQuitRequest();
    }

    // Only the setup controller is installed, and every setup dialog is routed through the service
    // hook. main is reset before a new window is made, so at most one window is alive at a time.
    void start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = fixture.data;
        options.services.settings = &service;
        options.controllers = {app::SetupControllerFactory()};
        main.reset();
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // Set after StartRun, so only questions asked later are answered with restartNow; its
        // default of false is read as Cancel by the colour style case.
        prompts.answerQuestion = [this](const std::string&) { return restartNow; };
    }

    // Runs a command; the dialog is answered by `answer` (Cancel when it leaves it open).
    void run(int command, std::function<void(CSetupDlg&)> answer) {
        // The hook runs while the command is still executing. An answer that calls accept() leaves
        // the dialog hidden and Accepted, so it is left alone. An answer that only inspects pages
        // leaves it visible, so it is rejected here and the command can return.
        service.answerSetupDialog = [answer](CSetupDlg& dialog) {
            answer(dialog);
            if (dialog.isVisible() || dialog.result() != QDialog::Accepted)
                dialog.reject();
        };
        // When OnCommand returns, the dialog has closed, so the case can check what closing it
        // changed.
        main->OnCommand(command);
    }

    // Declared before fixture, because fixture's path is built from it.
    testsupport::TempDir dir;
    testsupport::ComposeFixture fixture{dir / "data"};
    settings::SettingsService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    // Returned to the restart question; false stands for Cancel.
    bool restartNow = false;
};

// A page that records when it stores.
class RecordingPage : public settings::SetupPage {
public:
    // stored is held by reference, so the test's vector must outlive the page. refuse makes Store
    // report failure.
    RecordingPage(int index, std::vector<int>& stored, bool refuse, QWidget* parent)
        : SetupPage(parent), m_index(index), m_stored(stored), m_refuse(refuse) {}
    void Load() override {}
    // The index is appended before the result is returned, so a refusing page still shows where in
    // the order it was called.
    bool Store() override {
        m_stored.push_back(m_index);
        return !m_refuse;
    }

private:
    int m_index;
    std::vector<int>& m_stored;
    bool m_refuse;
};

} // namespace

// Table of commands with the page each one should open, also covering a remembered start page that
// is in range or out of range.
TEST_F(SetupSheetTest, EachCommandOpensItsPage) {
    struct Case {
        const char* name;
        int command;
        // -1 is taken as "leave it", which is why the case below the range uses -5.
        int remembered; // set before the command; -1 leaves it
        int page;
    };
    // The cases run in order on one window. The second case opens page 3 only because the tree
    // items case before it closed on page 3, and a cancelled dialog still updates the remembered
    // page.
    const Case cases[] = {
        {"tree items", settings::kCmdCustomizeTreeItems, -1, 3},
        {"settings after Cancel keeps the page", settings::kBtnSettings, -1, 3},
        {"whole screen", settings::kCmdCustomizeScreen, -1, 2},
        {"list items", settings::kCmdCustomizeListItems, -1, 4},
        {"signatures", settings::kCmdMakeSignature, -1, 7},
        {"remembered page", settings::kBtnSettings, 12, 12},
        {"remembered 14 opens the first", settings::kBtnSettings, 14, 0},
        {"remembered -1 opens the first", settings::kBtnSettings, -5, 0},
    };
    for (const Case& c : cases) {
        // Example: a remembered 14 is outside the pages, so the dialog opens page 0, and 0 is what
        // gets remembered.
        if (c.remembered != -1)
            main->run().view.setupStartPage = c.remembered;
        // Both values start at -1, so if the command never opens the dialog, both page checks
        // fail.
        int shown = -1, row = -1;
        run(c.command, [&](CSetupDlg& dialog) {
            shown = dialog.currentPage();
            row = dialog.navigationList()->currentRow();
            // The page that is shown must already have been built.
            EXPECT_NE(dialog.page(shown), nullptr) << c.name;
        });
        EXPECT_EQ(shown, c.page) << c.name;
        EXPECT_EQ(row, c.page) << c.name;
        // After the dialog closes, the page it ended on becomes the next start page.
        EXPECT_EQ(main->run().view.setupStartPage, c.page)
            << c.name << ": the page it closed on is remembered";
    }
}

TEST_F(SetupSheetTest, TheListAndTheTabsFollowEachOtherAndThePageClosedOnIsRemembered) {
    run(settings::kBtnSettings, [](CSetupDlg& dialog) {
        // Moving the page programmatically also moves the tab bar.
        dialog.ShowPage(9);
        EXPECT_EQ(dialog.currentPage(), 9);
        EXPECT_EQ(dialog.tabBar()->currentIndex(), 9);
        // Changing the tab moves the navigation row and the page, so the three always show the
        // same index.
        dialog.tabBar()->setCurrentIndex(11);
        EXPECT_EQ(dialog.navigationList()->currentRow(), 11);
        EXPECT_EQ(dialog.currentPage(), 11);
        EXPECT_EQ(dialog.navigationList()->count(), settings::kSetupPageCount);
        EXPECT_EQ(dialog.navigationList()->item(10)->text().toStdString(), "迷惑メール(必着)");
    });
    // The hook rejected the dialog while it was on page 11, yet 11 is still remembered.
    EXPECT_EQ(main->run().view.setupStartPage, 11);
    EXPECT_NE(main->commands().Find(settings::kBtnSettings), nullptr);
}

// The dialog is built directly with start page 7. Pages 0, 10 and 2 are then shown, in that order.
TEST_F(SetupSheetTest, OnlyShownPagesStoreInTheirFixedOrderEvenWhenOneRefuses) {
    common::AppSettings settings;
    CSetupDlg dialog(settings, fixture.data, 7);
    std::vector<int> stored;
    for (int i = 0; i < settings::kSetupPageCount; ++i) {
        // Each factory records its index in stored. Page 0 is the only page made to refuse.
        dialog.SetPageFactory(
            i, [i, &stored](QWidget* parent) { return new RecordingPage(i, stored, i == 0, parent); });
    }
    // Page 7 was made with its own page before the factories changed: it stays the signatures page.
    EXPECT_NE(dynamic_cast<settings::CFormat*>(dialog.page(7)), nullptr);
    dialog.ShowPage(0);
    dialog.ShowPage(10);
    dialog.ShowPage(2);
    // Page 5 was never shown, so it was never built and has nothing to store.
    EXPECT_EQ(dialog.page(5), nullptr) << "a page is made when it is first shown";
    dialog.accept();
    // The expected order is 10, 2, 0, not the order the pages were shown (0, 10, 2). Page 7 is
    // missing because the signatures page is stored separately.
    EXPECT_EQ(stored, (std::vector<int>{10, 2, 0})) << "the signatures page stored apart";
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "a refusing page does not keep the dialog open";
}

TEST_F(SetupSheetTest, SignaturesAreWrittenOnlyWhenTheirPageWasShown) {
    // All three signature files are removed first, so any file found later was written by the
    // dialog.
    const fs::path root = fixture.mailRoot;
    for (int i = 0; i < 3; ++i)
        fs::remove(root / ("sign" + std::to_string(i) + ".txt"));
    run(settings::kBtnSettings, [](CSetupDlg& dialog) {
        dialog.ShowPage(0);
        dialog.accept();
    });
    EXPECT_FALSE(fs::exists(root / "sign0.txt")) << "the page was never shown";

    // kCmdMakeSignature opens page 7. Accepting then writes every signature file, including the
    // ones whose text did not change.
    run(settings::kCmdMakeSignature, [](CSetupDlg& dialog) { dialog.accept(); });
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(fs::exists(root / ("sign" + std::to_string(i) + ".txt")))
            << i << " written unchanged too";
}

TEST_F(SetupSheetTest, SignaturesRoundTripWithAnEmptyNameAndALongLine) {
    // 1000 + 500 + 9 UTF-8 bytes for the three kanji + 497 = 2006 bytes, which is over the 2000
    // checked below.
    const std::string longLine =
        std::string(1000, 'a') + std::string(500, 'b') + "日本語" + std::string(497, 'c');
    ASSERT_GE(longLine.size(), 2000u);
    run(settings::kCmdMakeSignature, [&](CSetupDlg& dialog) {
        auto* page = dynamic_cast<settings::CFormat*>(dialog.page(7));
        ASSERT_NE(page, nullptr);
        page->nameField(1)->clear();
        // The edit holds LF line breaks. Stored, they become CRLF and a final CRLF is added:
        // "first\nX\n\nlast" becomes "first\r\nX\r\n\r\nlast\r\n".
        page->textField(1)->setPlainText(QString::fromStdString("first\n" + longLine + "\n\nlast"));
        page->textField(2)->clear();
        // The checked quote box is stored as signatureQuotes 1.
        page->quoteBox()->setChecked(true);
        dialog.accept();
    });
    EXPECT_EQ(main->run().settings.signatureQuotes, 1);
    common::CSignatureSet stored;
    common::LoadSaveSignatures(common::SignatureMode::Load, stored, fixture.mailRoot);
    EXPECT_EQ(stored.names[1], "") << "an emptied name is stored empty and shown as its default";
    EXPECT_EQ(stored.texts[1], "first\r\n" + longLine + "\r\n\r\nlast\r\n");
    EXPECT_EQ(stored.texts[2], "");

    // kBtnSettings reopens page 7 because the previous dialog closed on it.
    run(settings::kBtnSettings, [&](CSetupDlg& dialog) {
        auto* page = dynamic_cast<settings::CFormat*>(dialog.page(7));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->nameField(1)->text().toStdString(), "署名２");
        // The stored CRLF form is shown again with LF breaks and without the final line break.
        EXPECT_EQ(page->textField(1)->toPlainText().toStdString(), "first\n" + longLine + "\n\nlast");
        EXPECT_TRUE(page->copyButton(1)->isVisibleTo(page));
        // Signature 1 has text and signature 2 is empty, so only signature 1 shows a copy button.
        EXPECT_FALSE(page->copyButton(2)->isVisibleTo(page)) << "an empty signature has no copy button";
        EXPECT_TRUE(page->quoteBox()->isChecked());
        dialog.accept();
    });
    common::LoadSaveSignatures(common::SignatureMode::Load, stored, fixture.mailRoot);
    // Accepting with the page shown stores the default name the empty field displayed.
    EXPECT_EQ(stored.names[1], "署名２") << "stored under the name it showed";
    EXPECT_EQ(stored.texts[1], "first\r\n" + longLine + "\r\n\r\nlast\r\n");
}

TEST_F(SetupSheetTest, HelpWritesTheFramePageOfTheShownPage) {
    QUrl opened;
    run(settings::kBtnSettings, [&](CSetupDlg& dialog) {
        // Replacing openHelp captures the URL instead of opening a browser.
        dialog.openHelp = [&](const QUrl& url) { opened = url; };
        // Page 10 decides which help page goes into the view frame.
        dialog.ShowPage(10);
        dialog.findChild<QPushButton*>(QStringLiteral("button1053"))->click();
    });
    // The frame page is written under the data folder's work temp path, and the captured URL must
    // point at that local file.
    const fs::path frame = common::GetWorkTempPath(fixture.data, "helpf.htm");
    EXPECT_EQ(opened, QUrl::fromLocalFile(QString::fromStdString(frame.string())));
    // The file is written in CP932, so it is converted to UTF-8 before searching for the title.
    const std::string html = platform::Cp932ToUtf8(ReadBytes(frame));
    EXPECT_NE(html.find("charset=Shift_JIS"), std::string::npos);
    EXPECT_NE(html.find("<title>Velmarquistヘルプ</title>"), std::string::npos);
    EXPECT_NE(html.find("cols=\"198px,50%\""), std::string::npos);
    EXPECT_NE(html.find("help/menu.htm\" name=\"menu\" noresize"), std::string::npos) << html;
    EXPECT_NE(html.find("help/set_spam2.htm\" name=\"view\""), std::string::npos) << html;
}

TEST_F(SetupSheetTest, CancelPutsBackEverySettingsFileByteForByte) {
    // Sealed passwords differ from save to save: without them the files compare as bytes.
    for (common::CMailAccount& account : main->run().settings.accounts) {
        account.popPassword.clear();
        account.smtpPassword.clear();
    }
    ASSERT_TRUE(main->SaveSettings());
    // Takes a snapshot of both settings files and all three signature files, read fresh from disk
    // on each call.
    const auto snapshotFiles = [this] {
        std::vector<std::string> files;
        for (const char* name : {"IniFile.txt", "IniFilev.txt"})
            files.push_back(ReadBytes(fixture.data / name));
        for (int i = 0; i < 3; ++i)
            files.push_back(ReadBytes(fixture.mailRoot / ("sign" + std::to_string(i) + ".txt")));
        return files;
    };
    const std::vector<std::string> before = snapshotFiles();
    const int interval = main->run().settings.checkIntervalMinutes;

    run(settings::kBtnSettings, [this](CSetupDlg& dialog) {
        // Pages 7 and 9 are built by being shown, so a Cancel that only restored pages that were
        // never shown would fail.
        dialog.ShowPage(7);
        dialog.ShowPage(9);
        // What the pages write straight into the settings, changed while the dialog runs.
        common::AppSettings& s = main->run().settings;
        s.checkIntervalMinutes += 7;
        // XOR flips the periodic-receive bit, whatever state it was in.
        s.optionsWord ^= common::kOptionReceivePeriodically;
        s.accounts[0].identName = "renamed";
        // Sets a name on slot 5 of the accounts.
        s.accounts[5].identName = "added";
        s.spamRules.keywords[3] = "changed";
        s.spamExemptions.toText = "me@example.com";
        s.listFont.face = "Other";
        s.mailFont.height = -30;
        s.colorStyle = 4;
        s.backupFolder = "/elsewhere";
        s.signatureQuotes = 1;
        // Flips whether the received list's item 2 is shown, starting from 0 or 1.
        s.displayItems.Entry(common::kReceivedListTable, 2).show ^= 1;
        s.displayItems.Entry(common::kFolderTreeTable, 3).order += 3;
        // The page the dialog closes on is remembered whatever closed it: back to where it opened.
        dialog.ShowPage(0);
        dialog.reject();
    });
    EXPECT_EQ(main->run().settings.checkIntervalMinutes, interval);
    // The fixture's first account was named "home", and Cancel restores that name.
    EXPECT_EQ(main->run().settings.accounts[0].identName, "home");
    // previousName stays empty, so Cancel leaves no folder rename pending.
    EXPECT_EQ(main->run().settings.accounts[0].previousName, "");
    // Saving again and comparing with the earlier snapshot shows that every file is identical to
    // its state before the dialog.
    ASSERT_TRUE(main->SaveSettings());
    EXPECT_EQ(snapshotFiles(), before);
}

TEST_F(SetupSheetTest, OkSavesArmsTheTimerAndMovesARenamedAccountsFolder) {
    // Counts the entries in the account's folder, so the moved folder can be checked for the same
    // count.
    const size_t mails = std::distance(fs::directory_iterator(fixture.homeFolder), fs::directory_iterator());
    // Away from the account page, which would store the account it shows over the rename.
    main->run().view.setupStartPage = 7;
    run(settings::kBtnSettings, [this](CSetupDlg& dialog) {
        common::AppSettings& s = main->run().settings;
        // OR sets the periodic bit whether or not it was already on.
        s.optionsWord |= common::kOptionReceivePeriodically;
        s.checkIntervalMinutes = 9;
        s.accounts[0].identName = "house";
        dialog.accept();
    });
    // The renamed account's list is rebuilt by a job; the rest of OK follows its end.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        // previousName stays set until the rename job finishes, and listBusy must reach 0 before
        // the timer and files are checked.
        return main->run().settings.accounts[0].previousName.empty() && main->run().flags.listBusy == 0;
    }));
    EXPECT_TRUE(main->areas().receiving.receiveTimer().isActive());
    // 9 minutes × 60000 ms = 540000 ms.
    EXPECT_EQ(main->areas().receiving.receiveTimer().interval(), 9 * 60000);
    const std::string ini = platform::Cp932ToUtf8(ReadBytes(fixture.data / "IniFile.txt"));
    EXPECT_NE(ini.find("Interval=9"), std::string::npos);
    EXPECT_NE(ini.find("SrvIdent00=house"), std::string::npos);

    // The receive folder takes the account's new name under Recv in the mail root.
    const fs::path moved = fixture.mailRoot / "Recv" / "house";
    EXPECT_FALSE(fs::exists(fixture.homeFolder));
    ASSERT_TRUE(fs::is_directory(moved));
    // The moved folder holds as many entries as the old one did.
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(moved), fs::directory_iterator())),
              mails);
    // The folder list is filled asynchronously, so this waits until it has rows.
    EXPECT_TRUE(testsupport::WaitFor([&] {
        const store::ListPane* folder = main->run().lists.folders().FindFolderByPath(moved.string());
        return folder && folder->rows.Count() > 0;
    })) << "the renamed account's folder lists its mails";
    EXPECT_EQ(main->run().settings.accounts[0].previousName, "");
}

TEST_F(SetupSheetTest, AChangedColourStyleAsksAndAHiddenTreeItemEndsTheRun) {
    run(settings::kBtnSettings, [this](CSetupDlg& dialog) {
        // Changing the colour style asks the restart question. restartNow is false, so it is
        // answered with Cancel.
        main->run().settings.colorStyle = 3;
        dialog.accept();
    });
    EXPECT_EQ(prompts.LastQuestion(), "再起動が必要です、今終了してもいいですか?");
    // The restart is still recorded as pending, even though the run continues.
    EXPECT_EQ(main->run().flags.restartPending.load(), 1);
    EXPECT_EQ(main->run().settings.optionsWord2 & common::kOption2ReallyEnd, 0u)
        << "answered Cancel: the run goes on";

    // Messages are cleared, so LastMessage can only come from the second dialog.
    prompts.messages.clear();
    run(settings::kBtnSettings, [this](CSetupDlg& dialog) {
        common::CDisplayItem& item = main->run().settings.displayItems.Entry(common::kFolderTreeTable, 3);
        // Inverts the folder tree item's visibility, whatever the fixture set.
        item.show = item.show ? 0 : 1;
        dialog.accept();
    });
    EXPECT_EQ(prompts.LastMessage(), "再起動が必要です、プログラムを終了します。");
    // After this change, the current folder list is set back to the first folder list id.
    EXPECT_EQ(main->run().view.currentFolderListId, store::kFirstFolderListId);
}

// Starts from an empty data folder without the fixture and without prompts, so the first run
// builds its own settings.
TEST(SetupFirstRun, TheFirstRunOffersThePresetAccount) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    frame::StartOptions options;
    options.dataFolder = dir / "data";
    auto main = frame::MakeMainWindow(options);
    testsupport::StartRun(*main);
    const common::CMailAccount& account = main->run().settings.accounts[0];
    // The first account slot holds the preset account, including its port 465, and the second slot
    // is left unused.
    EXPECT_EQ(account.identName, "GMail");
    EXPECT_EQ(account.popServer, common::kPresetPopServer);
    EXPECT_EQ(account.smtpPort, 465);
    EXPECT_FALSE(main->run().settings.accounts[1].IsInUse());
    // The preset account's receive folder is created under Recv during start.
    EXPECT_TRUE(fs::is_directory(common::MailRoot(dir / "data") / "Recv" / "GMail"));
}
