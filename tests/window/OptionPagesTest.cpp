// The option pages of the settings dialog offscreen, run from the main window over a real data
// folder: every page opens as itself; OK with nothing changed and Cancel with everything changed
// leave the data folder's files as they were; the interval's spin and its floor; a font chosen
// and cancelled; the style radio asking for the restart; "Play" and the new-mail sound through a
// player found on the PATH, and the note without one; the backup and security pages' refusals;
// the editor's hidden extensions.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/WindowControllers.h"
#include "common/SecretBox.h"
#include "common/SetupPageFields.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/widgets/ReceiveController.h"
#include "platform/SoundPlayer.h"
#include "settings/SettingsCommandIds.h"
#include "settings/widgets/CBasic.h"
#include "settings/widgets/CBasic3.h"
#include "settings/widgets/CSecurity.h"
#include "settings/widgets/CSetBackup.h"
#include "settings/widgets/CSetupDlg.h"
#include "settings/widgets/OptionSetupPage.h"
#include "settings/widgets/SettingsService.h"
#include "support/AccessibilityCheck.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using settings::CSetupDlg;

namespace {

// Every file below a folder with its bytes.
std::map<std::string, std::string> FilesBelow(const fs::path& folder) {
    // Keys are paths relative to `folder`, so two snapshots of the same folder line up name by
    // name. The std::map keeps them sorted, which gives DifferingFiles a stable order.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Only regular files are read, so a new or removed empty directory never counts as a
        // difference.
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = testsupport::ReadFile(entry.path());
    }
    return files;
}

// The files that differ, are new or are gone.
std::vector<std::string> DifferingFiles(const std::map<std::string, std::string>& before,
                                        const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    // The first pass finds names that are new in `after` or whose bytes changed. For example,
    // before {a:"1"} and after {a:"2", b:"3"} give "a" then "b" here.
    for (const auto& [name, bytes] : after) {
        auto old = before.find(name);
        if (old == before.end() || old->second != bytes)
            names.push_back(name);
    }
    // The second pass adds names that are gone from `after`. A name is either in `after` or not,
    // so no name is listed by both passes.
    for (const auto& [name, bytes] : before) {
        if (!after.count(name))
            names.push_back(name);
    }
    return names;
}

// The PATH of the process for one case.
class ScopedPath {
public:
    // Keeps the PATH the process had (an empty string when it was unset) and overwrites it, so
    // every lookup on the PATH during the case sees only the given folders.
    explicit ScopedPath(const std::string& value) : m_old(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", value.c_str(), 1);
    }
    // Puts the kept PATH back when the scope ends, also when a failed ASSERT leaves the test body
    // early.
    ~ScopedPath() { ::setenv("PATH", m_old.c_str(), 1); }

private:
    std::string m_old;
};

