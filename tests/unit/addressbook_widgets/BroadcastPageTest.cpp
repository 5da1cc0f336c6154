// The broadcast page over a whole main window, a roster file and the sample body: a roster picked,
// the send box filled and saved, the recipient shown, the preview of one row, and a run through a
// fake worker that names rows by id (a row deleted under the run is withdrawn, never another).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "addressbook/BroadcastJournal.h"
#include "addressbook/BroadcastPageIds.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "addressbook/widgets/AddressBookService.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/BroadcastSender.h"
#include "addressbook/widgets/CDohoUpd.h"
#include "addressbook/widgets/CPreview.h"
#include "common/AtomicFile.h"
#include "compose/widgets/ComposeLaunchController.h"
#include "frame/widgets/MainWindow.h"
#include "frame/widgets/SpinButtons.h"
#include "mainwnd/ButtonTable.h"
#include "platform/Codepage.h"
#include "store/FolderSettings.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"
#include "support/AccessibilityCheck.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A field's text replaced as the user's typing replaces it (the edit then counts as modified).
void Type(QLineEdit* edit, const char* text) {
    edit->setText(QString::fromUtf8(text));
    edit->setModified(true);
}

// A button of the bar that the broadcast page leaves on.
int BarButtonOfThePage() {
    for (const mainwnd::BarButton& button : mainwnd::ButtonTable())
        if ((button.viewKinds & (1u << store::kViewBroadcast)) && !button.needsRows)
            return button.command;
    return 0;
}

// Stands in for the send worker: records what the page asks of it.
class FakeSender : public addressbook::BroadcastSender {
public:
    using BroadcastSender::BroadcastSender;
    bool Start(const addressbook::BroadcastRunRequest& request) override {
        requests.push_back(request);
        return true;
    }
    void Stop() override { ++stops; }
    void Withdraw(const std::vector<quint64>& ids) override {
        withdrawn.insert(withdrawn.end(), ids.begin(), ids.end());
    }
    void Wait() override {
        if (waitsOut)
            ++*waitsOut;
    }

    std::vector<addressbook::BroadcastRunRequest> requests;
    std::vector<quint64> withdrawn;
    int stops = 0;
    int* waitsOut = nullptr; // counts the waits, also from the page's end
};

class BroadcastPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(m_dir.path() / "data");
        folder.Account(0, "home");
        folder.WriteSettings();
        // A mail folder marked for broadcast, with one member's mail.
        store::FolderSettings members;
        members.broadcastRoster = true;
        folder.WriteFolderSettings(memberFolder(), members);
        ASSERT_TRUE(
            common::WriteFileAtomically(memberFolder() / "100_10000000.eml",
                                        "From: Old Name <old@example.jp>\r\nSubject: hello\r\n"
                                        "Date: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nmember text\r\n"));
        fs::create_directories(m_dir.path() / "data/Doho");
        ASSERT_TRUE(common::WriteFileAtomically(
            m_dir.path() / "data/Doho/会員.csv",
            platform::Utf8ToCp932(
                "山田 花子,hanako@example.jp\r\n鈴木,suzuki@example.jp\r\n佐藤,sato@example.jp\r\n")));

        service.SetSenderFactory([this](frame::RunContext&, frame::ComposeHost&, QObject* parent) {
            sender = new FakeSender(parent);
            return sender;
        });
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir.path() / "data";
        options.services.addressBook = &service;
        options.services.reading = &reading;
        // Compose windows are recorded, opened through the application's launcher.
        options.services.compose = &reading;
        options.controllers.push_back(
            [](frame::RunContext& run, frame::MainWindowPort& port) -> std::unique_ptr<frame::CommandOwner> {
                frame::ComposeHost& host = dynamic_cast<frame::MainWindow&>(port).areas().compose;
                return std::make_unique<compose::ComposeLaunchController>(run, port, host);
            });
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        main->SwitchToList(store::kViewBroadcast, true, true);
        ASSERT_TRUE(testsupport::WaitForQueuedCalls());
        page = service.broadcastPage();
        ASSERT_NE(page, nullptr);
        page->SetLogOpener([this](const fs::path& path) { desktopOpened.push_back(path); });
    }

    fs::path data() const { return m_dir.path() / "data"; }
    fs::path memberFolder() const { return m_dir.path() / "data/Mail/Recv/会員名簿"; }

    template <class T> T* Control(int id) { return qobject_cast<T*>(main->Control(id)); }
    store::ListPane& Roster() { return *main->FindList(store::kBroadcastRosterListId); }
    store::ListPane& Box() { return *main->FindList(store::kBroadcastBoxListId); }

    void PickRoster(const QString& name) {
        auto* combo = Control<QComboBox>(addressbook::kBcRosterCombo);
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    void Click(int id) {
        auto* button = Control<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }

    bool Enabled(int id) { return main->Control(id) && main->Control(id)->isEnabled(); }

    // The roster picked and copied whole into the send box.
    void FillBoxFromRoster() {
        PickRoster(QStringLiteral("会員.csv"));
        ASSERT_EQ(Roster().rows.Count(), 3);
        Click(addressbook::kBcCopyRoster);
        ASSERT_EQ(Box().rows.Count(), 3);
    }

    testsupport::TempDir m_dir;
    std::vector<fs::path> desktopOpened; // what the page opened with the desktop's programs
    testsupport::RecordingPrompts prompts;
    addressbook::AddressBookService service;
    testsupport::RecordingServices reading;
    FakeSender* sender = nullptr;
    std::unique_ptr<frame::MainWindow> main;
    addressbook::BroadcastPage* page = nullptr;
};

