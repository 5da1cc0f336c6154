// The junk commands of the main window on real files: registering the senders of selected mails
// (the mails go to the trash), the junk-sender list's delete commands and its list file, and the
// junk tests reading the registered senders.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>

#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CCustmize.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/TransportCommandIds.h"
#include "transport/widgets/JunkController.h"

using namespace frame;
namespace fs = std::filesystem;
using testsupport::MailFileNamesIn;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Builds a minimal mail with CRLF line ends: From, Subject and a fixed Date header, then a
// one-line body.
std::string Mail(const std::string& from, const std::string& subject) {
    return "From: " + from + "\r\nSubject: " + subject +
           "\r\nDate: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nbody\r\n";
}

// Gives file names in the form the tests write; for example, n = 1 yields m00100_10000000.eml.
std::string MailName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "m%03d00_10000000.eml", n);
    return name;
}

class JunkControllerTest : public ::testing::Test {
protected:
    // Each test gets its own data folder; only data/Mail/Recv/Box exists before start, and the one
    // test that needs Spam/Box creates it itself.
    void SetUp() override {
        testsupport::EnsureQtApp();
        mail = m_dir / "data/Mail";
        box = mail / "Recv/Box";
        fs::create_directories(box);
    }

    // Builds the main window with the recording prompts and a single JunkController factory that
    // keeps a pointer in junk, then starts the run. The question handler is installed only after
    // StartRun, so questions asked during start-up never reach questions.
    void start(frame::Services services = {}) {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services = services;
        options.controllers = {
            [this](frame::ControllerWiring& wiring) -> std::unique_ptr<frame::CommandOwner> {
                auto made = std::make_unique<transport::JunkController>(wiring.run, wiring.port,
                                                                        wiring.areas.folderDialogs);
                junk = made.get();
                return made;
            }};
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        prompts.answerQuestion = [this](const std::string& text) {
            questions.push_back(text);
            return answer;
        };
    }

    void showBox() {
        // Makes the Box pane current before switching to the mail-folder view, so the switch shows
        // Box.
        main->run().view.currentFolderListId =
            main->run().lists.folders().FindFolderByPath(box.string())->listId;
        main->SwitchToList(store::kViewMailFolder, true, false);
    }

    // Selects these rows of a list (all when empty).
    void select(int listId, std::vector<int> rows = {}) {
        store::CColorList* control = main->ListControl(listId);
        control->selectionModel()->clearSelection();
        // rows is taken by value, so filling it with every row index leaves the caller's vector
        // alone; each index then selects its whole row.
        if (rows.empty())
            for (int row = 0; row < main->FindList(listId)->rows.Count(); ++row)
                rows.push_back(row);
        for (int row : rows)
            control->selectionModel()->select(control->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Selects the rows of a mail list whose files have these names.
    void selectFiles(int listId, const std::vector<std::string>& names) {
        // Matches rows by the file name of each row's mail file, so the order of rows in the list
        // does not matter.
        std::vector<int> rows;
        for (int row = 0; row < main->FindList(listId)->rows.Count(); ++row)
            if (std::find(names.begin(), names.end(),
                          fs::path(main->GetRowFilePath(listId, row)).filename()) != names.end())
                rows.push_back(row);
        select(listId, rows);
    }

    // Reads the junk-sender list's first column, row by row, in list order.
    std::vector<std::string> senders() {
        std::vector<std::string> texts;
        const store::ListRows& rows = main->FindList(store::kJunkSenderListId)->rows;
        for (int row = 0; row < rows.Count(); ++row)
            texts.emplace_back(rows.Cell(row, 0));
        return texts;
    }

    // Appends straight to the junk-sender list's rows, without the add command or its prompts.
    void addSenders(const std::vector<std::string>& addresses) {
        for (const std::string& address : addresses)
            main->FindList(store::kJunkSenderListId)->rows.Append({{address}});
    }

    // Switches the junk folder on or off through the folder-tree display entries aligned with
    // kJunkListId; the loop covers entries 0 to 11.
    void setJunkFolderShown(bool shown) {
        for (int n = 0; n < 12; ++n) {
            common::CDisplayItem& item = main->run().settings.displayItems.Entry(common::kFolderTreeTable, n);
            if (item.alignment == store::kJunkListId)
                item.show = shown ? 1 : 0;
        }
    }

    TempDir m_dir;
    fs::path mail, box;
    testsupport::RecordingPrompts prompts;
    // Owned by the window in main; set by the factory during start and valid only while main
    // lives.
    transport::JunkController* junk = nullptr;
    // Declared after m_dir and prompts, so it is destroyed before them: the window and its
    // controllers, which hold &prompts and use the data folder, go first.
    std::unique_ptr<frame::MainWindow> main;
    std::vector<std::string> questions;
    // The value answerQuestion returns to every question; tests flip it before each command.
    bool answer = true;
};

} // namespace

TEST_F(JunkControllerTest, RegistersEachNewSenderOnceAndMovesTheMailsToTheTrash) {
    WriteFile(box / MailName(1), Mail("Spam <spam@example.com>", "one"));
    WriteFile(box / MailName(2), Mail("other@example.com", "two"));
    WriteFile(box / MailName(3), Mail("spam@example.com", "three"));
    WriteFile(box / MailName(4), Mail("keep@example.com", "four"));
    start();
    ASSERT_TRUE(junk->IsJunkFolderShown());
    showBox();
    selectFiles(main->GetCurrentListId(), {MailName(1), MailName(2), MailName(3)});
    main->OnCommand(transport::kCmdAddSenderToJunkList);

    std::vector<std::string> registered = senders();
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered, (std::vector<std::string>{"other@example.com", "spam@example.com"}));
    EXPECT_EQ(
        prompts.LastMessage(),
        "迷惑メールの送信者に 2 件追加しました、\n登録された発信者からのメールは迷惑メール扱いになります");
    EXPECT_EQ(MailFileNamesIn(mail / "Dust/Box").size(), 3u);
    EXPECT_EQ(main->FindList(main->GetCurrentListId())->rows.Count(), 1);
    EXPECT_EQ(main->FindList(store::kTrashListId)->rows.Count(), 3);