// Each case gets a fresh temporary folder, a data folder built from it, and a main window. The
// window is wired to the recording prompts and to the settings service, whose answerSetupDialog
// hook drives the dialog.
class OptionPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = fixture.data;
        options.services.settings = &service;
        options.controllers = {app::SetupControllerFactory()};
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // Every question is answered "no" by default, so the restart question asked by the style
        // radio is only recorded.
        prompts.answerQuestion = [](const std::string&) { return false; };
        // Sealed passwords differ from save to save: without them the files compare as bytes.
        for (common::CMailAccount& account : main->run().settings.accounts) {
            account.popPassword.clear();
            account.smtpPassword.clear();
        }
        // This save writes the baseline on disk with the passwords cleared. Each case takes its
        // "before" snapshot only after this, so only what the dialog itself writes can differ.
        ASSERT_TRUE(main->SaveSettings());
    }

    void TearDown() override {
        main.reset();
        testsupport::TakeQuitRequest();
    }

    // Installs `answer` as the service's dialog hook, then fires the settings command, so the
    // dialog the main window opens is handed to `answer` while it is open.
    void run(std::function<void(CSetupDlg&)> answer) {
        service.answerSetupDialog = [answer](CSetupDlg& dialog) {
            answer(dialog);
            // A case that only looks at the dialog, or leaves it open, still ends with a reject. A
            // dialog already accepted and hidden by `answer` is left as it is.
            if (dialog.isVisible() || dialog.result() != QDialog::Accepted)
                dialog.reject();
        };
        main->OnCommand(settings::kBtnSettings);
    }

    // Shows the page before casting it. EXPECT rather than ASSERT reports the page index, and
    // callers get nullptr when the page is of another class.
    template <class Page> Page* show(CSetupDlg& dialog, int index) {
        dialog.ShowPage(index);
        auto* page = dynamic_cast<Page*>(dialog.page(index));
        EXPECT_NE(page, nullptr) << index;
        return page;
    }

    // Looks up the control by object name anywhere below the page. A missing id fails the case
    // with that id and returns nullptr.
    template <class Control> Control* control(QWidget* page, const char* id) {
        auto* found = page->findChild<Control*>(QString::fromLatin1(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }

    // The dialog works on the window's run settings. Values set here before run() are what the
    // pages load, and values read after run() are what they stored.
    common::AppSettings& settings() { return main->run().settings; }

    testsupport::TempDir dir;
    // Members are built in declaration order, so `dir` exists before the fixture's data folder is
    // made from it.
    testsupport::ComposeFixture fixture{dir / "data"};
    settings::SettingsService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

// The eight option pages that the first two cases go through. The account page is not among them.
constexpr int kOptionPages[] = {settings::kPageReceive,   settings::kPageDisplay,     settings::kPageEditor,
                                settings::kPageOperation, settings::kPageMaintenance, settings::kPageSecurity,
                                settings::kPageBackup,    settings::kPageWebMail};

// Changes every control of a page that holds a value.
void ChangeEveryControl(QWidget* page) {
    // Every check box is flipped from its current state.
    for (QCheckBox* box : page->findChildren<QCheckBox*>())
        box->setChecked(!box->isChecked());
    // Each unchecked radio is checked in turn. Within an exclusive group, the radio checked last
    // is the one that stays checked.
    for (QRadioButton* radio : page->findChildren<QRadioButton*>()) {
        if (!radio->isChecked()) {
            radio->setChecked(true);
        }
    }
    // Adds 3 to each spin. A spin near its maximum is clamped, as QSpinBox::setValue does, so one
    // already at its top stays put.
    for (QSpinBox* number : page->findChildren<QSpinBox*>())
        number->setValue(number->value() + 3);
    // Moves each combo one entry on, wrapping from the last entry to the first. For example, index
    // 2 of 3 goes to index 0.
    for (QComboBox* choice : page->findChildren<QComboBox*>())
        choice->setCurrentIndex((choice->currentIndex() + 1) % choice->count());
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        // Only edits the page would show get an "x" appended. Hidden edits keep their text.
        if (edit->isVisibleTo(page))
            edit->setText(edit->text() + "x");
    }
}

} // namespace

TEST_F(OptionPagesTest, EveryPageOpensAndOkWithNothingChangedWritesTheSameFiles) {
    // Opened and closed on the same page, away from the account page, which stores what it shows.
    main->run().view.setupStartPage = settings::kPageReceive;
    ASSERT_TRUE(main->SaveSettings());
    // The snapshot is taken after the save above, so only what OK writes can show up in the
    // comparison at the end.
    const std::map<std::string, std::string> before = FilesBelow(fixture.data);
    run([&](CSetupDlg& dialog) {
        dialog.show(); // what a screen reader finds on each page is checked as it shows
        for (int index : kOptionPages) {
            dialog.ShowPage(index);
            auto* page = dynamic_cast<settings::OptionSetupPage*>(dialog.page(index));
            EXPECT_EQ(testsupport::AccessibilityFindings(&dialog), QStringList{}) << index;
            ASSERT_NE(page, nullptr) << index;
            // Every field the field table lists for the page's object name must exist as a named
            // widget on that page. This keeps the table and the page's controls in step.
            for (const common::SetupField* field : common::FieldsOfPage(page->objectName().toStdString()))
                EXPECT_NE(page->findChild<QWidget*>(QString::fromLatin1(field->control)), nullptr)
                    << field->page << " " << field->control;
        }
        dialog.ShowPage(settings::kPageReceive);
        dialog.accept();
    });
    // An empty list means OK with nothing changed rewrote every file byte for byte.
    EXPECT_EQ(DifferingFiles(before, FilesBelow(fixture.data)), std::vector<std::string>{});
}