TEST_F(BroadcastPageTest, PickARosterFillTheBoxAndPreviewOneRecipient) {
    auto* combo = Control<QComboBox>(addressbook::kBcRosterCombo);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("宛先ﾘｽﾄ"));
    EXPECT_FALSE(Enabled(addressbook::kBcSendBox)) << "nothing to send yet";
    EXPECT_EQ(testsupport::AccessibilityFindings(&main->widget()), QStringList());

    FillBoxFromRoster();
    EXPECT_EQ(main->run().settings.lastBroadcastRoster, "会員.csv");
    EXPECT_TRUE(
        combo->toolTip().endsWith(QString::fromStdString((m_dir.path() / "data/Doho/会員.csv").string())))
        << combo->toolTip().toStdString();

    // The interval steps within 0-10 and is kept in the settings.
    auto* spin = Control<frame::SpinButtons>(addressbook::kBcIntervalSpin);
    ASSERT_NE(spin, nullptr);
    spin->StepBy(12);
    EXPECT_EQ(main->run().settings.broadcastIntervalSeconds, 10);
    EXPECT_EQ(Control<QLineEdit>(addressbook::kBcInterval)->text(), QStringLiteral("10"));
    spin->StepBy(-7);
    EXPECT_EQ(main->run().settings.broadcastIntervalSeconds, 3);
    EXPECT_EQ(Box().rows.Cell(0, 0), "hanako@example.jp");
    EXPECT_EQ(Box().rows.Cell(0, 1), "山田 花子");
    EXPECT_TRUE(Enabled(addressbook::kBcSendBox));
    EXPECT_TRUE(Enabled(addressbook::kBcClearBox));
    EXPECT_FALSE(Enabled(addressbook::kBcStop));
    // The box is on disk beside the roster, so a later run finds it.
    const fs::path boxFile = m_dir.path() / "data/Doho/会員.sdh";
    EXPECT_EQ(page->sendBoxPath(), boxFile);
    EXPECT_EQ(addressbook::LoadSendBox(boxFile, false).size(), 3u);

    // The second row chosen, with the honorific on: the recipient field and the preview name it.
    Control<QCheckBox>(addressbook::kBcHonorific)->setChecked(true);
    page->sendBoxList()->SelectSingleRow(1);
    EXPECT_EQ(Control<QLineEdit>(addressbook::kBcRecipient)->text(),
              QStringLiteral("鈴木様 <suzuki@example.jp>"));

    bool previewed = false;
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<addressbook::CPreview&>(dialog);
        previewed = true;
        EXPECT_EQ(preview.field("宛先")->text(), QStringLiteral("鈴木様 <suzuki@example.jp>"));
        // The sample body writes the honorific after the name itself: it is there once.
        EXPECT_TRUE(preview.textView()->toPlainText().startsWith(QStringLiteral("鈴木 様へ")))
            << preview.textView()->toPlainText().toStdString();
        EXPECT_FALSE(preview.textView()->toPlainText().contains(QStringLiteral("<NAME>")));
        EXPECT_EQ(preview.tabs()->count(), 1) << "a plain body has no HTML tab";
        EXPECT_EQ(preview.htmlView(), nullptr);
        EXPECT_EQ(testsupport::AccessibilityFindings(&preview), QStringList());
        preview.resize(500, 400);
        return int(QDialog::Accepted);
    };
    Click(addressbook::kBcPreview);
    EXPECT_TRUE(previewed);
    const common::StoredRect& rect = main->run().settings.previewRect;
    EXPECT_EQ(rect[2] - rect[0], 500) << "the preview's place is kept";

    // Clearing asks first; No keeps the box.
    prompts.answers = {false, true};
    Click(addressbook::kBcClearBox);
    EXPECT_EQ(Box().rows.Count(), 3);
    Click(addressbook::kBcClearBox);
    EXPECT_EQ(Box().rows.Count(), 0);
    EXPECT_TRUE(addressbook::LoadSendBox(boxFile, false).empty());
}

