// "送信" on the broadcast page through the real send worker, against the private dovecot submission
// service and its sink (which refuses every recipient whose address begins with "refused" with
// 550): the accepted rows arrive, leave the send box on screen and in its file, the refused row
// stays, and the end offers the run's log.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QProgressBar>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "addressbook/BroadcastPageIds.h"
#include "addressbook/BroadcastRosterFiles.h"
#include "addressbook/widgets/AddressBookService.h"
#include "addressbook/widgets/BroadcastPage.h"
#include "addressbook/widgets/BroadcastWorkerSender.h"
#include "common/AtomicFile.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainControlIds.h"
#include "platform/Codepage.h"
#include "store/ListIds.h"
#include "store/ListPane.h"
#include "store/widgets/CColorList.h"
#include "support/DataFolderBuilder.h"
#include "support/DovecotFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "transport/SendServerHost.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// One submission environment for every test in this file, made at static initialisation and handed
// to each fixture's SubmissionFixture base.
SubmissionEnvironment* const g_environment = AddSubmissionEnvironment("plain login");

// The send worker's host: every password question gets an empty answer, and keeping or storing one
// does nothing, so nothing in a run waits for a person.
class NoPromptHost : public transport::SendServerHost {
public:
    transport::PasswordAnswer AskPassword(const std::string&) override { return {}; }
    std::string GetTypedPassword(int) override { return {}; }
    void KeepTypedPassword(int, const std::string&) override {}
    void StorePopPassword(int, const std::string&) override {}
};

class BroadcastSendDovecotTest : public SubmissionFixture {
protected:
    BroadcastSendDovecotTest() : SubmissionFixture(g_environment) {}

    // The base may skip when the server is not ready, so nothing below runs then. interval is read
    // here, so a subclass sets it before calling this SetUp.
    void SetUp() override {
        SubmissionFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        EnsureQtApp();
        DataFolderBuilder folder(data());
        common::CMailAccount& account = folder.Account(0, "home");
        account.senderName = "山田 太郎";
        account.senderAddress = "taro@example.jp";
        account.smtpServer = "127.0.0.1";
        account.smtpPort = m_server->plainPort();
        account.options = common::kAccountAuthBeforeSend;
        account.authKind = 0x1; // SMTP AUTH
        account.authAccount = "u1";
        account.smtpPassword = "pw1";
        folder.settings.broadcastIntervalSeconds = interval;
        folder.WriteSettings();
        fs::create_directories(data() / "Doho");
        // The roster is written in CP932 with CRLF lines. Its second row, refused@, is the one the
        // sink refuses.
        ASSERT_TRUE(common::WriteFileAtomically(
            data() / "Doho/会員.csv",
            platform::Utf8ToCp932("一郎,one@example.jp\r\n二郎,refused@example.jp\r\n"
                                  "三郎,three@example.jp\r\n")));

        // Every broadcast run here uses the real worker sender with NoPromptHost in place of any
        // prompting host.
        service.SetSenderFactory([this](frame::RunContext& run, frame::ComposeHost&, QObject* parent) {
            return static_cast<addressbook::BroadcastSender*>(
                new addressbook::BroadcastWorkerSender(run, host, parent));
        });
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = data();
        options.services.addressBook = &service;
        options.services.reading = &reading;
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        main->SwitchToList(store::kViewBroadcast, true, true);
        // The broadcast page is made by queued calls after the switch, so it is fetched only once
        // they have run.
        ASSERT_TRUE(WaitForQueuedCalls());
        page = service.broadcastPage();
        ASSERT_NE(page, nullptr);
    }

    fs::path data() const { return m_dir.path() / "data"; }
    // Seconds from one mail's start to the next; set before SetUp.
    int interval = 0;
    store::ListPane& Box() { return *main->FindList(store::kBroadcastBoxListId); }

