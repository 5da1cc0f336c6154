/*
 * Tests the main window's start and end against a temporary data folder. Covered are the defaults
 * of a first start, the rebuild reasons chosen from missing, foreign or cut-off settings, and the
 * EndConfirm marker's life. Also covered are the sealing of clear passwords, closes during a
 * receive or with web workers running, and the start-up password dialog. Each window is made
 * through MakeMainWindow with recording prompts, services and a profile kept in the temp folder.
 * The login tests run the real CLogin dialog and answer it from a queued call. Because an ended
 * run asks the application to quit, the login fixture drains that request between windows.
 */
#include "mainwnd/widgets/CMain.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <map>
#include <stdexcept>

#include "app/MainWindowMaker.h"
#include "common/SettingsFile.h"
#include "mainwnd/widgets/CLogin.h"
#include "platform/Profile.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

class CMainTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }

    // Builds and starts a window over data(). Reading services stay null unless a test sets
    // m_reading first. m_started keeps what StartRun answered, which is false when the start was
    // refused.
    std::unique_ptr<CMain> start(const std::string& commandLine = "") {
        frame::StartOptions options;
        options.offerPresetAccount = false;
        options.dataFolder = m_dir / "data";
        fs::create_directories(options.dataFolder);
        options.commandLine = commandLine;
        options.services.compose = &m_services;
        options.services.reading = m_reading;
        options.profile = &m_profile;
        // The start-up password dialog runs as it does with a screen; the test's answer comes
        // once it shows.
        m_prompts.answerDialog = [this](QDialog& dialog) {
            // With no answer set, the dialog is rejected without being shown. This is the "nobody
            // to answer" case of the refused starts.
            if (!m_answerLogin)
                return int(QDialog::Rejected);
            auto& login = static_cast<CLogin&>(dialog);
            // The answer is queued, so it runs only once exec has started the dialog's own event
            // loop and the dialog is showing.
            QMetaObject::invokeMethod(
                &login, [this, &login] { m_answerLogin(login); }, Qt::QueuedConnection);
            // exec returns the dialog's result to the start as if a user had answered it.
            return login.exec();
        };
        options.prompts = &m_prompts;
        auto main = app::MakeMainWindow(options);
        m_started = testsupport::StartRun(*main);
        return main;
    }

    fs::path data() const { return m_dir / "data"; }

    TempDir m_dir;
    // The profile file lives in the temp folder, so values the window writes there, such as
    // StartName and Version, are read back per test and vanish with it.
    platform::Profile m_profile{(m_dir / "profile.ini").string()};
    testsupport::RecordingServices m_services;
    testsupport::RecordingPrompts m_prompts;
    std::function<void(CLogin&)> m_answerLogin;  // answers the start-up password dialog
    bool m_started = false;                      // what the start answered
    frame::ReadingServices* m_reading = nullptr; // none unless a test hands the recording one
};

} // namespace