TEST_F(BroadcastPageTest, ARunWorksOnRowIdsAndGivesThePageBackAtItsEnd) {
    FillBoxFromRoster();
    ASSERT_TRUE(Enabled(BarButtonOfThePage()));
    Click(addressbook::kBcSendBox);
    EXPECT_EQ(prompts.LastQuestion(), "3 件のメールを送信します");
    ASSERT_EQ(sender->requests.size(), 1u);
    const addressbook::BroadcastRunRequest& run = sender->requests.front();
    ASSERT_EQ(run.rows.size(), 3u);
    EXPECT_EQ(run.rows[2].row.address, "sato@example.jp");
    EXPECT_EQ(run.sendBoxPath, m_dir.path() / "data/Doho/会員.sdh");
    EXPECT_EQ(run.bodyPath.filename(), "同報メールのサンプル.txt");
    EXPECT_EQ(main->run().flags.broadcastBusy.load(), 1) << "the window's close waits for the run";

    // Under the run only the stop works.
    EXPECT_FALSE(Enabled(addressbook::kBcSendBox));
    EXPECT_FALSE(Enabled(addressbook::kBcCopyRoster));
    EXPECT_FALSE(Enabled(addressbook::kBcClearBox));
    EXPECT_TRUE(Enabled(addressbook::kBcStop));
    EXPECT_FALSE(Enabled(BarButtonOfThePage())) << "the button bar rests under a run";

    // The user deletes the first row while the worker is on it: the worker is told that row's id.
    page->sendBoxList()->SelectSingleRow(0);
    main->OnCommand(addressbook::kCmdDeleteSendBoxItems);
    ASSERT_EQ(sender->withdrawn.size(), 1u);
    EXPECT_EQ(sender->withdrawn.front(), run.rows[0].id);
    // Sorted by address under the run, the rows keep their ids: the worker reports the last row
    // sent by its id, whatever position it has now.
    emit page->sendBoxList()->header()->sectionClicked(0);
    const std::string first = std::string(Box().rows.Cell(0, 0));
    emit page->sendBoxList()->header()->sectionClicked(0);
    ASSERT_EQ(Box().rows.Cell(1, 0), first) << "a second click turns the order round";
    emit sender->rowDone(run.rows[2].id, true);
    ASSERT_EQ(Box().rows.Count(), 1);
    EXPECT_EQ(Box().rows.Cell(0, 0), "suzuki@example.jp");

    Click(addressbook::kBcStop);
    EXPECT_EQ(sender->stops, 1);
    EXPECT_EQ(page->state(), addressbook::BroadcastRunState::StopRequested);
    emit sender->finished(true, false, {}, {});
    EXPECT_EQ(page->state(), addressbook::BroadcastRunState::Idle);
    EXPECT_EQ(main->run().flags.broadcastBusy.load(), 0);
    EXPECT_EQ(prompts.LastMessage(), "送信を途中キャンセルしました。");
    EXPECT_TRUE(Enabled(addressbook::kBcSendBox));
    EXPECT_FALSE(Enabled(addressbook::kBcStop));
    EXPECT_TRUE(Enabled(BarButtonOfThePage()));
}

TEST_F(BroadcastPageTest, ARunStillGoingIsStoppedAndWaitedForWhenTheWindowGoes) {
    FillBoxFromRoster();
    Click(addressbook::kBcSendBox);
    ASSERT_EQ(sender->requests.size(), 1u);
    int waits = 0;
    sender->waitsOut = &waits;
    main.reset();
    EXPECT_EQ(waits, 1);
}