TEST_F(OptionPagesTest, CancelAfterChangingEveryControlLeavesEveryFile) {
    main->run().view.setupStartPage = settings::kPageReceive;
    ASSERT_TRUE(main->SaveSettings());
    const std::map<std::string, std::string> before = FilesBelow(fixture.data);
    run([&](CSetupDlg& dialog) {
        for (int index : kOptionPages) {
            dialog.ShowPage(index);
            // Every option page is changed before the Cancel. Any page that stored a value on
            // change rather than on OK would then show up in the file comparison.
            ChangeEveryControl(dialog.page(index));
        }
        auto* display = show<settings::CBasic3>(dialog, settings::kPageDisplay);
        // Stands in for the font dialog. Returning true makes the edited font count as chosen.
        display->chooseFont = [](QFont& font) {
            font.setFamily(QStringLiteral("Other Face"));
            font.setPixelSize(30);
            return true;
        };
        // Chooses a font for slots 0, 1 and 2. The checks below show that the mail font is among
        // them.
        for (int slot = 0; slot < 3; ++slot)
            display->OnChooseFont(slot);
        EXPECT_EQ(settings().mailFont.face, "Other Face") << "a chosen font goes in at once";
        // The chosen pixel size of 30 is stored as a height of -30.
        EXPECT_EQ(settings().mailFont.height, -30);
        dialog.ShowPage(settings::kPageReceive);
        dialog.reject();
    });
    // The expected face is the one the fixture's settings start with, so the font chosen above was
    // undone by Cancel.
    EXPECT_EQ(settings().mailFont.face, "ＭＳ ゴシック") << "Cancel puts the fonts back";
    // Saving again after Cancel lets the file comparison also cover what Cancel left in memory.
    ASSERT_TRUE(main->SaveSettings());
    EXPECT_EQ(DifferingFiles(before, FilesBelow(fixture.data)), std::vector<std::string>{});
}

TEST_F(OptionPagesTest, TheIntervalKeepsToItsSpinAndToOneMinute) {
    // A stored interval of 0 with periodic checking off is the state the page must show as 1 and
    // disabled.
    settings().checkIntervalMinutes = 0;
    settings().optionsWord &= ~common::kOptionReceivePeriodically;
    run([&](CSetupDlg& dialog) {
        auto* page = show<settings::CBasic>(dialog, settings::kPageReceive);
        auto* interval = control<QSpinBox>(page, "edit1023");
        auto* periodic = control<QCheckBox>(page, "check1058");
        EXPECT_EQ(interval->value(), 1) << "a stored 0 shows 1";
        EXPECT_FALSE(interval->isEnabled()) << "off while checking is off";
        periodic->click();
        EXPECT_TRUE(interval->isEnabled());
        // Stepping down from 1 stays at 1, so 1 is the spin's minimum.
        interval->stepBy(-1);
        EXPECT_EQ(interval->value(), 1);
        interval->setValue(60);
        interval->stepBy(1);
        EXPECT_EQ(interval->value(), 60) << "the spin stops at 60";
        auto* read = control<QSpinBox>(page, "edit1006");
        read->setValue(10);
        // Stepping up by 3 from 10 stays at 10, so 10 is the read delay's maximum.
        read->stepBy(3);
        EXPECT_EQ(read->value(), 10);
        // This sets 0 below the spin's floor. The assert after the dialog shows that 1 is what
        // gets stored.
        interval->setValue(0);
        dialog.accept();
    });
    EXPECT_EQ(settings().checkIntervalMinutes, 1) << "a typed 0 is stored as 1";
    EXPECT_EQ(settings().readDelaySeconds, 10);
    // After OK the receive timer runs on the new interval: 1 minute becomes 60000 ms.
    EXPECT_TRUE(main->areas().receiving.receiveTimer().isActive());
    EXPECT_EQ(main->areas().receiving.receiveTimer().interval(), 60000);
}