// A CMain built directly, without the maker's storeAreas factory, must throw invalid_argument
// naming storeAreas. A factory that returns a null pointer is refused the same way.
TEST_F(CMainTest, AWindowWithoutItsStoreMakerSaysWhatIsMissing) {
    frame::StartOptions options;
    options.dataFolder = data();
    options.prompts = &m_prompts;
    // Returns the exception text, or "built" if construction succeeded; the find checks then fail
    // because "built" does not contain storeAreas.
    auto failure = [&options]() -> std::string {
        try {
            CMain main(options);
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "built";
    };
    EXPECT_NE(failure().find("storeAreas"), std::string::npos);
    options.storeAreas = [](frame::StoreAreaWiring&) { return frame::StoreAreasPtr(nullptr, nullptr); };
    EXPECT_NE(failure().find("storeAreas"), std::string::npos);
}

// The settings words are compared with fixed defaults. With no settings file,
// requestedRebuildReason is 1 while listRebuildReason stays 0.
TEST_F(CMainTest, AFirstStartTakesTheDefaultsAndAsksForAFullRebuild) {
    auto main = start();
    EXPECT_EQ(main->run().settings.optionsWord, 0x84040200u);
    EXPECT_EQ(main->run().settings.optionsWord2, 1u);
    EXPECT_EQ(main->run().settings.checkIntervalMinutes, 5);
    EXPECT_EQ(main->run().settings.spamRules.flagWord, 0x1002u);
    EXPECT_EQ(main->run().settings.accounts[0].guardWord, common::kAccountGuardWord);
    EXPECT_EQ(main->requestedRebuildReason(), 1) << "no settings file: every list is rebuilt";
    EXPECT_EQ(main->listRebuildReason(), 0);
    EXPECT_FALSE(main->previousRunEndedAbnormally());
    EXPECT_EQ(main->run().flags.startupUnfinished.load(), 0);
    // EndConfirm exists while the run lives and an orderly end removes it, so a marker found at
    // start means the last run did not end.
    EXPECT_TRUE(fs::exists(data() / "EndConfirm"));
    EXPECT_TRUE(fs::is_directory(data() / "Mail/Recv"));
    EXPECT_TRUE(fs::exists(data() / "Doho/Text/同報メールのサンプル.txt"));
    EXPECT_EQ(main->run().settings.lastBroadcastText, "同報メールのサンプル.txt");
    // The title carries the program folder, and the same text is stored in the profile under
    // StartName.
    EXPECT_EQ(main->windowTitle().toStdString(),
              "Velmarquist Version 1.30E [" + main->run().programFolder.string() + "]");
    EXPECT_EQ(m_profile.GetString("Velmarquist", "StartName", ""), main->windowTitle().toStdString());
}

TEST_F(CMainTest, APartialSettingsFileKeepsTheDefaultsOfWhatIsMissing) {
    // Only Interval and BpFlag2 are in the settings file; BpFlag and the read delay must come out
    // as their defaults.
    WriteFile(data() / "IniFile.txt", "Ver=1.30E\r\nInterval=9\r\nBpFlag2=5\r\n");
    WriteFile(data() / "IniFilev.txt", "WindowPos=10 20 800 500 300 300 250 6 580 860\r\nTList06=6 0\r\n");
    auto main = start();
    EXPECT_EQ(main->run().settings.checkIntervalMinutes, 9);
    EXPECT_EQ(main->run().settings.optionsWord2, 5u);
    EXPECT_EQ(main->run().settings.optionsWord, 0x84040200u) << "a missing BpFlag keeps the default word";
    EXPECT_EQ(main->run().settings.readDelaySeconds, 2);
    EXPECT_EQ(main->requestedRebuildReason(), 0) << "settings read: the lists come from their list files";
    EXPECT_EQ(main->run().view.viewKind, kViewMailFolder)
        << "the junk view is off in the tree: start in a folder";
}

TEST_F(CMainTest, AnotherVersionsSettingsAskForARebuild) {
    // A settings file of another version is treated like a missing one for the lists: rebuild
    // reason 1.
    WriteFile(data() / "IniFile.txt", "Ver=1.20A\r\n");
    auto main = start();
    EXPECT_EQ(main->requestedRebuildReason(), 1);
}

TEST_F(CMainTest, AMarkerLeftByALastRunThatDidNotEndAsksForRebuildReasonTwo) {
    // Settings are written so that reason 1 does not apply. The leftover marker alone then gives
    // reason 2 and sets the abnormal-end flag.
    testsupport::DataFolderBuilder(data()).WriteSettings();
    WriteFile(data() / "EndConfirm", "");
    auto main = start();
    EXPECT_TRUE(main->previousRunEndedAbnormally());
    EXPECT_EQ(main->requestedRebuildReason(), 2);
}

TEST_F(CMainTest, TheOrderlyEndSavesTheSettingsAndRemovesTheMarker) {
    auto main = start();
    // currentFolderIndex 3 must come back as lastCondition[4] in the saved settings.
    main->run().view.currentFolderIndex = 3;
    main->OnCancel();
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
    // LoadSettings takes a SecretBox over the same folder so that sealed values can be read back.
    common::SecretBox secrets(data());
    common::AppSettings saved;
    ASSERT_TRUE(common::LoadSettings(data(), saved, secrets).settingsFound);
    EXPECT_EQ(saved.runCount, 1);
    EXPECT_EQ(saved.lastCondition[4], 3);
    EXPECT_EQ(m_profile.GetString("Velmarquist", "Version", ""), "1.30E");
    // A second close after the end does nothing.
    main->OnCancel();
}

TEST_F(CMainTest, APasswordTypedInClearIsSealedWhenTheRunEnds) {
    // As a user types it into the file by hand: no key file yet, the passwords in the clear.
    WriteFile(data() / "IniFile.txt", "Ver=1.30E\r\nSrvIdent00=work\r\nSvrPopName00=pop.example.jp\r\n"
                                      "SvrPopPass00=clear pop word\r\nSvrSmtpPass00=clear smtp word\r\n");
    auto main = start();
    EXPECT_EQ(main->run().settings.accounts[0].popPassword, "clear pop word");
    main->OnCancel();

    // The rewritten file holds neither password in the clear. Yet a fresh SecretBox over the same
    // folder reads both back, so what it needs to unseal them is kept in the data folder.
    const std::string stored = ReadFile(data() / "IniFile.txt");
    EXPECT_EQ(stored.find("clear pop word"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("clear smtp word"), std::string::npos) << stored;
    common::SecretBox nextRun(data());
    common::AppSettings saved;
    ASSERT_TRUE(common::LoadSettings(data(), saved, nextRun).settingsFound);
    EXPECT_EQ(saved.accounts[0].popPassword, "clear pop word");
    EXPECT_EQ(saved.accounts[0].smtpPassword, "clear smtp word");
}

TEST_F(CMainTest, AClosingWhileReceivingCancelsTheReceiveAndTheRunGoesOn) {
    auto main = start();
    // Setting receiveBusy by hand makes the window see a running receive. The close then only sets
    // receiveCancelState to 1 and does not end, so the marker stays and no settings file is
    // written.
    main->run().flags.receiveBusy = 1;
    main->OnCancel();
    EXPECT_EQ(main->run().flags.receiveCancelState.load(), 1);
    EXPECT_TRUE(fs::exists(data() / "EndConfirm"));
    EXPECT_FALSE(fs::exists(data() / "IniFile.txt"));
}

TEST_F(CMainTest, AnEndRequestedFromOutsideWaitsForTheReceiveToStop) {
    auto main = start();
    main->run().flags.receiveBusy = 1;
    // RequestEnd waits while receiveBusy is set. Clearing it lets the end proceed: the marker goes
    // and IniFile.txt is written, which the poll observes.
    main->RequestEnd();
    EXPECT_TRUE(fs::exists(data() / "EndConfirm"));
    main->run().flags.receiveBusy = 0;
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(data() / "EndConfirm"); }));
    EXPECT_TRUE(fs::exists(data() / "IniFile.txt"));
}