TEST_F(BroadcastPageTest, ABoxLoadedAfterAnInterruptedRunLeavesOutWhatItMailed) {
    // A run killed after mailing the first row, with the second's "." unanswered.
    const fs::path box = m_dir.path() / "data/Doho/会員.sdh";
    ASSERT_TRUE(common::WriteFileAtomically(
        box, platform::Utf8ToCp932("a@example.jp\tA\r\nb@example.jp\tB\r\nc@example.jp\tC\r\n")));
    addressbook::ResumeBroadcastBox(box);
    {
        addressbook::BroadcastJournal journal(box);
        ASSERT_TRUE(journal.Open());
        ASSERT_TRUE(journal.Sending(0, false) && journal.Sent(0, false) && journal.Sending(1, false));
    }
    prompts.answers = {false};
    PickRoster(QStringLiteral("会員.csv"));
    ASSERT_EQ(Box().rows.Count(), 1);
    EXPECT_EQ(Box().rows.Cell(0, 0), "c@example.jp");
    ASSERT_FALSE(prompts.questions.empty());
    EXPECT_NE(prompts.questions.back().find("不明"), std::string::npos) << prompts.questions.back();
    EXPECT_EQ(platform::Cp932ToUtf8(*common::ReadFileBytes(box)), "c@example.jp\tC\r\n");
}

TEST_F(BroadcastPageTest, EmptyBoxAndSendTellTheUser) {
    // A mail-folder-less data folder: the combo holds the address list and the roster file.
    auto* combo = Control<QComboBox>(addressbook::kBcRosterCombo);
    EXPECT_NE(combo->findText(QStringLiteral("会員.csv")), -1);
    PickRoster(QStringLiteral("宛先ﾘｽﾄ"));
    EXPECT_EQ(Roster().rows.Count(), 0);
    page->OnSendBroadcast();
    EXPECT_EQ(prompts.LastMessage(), "送信BOXに送信アイテムがありません");
    EXPECT_TRUE(sender->requests.empty());
}

TEST_F(BroadcastPageTest, MailFolderMembersAreChangedAndAddedThroughTheirMailFiles) {
    PickRoster(QStringLiteral("会員名簿"));
    ASSERT_EQ(Roster().rows.Count(), 1);
    EXPECT_EQ(Roster().rows.Cell(0, 0), "old@example.jp");
    const fs::path mail = Roster().rows.Cell(0, 2);
    EXPECT_EQ(mail, memberFolder() / "100_10000000.eml");

    // Shown: the member's mail opens in the program's viewer, at its row of the folder.
    page->rosterList()->SelectSingleRow(0);
    main->OnCommand(addressbook::kCmdShowRosterItem);
    ASSERT_EQ(reading.viewerRows.size(), 1u);
    const int folderId = reading.viewerRows[0].listId;
    EXPECT_EQ(main->GetRowFilePath(folderId, reading.viewerRows[0].row), mail.string());

    // Changed: OK without an edit changes nothing; a new name and address rewrite the From line.
    page->rosterList()->SelectSingleRow(0);
    prompts.answerDialog = [](QDialog& dialog) {
        auto& member = dynamic_cast<addressbook::CDohoUpd&>(dialog);
        EXPECT_TRUE(member.contentEdit()->toPlainText().contains(QStringLiteral("member text")));
        member.accept();
        return member.result();
    };
    main->OnCommand(addressbook::kCmdEditRosterItem);
    EXPECT_EQ(*common::ReadFileBytes(mail), "From: Old Name <old@example.jp>\r\nSubject: hello\r\n"
                                            "Date: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nmember text\r\n");
    prompts.answerDialog = [](QDialog& dialog) {
        auto& member = dynamic_cast<addressbook::CDohoUpd&>(dialog);
        EXPECT_EQ(testsupport::AccessibilityFindings(&member), QStringList());
        Type(member.addressEdit(), "new@example.jp");
        Type(member.nameEdit(), ""); // an empty name gives the bare address
        member.accept();
        return member.result();
    };
    main->OnCommand(addressbook::kCmdEditRosterItem);
    EXPECT_TRUE(common::ReadFileBytes(mail)->starts_with("From: new@example.jp\r\nSubject: hello\r\n"));
    EXPECT_EQ(Roster().rows.Cell(0, 0), "new@example.jp");
    // Read again from the folder's list, the roster keeps the change.
    PickRoster(QStringLiteral("会員名簿"));
    ASSERT_EQ(Roster().rows.Count(), 1);
    EXPECT_EQ(Roster().rows.Cell(0, 0), "new@example.jp");
    EXPECT_EQ(Roster().rows.Cell(0, 1), "");

    // An empty address is refused and the dialog stays; then a member is added as a file of its own.
    prompts.answerDialog = [this](QDialog& dialog) {
        auto& member = dynamic_cast<addressbook::CDohoUpd&>(dialog);
        member.accept();
        EXPECT_EQ(prompts.LastMessage(), "メールアドレスは省略できません");
        EXPECT_EQ(member.result(), 0);
        Type(member.addressEdit(), "added@example.jp");
        Type(member.nameEdit(), "追加");
        member.accept();
        return member.result();
    };
    main->OnCommand(addressbook::kCmdAddRosterItem);
    ASSERT_EQ(Roster().rows.Count(), 2);
    EXPECT_EQ(Roster().rows.Cell(1, 0), "added@example.jp");
    const fs::path added = Roster().rows.Cell(1, 2);
    EXPECT_EQ(added.parent_path(), memberFolder());
    EXPECT_TRUE(added.filename().string().ends_with("_10000000.eml"));
    // Loaded again from the folder, the roster finds both members in their files.
    PickRoster(QStringLiteral("会員名簿"));
    ASSERT_EQ(Roster().rows.Count(), 2);

    // Deleted after asking: the first member's mail leaves the folder, the added one stays.
    const int before = static_cast<int>(prompts.questions.size());
    for (int row = 0; row < 2; ++row)
        if (Roster().rows.Cell(row, 2) == mail.string())
            page->rosterList()->SelectSingleRow(row);
    main->OnCommand(addressbook::kCmdDeleteRosterItems);
    ASSERT_EQ(static_cast<int>(prompts.questions.size()), before + 1);
    EXPECT_EQ(prompts.LastQuestion(), "選択しているメールを 会員名簿 フォルダから削除しますか?");
    ASSERT_EQ(Roster().rows.Count(), 1);
    EXPECT_EQ(Roster().rows.Cell(0, 2), added.string());
    EXPECT_FALSE(fs::exists(mail));
    EXPECT_TRUE(fs::exists(added));
    PickRoster(QStringLiteral("会員名簿"));
    EXPECT_EQ(Roster().rows.Count(), 1);
}