    // A disabled button fails the test, so a click can never silently do nothing.
    void Click(int id) {
        auto* button = qobject_cast<QAbstractButton*>(main->Control(id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }

    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // test emits it to load the roster as a user pick would.
    void PickRoster() {
        auto* combo = qobject_cast<QComboBox*>(main->Control(addressbook::kBcRosterCombo));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(QStringLiteral("会員.csv"));
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // "送信" pressed and confirmed, and the run waited for; the question at its end.
    std::string SendAndWait() {
        // Every question except the end one is answered yes. The end question, found by
        // "ログを表示しますか?", is recorded and declined, so no log is opened. The state must be Sending
        // right after the click. The answer is cleared afterwards so later prompts are not
        // answered by a stale lambda.
        std::string endQuestion;
        prompts.answerQuestion = [&endQuestion](const std::string& text) {
            if (text.find("ログを表示しますか?") == std::string::npos)
                return true; // "N 件のメールを送信します"
            endQuestion = text;
            return false;
        };
        Click(addressbook::kBcSendBox);
        EXPECT_EQ(page->state(), addressbook::BroadcastRunState::Sending) << prompts.LastMessage();
        EXPECT_TRUE(WaitFor([&] { return page->state() == addressbook::BroadcastRunState::Idle; }));
        prompts.answerQuestion = nullptr;
        return endQuestion;
    }

    std::multiset<std::string> DeliveredTo() {
        std::multiset<std::string> to;
        for (const fs::path& file : m_server->Delivered()) {
            const std::string bytes = ReadFile(file);
            const std::size_t at = bytes.find("X-RcptTo: ");
            to.insert(bytes.substr(at + 10, bytes.find_first_of("\r\n", at) - at - 10));
        }
        return to;
    }

    TempDir m_dir;
    NoPromptHost host;
    RecordingPrompts prompts;
    addressbook::AddressBookService service;
    RecordingServices reading;
    std::unique_ptr<frame::MainWindow> main;
    addressbook::BroadcastPage* page = nullptr;
};

TEST_F(BroadcastSendDovecotTest, SendMailsTheBoxAndKeepsTheRefusedRow) {
    PickRoster();
    Click(addressbook::kBcCopyRoster);
    ASSERT_EQ(Box().rows.Count(), 3);
    auto* bar = qobject_cast<QProgressBar*>(main->Control(mainwnd::kProgressBar));
    ASSERT_NE(bar, nullptr);
    // The highest value the progress bar reached during the run.
    int furthest = -1;
    QObject::connect(bar, &QProgressBar::valueChanged,
                     [&furthest](int value) { furthest = std::max(furthest, value); });
    const std::string endQuestion = SendAndWait();
    // The refused mail counts as tried: the bar reaches the end, then goes.
    EXPECT_EQ(furthest, 100);
    EXPECT_TRUE(bar->isHidden());

    // rfind with position 0 equal to 0 means the end question starts with this text.
    EXPECT_EQ(endQuestion.rfind("送信が終了しました。", 0), 0u) << endQuestion;
    ASSERT_FALSE(prompts.asked.empty());
    EXPECT_EQ(prompts.asked.back().text, endQuestion);
    EXPECT_EQ(prompts.asked.back().buttons, frame::QuestionButtons::OkCancel);
    EXPECT_EQ(prompts.asked.back().icon, frame::MessageIcon::Information);
    ASSERT_EQ(Box().rows.Count(), 1);
    EXPECT_EQ(Box().rows.Cell(0, 0), "refused@example.jp");
    // The file keeps the left row as "address\tname\r\n" in CP932.
    EXPECT_EQ(platform::Cp932ToUtf8(ReadFile(page->sendBoxPath())), "refused@example.jp\t二郎\r\n");
    // Deliveries are read only after every session has ended, so none is still being written.
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    EXPECT_EQ(DeliveredTo(), (std::multiset<std::string>{"one@example.jp", "three@example.jp"}));
    // Counts both .html and .htm files; the run must leave exactly one log.
    std::size_t logs = 0;
    for (const auto& entry : fs::directory_iterator(data() / "Doho/Log"))
        logs += entry.path().extension() == ".html" || entry.path().extension() == ".htm";
    EXPECT_EQ(logs, 1u);
}

TEST_F(BroadcastSendDovecotTest, TheBoxGoesAsShownWithoutTheDuplicatesItHides) {
    // The box file holds an address twice; the page shows it once and mails it once.
    WriteFile(data() / "Doho/会員.sdh",
              platform::Utf8ToCp932(
                  "one@example.jp\t一郎\r\none@example.jp\t一郎二\r\nthree@example.jp\t三郎\r\n"));
    PickRoster();
    ASSERT_EQ(Box().rows.Count(), 2);
    SendAndWait();
    EXPECT_EQ(Box().rows.Count(), 0);
    EXPECT_EQ(ReadFile(page->sendBoxPath()), "");
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    EXPECT_EQ(DeliveredTo(), (std::multiset<std::string>{"one@example.jp", "three@example.jp"}));
}

// A log that cannot be made is asked about before anything is mailed: Cancel leaves the box as it
// was, OK mails it without a log and ends without offering one.
TEST_F(BroadcastSendDovecotTest, ALogThatCannotBeMadeAsksWhetherToSendWithoutIt) {
    // A regular file where the log folder goes means the log cannot be made.
    WriteFile(data() / "Doho/Log", "not a folder");
    WriteFile(data() / "Doho/会員.sdh",
              platform::Utf8ToCp932("one@example.jp\t一郎\r\nthree@example.jp\t三郎\r\n"));
    PickRoster();
    ASSERT_EQ(Box().rows.Count(), 2);
    const std::string question = "ログファイルの作成に失敗しました。\nこのまま送信しますか?";
    // Cancel comes first, so the box still holds both rows for the second round, which sends.
    for (const bool sendAnyway : {false, true}) {
        SCOPED_TRACE(sendAnyway);
        prompts.asked.clear();
        // Only the log question is expected in either round: size 1 shows that no count
        // confirmation and no end offer is asked once the log has failed.
        prompts.answerQuestion = [&](const std::string& text) {
            return text == question ? sendAnyway : text.find("ログを表示") == std::string::npos;
        };
        Click(addressbook::kBcSendBox);
        ASSERT_TRUE(WaitFor([&] { return page->state() == addressbook::BroadcastRunState::Idle; }));
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_EQ(prompts.asked.front().text, question);
        EXPECT_EQ(prompts.asked.front().buttons, frame::QuestionButtons::OkCancel);
        EXPECT_EQ(prompts.asked.front().icon, frame::MessageIcon::Information);
        EXPECT_EQ(prompts.asked.size(), 1u) << prompts.asked.back().text;
        EXPECT_EQ(Box().rows.Count(), sendAnyway ? 0 : 2);
    }
    prompts.answerQuestion = nullptr;
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    EXPECT_EQ(DeliveredTo(), (std::multiset<std::string>{"one@example.jp", "three@example.jp"}));
    // The failed log leaves the blocking file as it was.
    EXPECT_TRUE(fs::is_regular_file(data() / "Doho/Log"));
}

// A row deleted from the box while the run waits to mail it is not mailed, and no other row goes
// missing in its place.
class BroadcastSendPacedTest : public BroadcastSendDovecotTest {
protected:
    void SetUp() override {
        // Set before the base SetUp, which writes it into the settings, so each mail starts a
        // second after the one before.
        interval = 1;
        BroadcastSendDovecotTest::SetUp();
    }
};

TEST_F(BroadcastSendPacedTest, ARowDeletedDuringTheRunIsNotMailed) {
    WriteFile(data() / "Doho/会員.sdh",
              platform::Utf8ToCp932("one@example.jp\t一郎\r\ntwo@example.jp\t二郎\r\n"
                                    "three@example.jp\t三郎\r\n"));
    PickRoster();
    ASSERT_EQ(Box().rows.Count(), 3);
    prompts.answerQuestion = [](const std::string& text) {
        return text.find("ログを表示") == std::string::npos;
    };
    Click(addressbook::kBcSendBox);
    ASSERT_EQ(page->state(), addressbook::BroadcastRunState::Sending) << prompts.LastMessage();
    // The second mail waits a second after the first one's start.
    page->sendBoxList()->SelectSingleRow(1);
    main->OnCommand(addressbook::kCmdDeleteSendBoxItems);
    ASSERT_TRUE(WaitFor([&] { return page->state() == addressbook::BroadcastRunState::Idle; }));

    EXPECT_EQ(Box().rows.Count(), 0);
    EXPECT_EQ(ReadFile(page->sendBoxPath()), "");
    ASSERT_TRUE(m_server->WaitUntilSessionsEnded());
    EXPECT_EQ(DeliveredTo(), (std::multiset<std::string>{"one@example.jp", "three@example.jp"}));
}

} // namespace