TEST_F(OptionPagesTest, FontsAndTheStyleAskForWhatTheyNeed) {
    run([&](CSetupDlg& dialog) {
        auto* page = show<settings::CBasic3>(dialog, settings::kPageDisplay);
        // The offered face is set first, and Load rebuilds the page so the all-fonts button's text
        // names that face.
        page->offeredFace = QStringLiteral("Noto Sans CJK JP");
        page->Load();
        EXPECT_EQ(page->allFontsButton()->text().toStdString(), "全てNoto Sans CJK JP")
            << "the button says which face";
        // After this click, the mail font's label shows the offered face, and after OK all three
        // fonts hold it with height -12.
        page->allFontsButton()->click();
        EXPECT_EQ(page->fontLabel(settings::CBasic3::kMailFont)->text().toStdString(), "Noto Sans CJK JP");
        // This radio leads to colorStyle 2 after OK. The window then asks the restart question,
        // which SetUp's hook answers with "no".
        control<QRadioButton>(page, "radio1164")->click();
        dialog.accept();
    });
    for (const common::FontSetting* font :
         {&settings().listFont, &settings().mailFont, &settings().windowFont}) {
        EXPECT_EQ(font->face, "Noto Sans CJK JP");
        EXPECT_EQ(font->height, -12);
    }
    EXPECT_EQ(settings().colorStyle, 2);
    EXPECT_EQ(prompts.LastQuestion(), "再起動が必要です、今終了してもいいですか?");

    // The stored numbers survive a trip through a Qt font.
    const common::FontSetting stored{-17, 128, 700, 1, "IPAexGothic"};
    // Converted with an empty setting as the second argument, the height, weight, italic flag and
    // face come back unchanged.
    const common::FontSetting back = settings::SettingOfFont(settings::FontOfSetting(stored), {});
    EXPECT_EQ(back.height, -17);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.face, "IPAexGothic");
    // The charset is checked only on the call that passes the stored setting as the second
    // argument.
    EXPECT_EQ(settings::SettingOfFont(settings::FontOfSetting(stored), stored).charset, 128);
}

TEST_F(OptionPagesTest, PlayRunsThePlayerFoundFirstOnThePathWithTheFileAlone) {
    const fs::path bin = dir / "bin";
    const fs::path record = dir / "played.txt";
    // The script writes its argument count, then each argument on its own line. The record
    // therefore shows whether the sound path arrived as a single argument.
    testsupport::WriteFile(bin / "pw-play",
                           "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + record.string() + "'\n");
    // owner_all makes the script executable, so it can be found and run as a player.
    fs::permissions(bin / "pw-play", fs::perms::owner_all);
    // The space and the semicolon in the name would split it into more arguments if it were read
    // as shell text. The record must still say 1.
    const std::string sound = (dir / "new mail; rm -rf x.oga").string();
    {
        // The fake player's folder comes first on the PATH, so it is found ahead of any player
        // installed in the system folders.
        ScopedPath path(bin.string() + ":/usr/bin:/bin");
        EXPECT_EQ(platform::FindSoundPlayer(), (bin / "pw-play").string());
        run([&](CSetupDlg& dialog) {
            auto* page = show<settings::CBasic>(dialog, settings::kPageReceive);
            control<QLineEdit>(page, "edit1368")->setText(QString::fromStdString(sound));
            control<QPushButton>(page, "button1370")->click();
        });
        // The player runs on its own, so the case waits until the record holds at least one full
        // line.
        ASSERT_TRUE(testsupport::WaitFor(
            [&] { return testsupport::ReadFile(record).find('\n') != std::string::npos; }));
        EXPECT_EQ(testsupport::ReadFile(record), "1\n" + sound + "\n");
    }

    // No player at all: the page says so, no box stops the user.
    ScopedPath empty((dir / "nothing").string());
    // The message count before the click lets the last check show that Play without a player adds
    // no message box.
    const size_t messages = prompts.messages.size();
    run([&](CSetupDlg& dialog) {
        auto* page = show<settings::CBasic>(dialog, settings::kPageReceive);
        control<QPushButton>(page, "button1370")->click();
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        // The note counts only if it is visible within its parent and its text matches the
        // platform's note exactly.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
            return label->isVisibleTo(label->parentWidget()) &&
                   label->text().toStdString() == platform::kNoSoundPlayerNote;
        }));
    });
    // Without a player, playing the new-mail sound reports false.
    EXPECT_FALSE(main->areas().receiving.PlayNewMailSound());
    EXPECT_EQ(prompts.messages.size(), messages);
}