TEST_F(BroadcastPageTest, RosterFilesAreImportedWrittenOutOpenedAndRemoved) {
    auto* combo = Control<QComboBox>(addressbook::kBcRosterCombo);
    const fs::path outside = m_dir.path() / "elsewhere/新会員.csv";
    const fs::path imported = data() / "Doho/新会員.csv";
    testsupport::WriteFile(outside, platform::Utf8ToCp932("新人,new@example.jp\r\n"));
    prompts.filesToOpen = {outside.string()};
    Click(addressbook::kBcBrowseRoster);
    EXPECT_EQ(prompts.LastMessage(), "同報メールフォルダにコピーしました");
    EXPECT_TRUE(fs::exists(imported));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("新会員.csv")) << "listed right after the address list";
    EXPECT_EQ(combo->currentIndex(), 1);
    ASSERT_EQ(Roster().rows.Count(), 1);
    EXPECT_EQ(Roster().rows.Cell(0, 0), "new@example.jp");

    // The same name again is asked about: Cancel keeps the file, OK replaces it, listed once.
    testsupport::WriteFile(outside, platform::Utf8ToCp932("別人,other@example.jp\r\n"));
    const int items = combo->count();
    prompts.answers = {false};
    Click(addressbook::kBcBrowseRoster);
    EXPECT_EQ(prompts.LastQuestion(), "このファイルは同報フォルダに既に存在します、上書きコピーしますか?");
    EXPECT_EQ(Roster().rows.Cell(0, 0), "new@example.jp");
    prompts.answers = {true};
    Click(addressbook::kBcBrowseRoster);
    EXPECT_EQ(combo->count(), items);
    EXPECT_EQ(Roster().rows.Cell(0, 0), "other@example.jp");

    // A file chosen inside the broadcast folder is only chosen.
    PickRoster(QStringLiteral("宛先ﾘｽﾄ"));
    const size_t messages = prompts.messages.size();
    prompts.filesToOpen = {(data() / "Doho/会員.csv").string()};
    Click(addressbook::kBcBrowseRoster);
    EXPECT_EQ(combo->currentText(), QStringLiteral("会員.csv"));
    EXPECT_EQ(Roster().rows.Count(), 3);
    EXPECT_EQ(prompts.messages.size(), messages);
    EXPECT_EQ(combo->count(), items);

    // Written out as CSV, proposed under the roster's own title; an existing file is asked about,
    // and a file that cannot be written is told.
    const fs::path out = m_dir.path() / "out.csv";
    prompts.saveFile = out.string();
    main->OnCommand(addressbook::kCmdExportRoster);
    EXPECT_EQ(prompts.proposedSaveFiles.back(), (data() / "Doho/会員.csv").string());
    EXPECT_EQ(platform::Cp932ToUtf8(*common::ReadFileBytes(out)),
              "山田 花子,hanako@example.jp\r\n鈴木,suzuki@example.jp\r\n佐藤,sato@example.jp\r\n");
    EXPECT_EQ(prompts.LastMessage(), "変換が終了しました");
    PickRoster(QStringLiteral("新会員.csv"));
    prompts.answers = {false};
    main->OnCommand(addressbook::kCmdExportRoster);
    EXPECT_EQ(prompts.LastQuestion(), "既に同名のファイルが存在します。上書きしてもよいですか？");
    EXPECT_NE(common::ReadFileBytes(out)->find("hanako"), std::string::npos) << "kept";
    prompts.saveFile = (m_dir.path() / "missing/out.csv").string();
    main->OnCommand(addressbook::kCmdExportRoster);
    EXPECT_TRUE(prompts.LastMessage().starts_with("書き込みモードでオープンできません"))
        << prompts.LastMessage();

    // Changed with the desktop's program for CSV files.
    main->OnCommand(addressbook::kCmdEditRosterItem);
    EXPECT_EQ(desktopOpened, std::vector<fs::path>{imported});

    // Removed after asking: the file goes, its send box stays, the roster now at its place is chosen.
    Click(addressbook::kBcCopyRoster);
    const fs::path box = data() / "Doho/新会員.sdh";
    ASSERT_TRUE(fs::exists(box));
    prompts.answers = {false};
    main->OnCommand(addressbook::kCmdRemoveRoster);
    EXPECT_EQ(prompts.LastQuestion(),
              imported.string() + " \nを削除して同報メールの名簿リストからはずしますか?");
    EXPECT_TRUE(fs::exists(imported));
    main->OnCommand(addressbook::kCmdRemoveRoster);
    EXPECT_FALSE(fs::exists(imported));
    EXPECT_TRUE(fs::exists(box));
    EXPECT_EQ(combo->findText(QStringLiteral("新会員.csv")), -1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(page->CurrentRoster().name, "会員.csv");
    EXPECT_EQ(Roster().rows.Count(), 3);
    EXPECT_EQ(page->sendBoxPath(), data() / "Doho/会員.sdh");
}