    // The junk tests now find the sender, without regard to case.
    common::CMailHeader header;
    header.fromAddress = "SPAM@example.com";
    header.subject = "日本語";
    const std::string body = "本文";
    EXPECT_EQ(junk->TestJunkMail(header, &body), transport::kJunkReasonSender);
}

// The registered entry differs only in case from the mail's sender, so nothing is added and the
// entry keeps its original spelling, yet the mail still moves to the trash.
TEST_F(JunkControllerTest, ARegisteredSenderIsNotAddedAgainButItsMailStillGoesToTheTrash) {
    WriteFile(box / MailName(1), Mail("spam@example.com", "again"));
    start();
    addSenders({"Spam@Example.com"});
    showBox();
    select(main->GetCurrentListId());
    main->OnCommand(transport::kCmdAddSenderToJunkList);

    EXPECT_EQ(prompts.LastMessage(), "既に登録されています");
    EXPECT_EQ(senders(), std::vector<std::string>{"Spam@Example.com"});
    EXPECT_EQ(MailFileNamesIn(mail / "Dust/Box"), std::vector<std::string>{MailName(1)});
}

// With no selection the command reports the same message as for an already registered sender; with
// the junk folder hidden it shows its own message, registers nothing and leaves the mail in Box.
TEST_F(JunkControllerTest, NothingSelectedOrJunkFolderOffRegistersNothing) {
    WriteFile(box / MailName(1), Mail("spam@example.com", "x"));
    start();
    showBox();
    select(main->GetCurrentListId(), {});
    main->ListControl(main->GetCurrentListId())->selectionModel()->clearSelection();
    main->OnCommand(transport::kCmdAddSenderToJunkList);
    EXPECT_EQ(prompts.LastMessage(), "既に登録されています");

    setJunkFolderShown(false);
    select(main->GetCurrentListId());
    main->OnCommand(transport::kCmdAddSenderToJunkList);
    EXPECT_EQ(prompts.LastMessage(), "迷惑メールフォルダが無効になっています");
    EXPECT_TRUE(senders().empty());
    EXPECT_EQ(MailFileNamesIn(box), std::vector<std::string>{MailName(1)});

    // The junk tests are off with the folder, even for a registered sender.
    addSenders({"spam@example.com"});
    common::CMailHeader header;
    header.fromAddress = "spam@example.com";
    // With the folder hidden, TestJunkMail returns 0 and accepts a null body.
    EXPECT_EQ(junk->TestJunkMail(header, nullptr), 0);
}