TEST_F(CMainTest, AClosingStopsTheWebWorkersAndEndsOnceTheyHave) {
    // The web workers stop only when the window tells them; a close that waits for them without
    // telling them never ends.
    m_reading = &m_services;
    auto main = start();
    m_services.webWorkersRunning = true;
    main->OnCancel();
    EXPECT_FALSE(m_services.webWorkersRunning);
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(data() / "EndConfirm"); }));
    // The finished end posts a quit request to the application. Taking it here keeps it from
    // stopping later event loops in this program.
    testsupport::TakeQuitRequest();
}

TEST_F(CMainTest, SessionEndSavesAndRemovesTheMarker) {
    auto main = start();
    // OnQueryEndSession saves and removes the marker at once, without waiting for a close.
    main->OnQueryEndSession();
    EXPECT_FALSE(fs::exists(data() / "EndConfirm"));
    EXPECT_TRUE(fs::exists(data() / "IniFile.txt"));
    // The window's end after the session end counts the same run only once.
    main->OnCancel();
    common::SecretBox secrets(data());
    common::AppSettings saved;
    common::LoadSettings(data(), saved, secrets);
    EXPECT_EQ(saved.runCount, 1);
}

TEST_F(CMainTest, AStartWithoutCommandLineDeletesAStaleHandOffFile) {
    // Temp.cmd holds a mailto left by an earlier hand-off. A start with no command line of its own
    // deletes it and opens nothing.
    WriteFile(data() / "Temp.cmd", "mailto:old@example.jp");
    auto main = start();
    // The removal happens in a queued call, so the queue is drained before the check.
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_FALSE(fs::exists(data() / "Temp.cmd"));
    EXPECT_TRUE(m_services.opened.empty());
}

TEST_F(CMainTest, FindFolderIdByPathIgnoresCase) {
    fs::create_directories(data() / "Mail/Recv/Work");
    auto main = start();
    // The whole path is upper-cased, folder root included, and must still find Work. A folder that
    // does not exist and an empty path both give 0.
    std::string work = (data() / "Mail/Recv/Work").string();
    std::string shouted = work;
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(main->FindFolderIdByPath(shouted), 21000);
    EXPECT_EQ(main->FindFolderIdByPath((data() / "Mail/Recv/Free").string()), 0) << "no such folder";
    EXPECT_EQ(main->FindFolderIdByPath(""), 0);
}

TEST_F(CMainTest, AWindowLargerThanTheScreenIsClamped) {
    // A stored size of 5000 × 4000 is cut to nine tenths of the available area; for example, 1920
    // wide gives 1728. The side panel value 900 is cut to 500.
    WriteFile(data() / "IniFilev.txt", "WindowPos=0 0 5000 4000 350 350 900 0 580 860\r\n");
    auto main = start();
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(main->run().settings.windowPos[2], area.width() * 9 / 10);
    EXPECT_EQ(main->run().settings.windowPos[3], area.height() * 9 / 10);
    EXPECT_EQ(main->run().settings.windowPos[6], 500) << "the side panel stays within 210..500";
}

namespace {

// Every file below `folder` with its bytes.
std::map<fs::path, std::string> FilesBelow(const fs::path& folder) {
    // Keys are paths relative to the folder, so snapshots taken before and after a start compare
    // entry by entry.
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder)] = ReadFile(entry.path());
    return files;
}