TEST_F(BroadcastPageTest, TheFileChooserOpensWhereTheLastImportCameFrom) {
    const fs::path elsewhere = m_dir.path() / "取り込み元";
    testsupport::WriteFile(elsewhere / "新会員.csv", platform::Utf8ToCp932("新人,new@example.jp\r\n"));
    testsupport::WriteFile(elsewhere / "案内.txt", platform::Utf8ToCp932("本文\r\n"));
    prompts.filesToOpen = {(elsewhere / "新会員.csv").string()};
    Click(addressbook::kBcBrowseRoster);
    prompts.filesToOpen = {(elsewhere / "案内.txt").string()};
    Click(addressbook::kBcBrowseBody);
    prompts.filesToOpen = {};
    Click(addressbook::kBcBrowseRoster); // cancelled: the folder stays
    EXPECT_EQ(prompts.openStartFolders,
              (std::vector<std::string>{"", elsewhere.string(), elsewhere.string()}));

    // Kept by the settings' save for the next run.
    ASSERT_TRUE(main->SaveSettings());
    const std::string saved = testsupport::ReadFile(data() / "IniFilev.txt");
    EXPECT_NE(saved.find(platform::Utf8ToCp932("LastDohoFolder=" + elsewhere.string() + "\r\n")),
              std::string::npos);
}