// Refusing the question leaves all three entries; accepting removes rows 0 and 2 and rewrites
// lst_spamd.txt so that it holds only b.
TEST_F(JunkControllerTest, DeletingSelectedEntriesAsksAndWritesTheListFile) {
    start();
    addSenders({"a@example.com", "b@example.com", "c@example.com"});
    select(store::kJunkSenderListId, {0, 2});

    answer = false;
    main->OnCommand(transport::kCmdDeleteJunkEntries);
    EXPECT_EQ(questions, std::vector<std::string>{"選択されている項目を削除します"});
    EXPECT_EQ(senders().size(), 3u);

    answer = true;
    main->OnCommand(transport::kCmdDeleteJunkEntries);
    EXPECT_EQ(senders(), std::vector<std::string>{"b@example.com"});
    const std::string file = ReadFile(mail / "lst_spamd.txt");
    EXPECT_NE(file.find("b@example.com"), std::string::npos);
    EXPECT_EQ(file.find("a@example.com"), std::string::npos);

    // Nothing selected: nothing asked.
    questions.clear();
    // With the selection cleared, the command returns before asking anything.
    main->ListControl(store::kJunkSenderListId)->selectionModel()->clearSelection();
    main->OnCommand(transport::kCmdDeleteJunkEntries);
    EXPECT_TRUE(questions.empty());
}

// Each call asks once, so the refused call and the accepted call leave two identical questions.
TEST_F(JunkControllerTest, DeletingAllEntriesAsksThenEmptiesTheListAndItsFile) {
    start();
    addSenders({"a@example.com", "b@example.com"});
    answer = false;
    main->OnCommand(transport::kCmdDeleteAllJunkEntries);
    EXPECT_EQ(senders().size(), 2u);

    answer = true;
    main->OnCommand(transport::kCmdDeleteAllJunkEntries);
    EXPECT_EQ(questions, (std::vector<std::string>{"全ての項目を削除します", "全ての項目を削除します"}));
    EXPECT_TRUE(senders().empty());
    EXPECT_EQ(ReadFile(mail / "lst_spamd.txt").find("a@example.com"), std::string::npos);
}

// The dialog answer checks that the name field is read-only, ticks the grid box and accepts. The
// command only queues the customisation, so lastCustomizeRequest stays {0, 0} until the event loop
// runs it; it then holds the junk-sender list id and 2, and cus_spamd.txt records Grid=1.
TEST_F(JunkControllerTest, CustomizingTheListIsQueuedForTheFolderCustomisation) {
    start();
    std::string shownName;
    prompts.answerDialog = [&](QDialog& dialog) {
        auto* customize = qobject_cast<store::CCustmize*>(&dialog);
        // Any other dialog is rejected so that it cannot block the test.
        if (!customize)
            return static_cast<int>(QDialog::Rejected);
        shownName = customize->nameEdit()->text().toStdString();
        EXPECT_TRUE(customize->nameEdit()->isReadOnly());
        customize->gridBox()->setChecked(true);
        customize->accept();
        return customize->result();
    };
    main->OnCommand(transport::kCmdCustomizeJunkList);
    EXPECT_EQ(junk->lastCustomizeRequest, (std::pair<int, int>{0, 0})) << "queued, not run at once";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return junk->lastCustomizeRequest.first != 0; }, testsupport::kHangTimeoutMs));
    EXPECT_EQ(junk->lastCustomizeRequest, (std::pair<int, int>{store::kJunkSenderListId, 2}));
    EXPECT_EQ(shownName, "迷惑メール発信元アドレス");
    EXPECT_NE(ReadFile(mail / "cus_spamd.txt").find("Grid=1"), std::string::npos);
}

// From the junk list the command registers the sender and drops the row, but the file stays in
// Spam/Box and nothing reaches Dust/Box.
TEST_F(JunkControllerTest, InTheJunkListOnlyTheRowGoesAndTheMailStaysInTheJunkFolder) {
    fs::create_directories(mail / "Spam/Box");
    WriteFile(mail / "Spam/Box" / MailName(1), Mail("junk@example.com", "x"));
    start();
    main->SwitchToList(store::kViewJunk, true, false);
    ASSERT_EQ(main->GetCurrentListId(), store::kJunkListId);
    ASSERT_EQ(main->FindList(store::kJunkListId)->rows.Count(), 1);
    select(store::kJunkListId);
    main->OnCommand(transport::kCmdAddSenderToJunkList);

    EXPECT_EQ(senders(), std::vector<std::string>{"junk@example.com"});
    EXPECT_EQ(main->FindList(store::kJunkListId)->rows.Count(), 0);
    EXPECT_EQ(MailFileNamesIn(mail / "Spam/Box"), std::vector<std::string>{MailName(1)});
    EXPECT_TRUE(MailFileNamesIn(mail / "Dust/Box").empty());
}