// The fields are found by object name; the click on okButton submits the typed password as a user
// would.
void TypeIntoLogin(CLogin& login, const char* password) {
    login.findChild<QLineEdit*>("password")->setText(QString::fromUtf8(password));
    login.findChild<QPushButton*>("okButton")->click();
}

} // namespace

// Every test here uses settings that ask for the start-up password, so the start shows CLogin
// before it goes on.
class CMainLoginTest : public CMainTest {
protected:
    void SetUp() override {
        CMainTest::SetUp();
        ClearQuitRequest(); // left by a run that ended in an earlier test of this program
    }

    // A data folder whose settings ask for the start-up password "right" (typed into the file by
    // hand, so a save would show as its hash), optionally with the marker of a cut-off run.
    void SetUpDataFolder(bool earlierMarker) {
        WriteFile(data() / "IniFile.txt", "Ver=1.30E\r\nBpFlag=32\r\nMaxDsp=right\r\n");
        WriteFile(data() / "IniFilev.txt", "WindowPos=10 20 800 500 300 300 250 6 580 860\r\n");
        if (earlierMarker)
            WriteFile(data() / "EndConfirm", "");
    }

    // The end of a run asks the application to quit, which would stop every later event loop of
    // this test program at once; an application loop of its own clears that request again.
    static void ClearQuitRequest() {
        // A zero timer queued ahead of exec ends the loop on its first pass. A quit request
        // already pending ends it too, and either way none is left afterwards.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
};

TEST_F(CMainLoginTest, TheRightPasswordLetsTheStartGoOn) {
    SetUpDataFolder(false);
    // The right password accepts the dialog. StartRun then reports true, the run stays open, and
    // its marker exists.
    m_answerLogin = [](CLogin& login) { TypeIntoLogin(login, "right"); };
    auto main = start();
    EXPECT_TRUE(m_started);
    EXPECT_EQ(main->run().flags.startupUnfinished.load(), 0);
    EXPECT_EQ(main->run().flags.closing.load(), 0);
    EXPECT_TRUE(fs::exists(data() / "EndConfirm"));
}

TEST_F(CMainLoginTest, ARefusedStartEndsTheRunAndLeavesTheDataFolderAsItWas) {
    // Each case answers the dialog another way. Every case must refuse the start, set closing, and
    // leave the data folder's earlier files as they were.
    struct Case {
        const char* name;
        bool earlierMarker;
        std::function<void(CLogin&)> answer;
    } cases[] = {
        {"closed", false, [](CLogin& login) { login.close(); }},
        {"closed after a wrong try, with a marker of a cut-off run", true,
         [](CLogin& login) {
             // "Right" differs from "right" only in case, and this try counts as wrong before the
             // close.
             TypeIntoLogin(login, "Right");
             login.close();
         }},
        {"an end requested from outside", false,
         [](CLogin& login) {
             // FindMainWindow reaches the window whose start is waiting on the dialog, so this
             // call is an end requested from outside while the password is asked.
             frame::FindMainWindow()->RequestEnd();
             EXPECT_FALSE(login.isVisible()) << "the request refuses the password at once";
         }},
        {"no screen and nobody to answer", false, nullptr},
    };
    for (const Case& c : cases) {
        // Each case starts from a freshly made folder, so files from the previous case cannot hide
        // a change.
        fs::remove_all(data());
        fs::create_directories(data());
        SetUpDataFolder(c.earlierMarker);
        const auto before = FilesBelow(data());
        m_answerLogin = c.answer;
        auto main = start();
        EXPECT_FALSE(m_started) << c.name;
        // closing turns 1 only after the refused start has ended the run, so it is polled.
        ASSERT_TRUE(WaitFor([&] { return main->run().flags.closing.load() == 1; })) << c.name;
        EXPECT_EQ(main->run().flags.startupUnfinished.load(), 1) << c.name;
        EXPECT_EQ(main->requestedRebuildReason(), 0) << c.name << ": the lists were not touched";
        const auto after = FilesBelow(data());
        // Every earlier file must survive byte for byte. The marker count must match, so the
        // marker of a cut-off run is neither removed nor newly added.
        for (const auto& [path, bytes] : before) {
            ASSERT_TRUE(after.count(path)) << c.name << ": " << path;
            EXPECT_EQ(after.at(path), bytes) << c.name << ": " << path;
        }
        EXPECT_EQ(after.count("EndConfirm"), before.count("EndConfirm")) << c.name;
        for (const auto& [path, bytes] : after)
            EXPECT_TRUE(before.count(path) || path.begin()->string() == "Doho")
                << c.name << ": only the broadcast sample comes before the password, not " << path;
        // Each refused start posts a quit request, which is cleared before the next case builds
        // its window.
        ClearQuitRequest();
    }
}