TEST_F(BroadcastPageTest, AMailFolderLeavesTheRosterListWithItsMails) {
    auto* combo = Control<QComboBox>(addressbook::kBcRosterCombo);
    const int items = combo->count();
    PickRoster(QStringLiteral("宛先ﾘｽﾄ"));
    main->OnCommand(addressbook::kCmdRemoveRoster);
    EXPECT_EQ(combo->count(), items) << "the address list is no roster of the page's own";

    PickRoster(QStringLiteral("会員名簿"));
    const int index = combo->currentIndex();
    ASSERT_EQ(index, items - 1);
    const size_t questions = prompts.questions.size();
    main->OnCommand(addressbook::kCmdRemoveRoster);
    EXPECT_EQ(prompts.questions.size(), questions) << "nothing is deleted, so nothing is asked";
    EXPECT_EQ(combo->findText(QStringLiteral("会員名簿")), -1);
    EXPECT_EQ(combo->currentIndex(), index - 1) << "the last item went: the one before is chosen";
    EXPECT_TRUE(fs::exists(memberFolder() / "100_10000000.eml"));
    page->FillRosterCombo();
    EXPECT_EQ(combo->findText(QStringLiteral("会員名簿")), -1);
}

TEST_F(BroadcastPageTest, BodyFilesAreImportedComposedChangedAndDeleted) {
    const fs::path text = data() / "Doho/Text";
    fs::remove_all(text);
    const auto record = [](const std::string& subject, const std::string& server) {
        return platform::Utf8ToCp932("Reply: 8\r\nFrom: 同報 <me@example.jp>\r\nSubject: " + subject +
                                     "\r\nServer: " + server + "\r\nText: \r\n本文\r\n");
    };
    testsupport::WriteFile(text / "a.txt", record("A", "home"));
    testsupport::WriteFile(text / "b.txt", record("B", "home"));
    main->run().settings.lastBroadcastText = "b.txt";
    page->InitBroadcastPage();
    auto* combo = Control<QComboBox>(addressbook::kBcBodyCombo);
    auto* subject = Control<QPlainTextEdit>(addressbook::kBcSubject);
    ASSERT_NE(subject, nullptr);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("B"));

    // Imported: copied into the body folder, listed first and shown; the same name asks first.
    const fs::path outside = m_dir.path() / "elsewhere/お知らせ.txt";
    testsupport::WriteFile(outside, record("お知らせ", "home"));
    prompts.filesToOpen = {outside.string()};
    Click(addressbook::kBcBrowseBody);
    EXPECT_EQ(prompts.LastMessage(), "同報メールフォルダにコピーしました");
    EXPECT_EQ(combo->itemText(0), QStringLiteral("お知らせ.txt"));
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("お知らせ"));
    EXPECT_EQ(main->run().settings.lastBroadcastText, "お知らせ.txt");
    testsupport::WriteFile(outside, record("訂正", "home"));
    prompts.answers = {false};
    Click(addressbook::kBcBrowseBody);
    EXPECT_EQ(prompts.LastQuestion(), "このファイルは同報フォルダに既に存在します、上書きコピーしますか?");
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("お知らせ"));
    Click(addressbook::kBcBrowseBody);
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("訂正"));
    EXPECT_EQ(combo->count(), 3);

    // Changed in the compose window, which saves back into the file; not while the user keeps
    // another mail open there.
    Click(addressbook::kBcChangeBody);
    ASSERT_EQ(reading.opened.size(), 1u);
    EXPECT_EQ(reading.opened[0].startFile, (text / "お知らせ.txt").string());
    EXPECT_EQ(reading.opened[0].replyKind, 8);
    EXPECT_EQ(reading.opened[0].caption, "同報メールの変更");
    EXPECT_EQ(reading.opened[0].subject, "訂正");
    reading.keepOpen = true;
    Click(addressbook::kBcChangeBody);
    EXPECT_EQ(reading.opened.size(), 1u);
    reading.keepOpen = false;
    Click(addressbook::kBcNewBody);
    ASSERT_EQ(reading.opened.size(), 2u);
    EXPECT_EQ(reading.opened[1].replyKind, 8) << "a new body is composed in broadcast mode";
    EXPECT_TRUE(reading.opened[1].startFile.empty());

    // Deleted after asking; the body now at its place is shown; the last one leaves the fields
    // empty and nothing to change or delete.
    prompts.answers = {false};
    Click(addressbook::kBcDeleteBody);
    EXPECT_EQ(prompts.LastQuestion(), (text / "お知らせ.txt").string() + " \nを削除しますか?");
    EXPECT_TRUE(fs::exists(text / "お知らせ.txt"));
    Click(addressbook::kBcDeleteBody);
    EXPECT_FALSE(fs::exists(text / "お知らせ.txt"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("a.txt"));
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("A"));
    EXPECT_EQ(main->run().settings.lastBroadcastText, "a.txt");
    Click(addressbook::kBcDeleteBody);
    EXPECT_EQ(combo->currentText(), QStringLiteral("b.txt"));
    Click(addressbook::kBcDeleteBody);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_TRUE(subject->toPlainText().isEmpty());
    EXPECT_TRUE(Control<QPlainTextEdit>(addressbook::kBcBody)->toPlainText().isEmpty());
    EXPECT_FALSE(Enabled(addressbook::kBcDeleteBody));
    EXPECT_FALSE(Enabled(addressbook::kBcChangeBody));

    // A body the compose window saved is listed, chosen and shown.
    page->ShowBroadcastMail(text / "gone.txt");
    EXPECT_EQ(combo->count(), 0);
    testsupport::WriteFile(text / "新規.txt", record("新しい本文", "home"));
    page->ShowBroadcastMail(text / "新規.txt");
    EXPECT_EQ(combo->currentText(), QStringLiteral("新規.txt"));
    EXPECT_EQ(subject->toPlainText(), QStringLiteral("新しい本文"));
    EXPECT_TRUE(Enabled(addressbook::kBcChangeBody));
}