TEST_F(OptionPagesTest, BackupAndSecurityRefuseWhatCannotBeStored) {
    // The folder is kept so the refused OK can be shown to leave it unchanged.
    const std::string folder = settings().backupFolder;
    run([&](CSetupDlg& dialog) {
        auto* backup = show<settings::CSetBackup>(dialog, settings::kPageBackup);
        // An empty backup folder together with the delete-after-backup box is what OK refuses.
        control<QLineEdit>(backup, "edit1020")->clear();
        control<QCheckBox>(backup, "check1057")->setChecked(true);
        dialog.accept();
    });
    EXPECT_EQ(prompts.LastMessage(), common::kEmptyBackupFolderMessage);
    EXPECT_EQ(settings().backupFolder, folder);
    EXPECT_EQ(settings().optionsWord & common::kOptionDeleteAfterBackup, 0u)
        << "nothing of the page is stored";

    // A folder chosen on a removable drive turns the drive option on and is kept drive-relative.
    run([&](CSetupDlg& dialog) {
        auto* backup = show<settings::CSetBackup>(dialog, settings::kPageBackup);
        const QString chosen = QString::fromStdString((fixture.data / "Stick").string());
        // These hooks stand in for the folder dialog and the drive test, so OnBrowse takes
        // `chosen` as a folder on a removable drive.
        backup->chooseFolder = [&](const QString&) { return chosen; };
        backup->isRemovable = [](const fs::path&) { return true; };
        backup->OnBrowse();
        EXPECT_TRUE(control<QCheckBox>(backup, "check1056")->isChecked());
        dialog.accept();
    });
    // The stored folder is in drive-relative form, starting with "X:\".
    EXPECT_EQ(settings().backupFolder.substr(0, 3), "X:\\");
    // Resolving the stored form against the data folder gives back the folder that was chosen.
    EXPECT_EQ(common::ResolveBackupFolder(settings().backupFolder, fixture.data),
              fs::weakly_canonical(fixture.data / "Stick"));

    run([&](CSetupDlg& dialog) {
        auto* security = show<settings::CSecurity>(dialog, settings::kPageSecurity);
        // Before any password is stored, the note that one is set stays hidden.
        EXPECT_FALSE(security->passwordSetNote()->isVisibleTo(security));
        control<QCheckBox>(security, "check1055")->setChecked(true);
        control<QLineEdit>(security, "edit1020")->setText(QStringLiteral("pass word"));
        dialog.accept();
    });
    // CheckStartupPassword must accept the typed text against what was stored.
    EXPECT_TRUE(common::CheckStartupPassword("pass word", settings().startupPassword));
    run([&](CSetupDlg& dialog) {
        auto* security = show<settings::CSecurity>(dialog, settings::kPageSecurity);
        EXPECT_TRUE(security->passwordSetNote()->isVisibleTo(security)) << "設定済み";
        // On reopening, the note shows that a password is set while the edit stays empty.
        EXPECT_EQ(control<QLineEdit>(security, "edit1020")->text(), QString());
    });
}

TEST_F(OptionPagesTest, TheEditorPageKeepsItsExtensionsAndTheHiddenDisplayBit) {
    // The editor page has no control for this bit. It is set beforehand to show that OK carries it
    // through.
    settings().optionsWord |= common::kOptionNoHeaderTable;
    run([&](CSetupDlg& dialog) {
        dialog.ShowPage(settings::kPageEditor);
        QWidget* editor = dialog.page(settings::kPageEditor);
        // These extensions are the values the fixture's settings give the editor page.
        EXPECT_EQ(control<QLineEdit>(editor, "edit1315")->text(), "txt");
        EXPECT_EQ(control<QLineEdit>(editor, "edit1007")->text(), "htm");
        control<QLineEdit>(editor, "edit1020")->setText(QStringLiteral("/usr/bin/mousepad"));
        // OK is pressed from another page, so the editor page's values are stored even when it is
        // not the page showing.
        dialog.ShowPage(settings::kPageDisplay);
        dialog.accept();
    });
    EXPECT_EQ(settings().editor, "/usr/bin/mousepad");
    EXPECT_NE(settings().optionsWord & common::kOptionNoHeaderTable, 0u)
        << "no control of it: passes through";
}