TEST_F(BroadcastPageTest, TheLogFolderOpensOnceARunMadeIt) {
    Click(addressbook::kBcLog);
    EXPECT_EQ(prompts.LastMessage(), "同報メールログファイルがありません");
    EXPECT_TRUE(desktopOpened.empty());
    fs::create_directories(data() / "Doho/Log");
    Click(addressbook::kBcLog);
    EXPECT_EQ(desktopOpened, std::vector<fs::path>{data() / "Doho/Log"});
}

TEST_F(BroadcastPageTest, ABodysAttachmentOpensUnlessItsFileIsGone) {
    const fs::path text = data() / "Doho/Text";
    testsupport::WriteFile(text / "添付/here.pdf", "%PDF");
    testsupport::WriteFile(text / "添付.txt",
                           platform::Utf8ToCp932("Reply: 8\r\nSubject: s\r\nAttfr: "
                                                 "here.pdf|gone.doc\r\nText: \r\n本文\r\n"));
    main->run().settings.lastBroadcastText = "添付.txt";
    page->InitBroadcastPage();
    auto* list = Control<QTreeWidget>(addressbook::kBcAttachments);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    list->setCurrentItem(list->topLevelItem(0));
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    EXPECT_EQ(desktopOpened, std::vector<fs::path>{text / "添付/here.pdf"});
    list->setCurrentItem(list->topLevelItem(1));
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(desktopOpened.size(), 1u);
    EXPECT_EQ(prompts.LastMessage(), "現在この添付ファイルは有効でないか、関連付けされていません");
}

TEST(BroadcastPreviewTextTest, PriorityAndSizesAsThePreviewNamesThem) {
    EXPECT_EQ(addressbook::PreviewPriorityText("X-Priority: 2"), "重要度: 高");
    EXPECT_EQ(addressbook::PreviewPriorityText("X-Priority: 4"), "重要度: 低");
    for (const char* other : {"X-Priority: 1", "X-Priority: 3", ""})
        EXPECT_EQ(addressbook::PreviewPriorityText(other), "重要度: 普通") << other;

    testsupport::TempDir dir;
    const fs::path a = dir.path() / "a.bin", b = dir.path() / "b.bin";
    ASSERT_TRUE(common::WriteFileAtomically(a, std::string(1000, 'a')));
    ASSERT_TRUE(common::WriteFileAtomically(b, std::string(2500, 'b')));
    EXPECT_EQ(addressbook::PreviewStatusText(120, ""), "本文は 120 バイトです。");
    EXPECT_EQ(addressbook::PreviewStatusText(120, a.string() + "|" + b.string()),
              "本文は 120 バイトです。添付ファイルは 3500 バイトです。");
    // A file that is gone counts nothing; the list ends at its first empty field.
    EXPECT_EQ(addressbook::PreviewStatusText(5, (dir.path() / "gone").string() + "|" + a.string() + "||" +
                                                    b.string()),
              "本文は 5 バイトです。添付ファイルは 1000 バイトです。");
}

} // namespace
