// The mail display showing the window's selected row: a mail's page through the display worker
// with its note and the read delay, the HTML page of command 1016 and back, the blank pages, a row
// whose file has gone (found again, or the rebuild offered), a sent item's page, a stale page
// dropped, full screen after the load, the read delay finding only the shown row, and a stopped
// display left unshown.

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QTest>

#include <algorithm>

#include "common/MailItem.h"
#include "common/MailRecords.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainControlIds.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/MailDisplayController.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Builds a main window over a temporary data folder with three received mails, an empty folder and
// one sent record. A recording reading service stands in for the content view, so every page the
// display hands over lands in reading.pages as a file path, and a test reads the last one back as
// text. Selections go through the window's UpdateItemView and are prepared by the display's
// worker, so each test calls Settle before it checks anything. The prompts decline every question
// and log its text. kHtmlMail has different words in its plain and HTML parts, so a page's text
// shows which part was used.
constexpr const char* kHtmlMail =
    "From: 差出人 <s@example.jp>\r\nTo: y@example.jp\r\nSubject: html\r\n"
    "Date: Mon, 5 Jan 2009 10:20:00 +0900\r\n"
    "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
    "--b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nplain part\r\n"
    "--b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n"
    "<html><body><p>rich part</p></body></html>\r\n--b--\r\n";

// The window's options with the mail display among its controllers.
frame::StartOptions WithDisplay(frame::StartOptions options) {
    // The controller's Make is handed over as a factory, and MakeMainWindow builds the display
    // from it; without this the window has no MailDisplayController for DisplayOf to find.
    options.controllers.push_back(reading::MailDisplayController::Make);
    return options;
}

reading::MailDisplayController& DisplayOf(frame::MainWindow& main) {
    // The cast relies on areas().display being the MailDisplayController that WithDisplay
    // registered, so every window in this file is built through WithDisplay.
    return *static_cast<reading::MailDisplayController*>(main.areas().display);
}

class MailDisplayControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        box = m_dir / "data/Mail/Recv/Box";
        // The text before the underscore is what RowOf matches, whatever the list's order. The
        // encoded flags set each row's state: a00 unread, so the read delay runs; b00 read; c00
        // marked as having HTML, so the HTML button is enabled.
        WriteFile(box / ("a00_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml"),
                  "From: 鈴木 <s@example.jp>\r\nTo: 山田 <y@example.jp>, t@example.jp\r\nSubject: first\r\n"
                  "Date: Mon, 5 Jan 2009 10:20:00 +0900\r\n\r\nfirst body\r\n");
        WriteFile(box / ("b00_" + common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0) + ".eml"),
                  "From: b@example.jp\r\nSubject: second\r\n\r\nsecond body\r\n");
        WriteFile(box / ("c00_" + common::EncodeMailFileNameFlags(common::kHeaderHasHtml, 0, 0) + ".eml"),
                  kHtmlMail);
        // Left empty for the no-items page test.
        fs::create_directories(m_dir / "data/Mail/Recv/Empty");
        WriteSentItem();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.reading = &reading;
        main = frame::MakeMainWindow(WithDisplay(options));
        display = &DisplayOf(*main);
        testsupport::StartRun(*main);
        // This handler is set after StartRun, so it only records questions asked later. Answering
        // false declines the rebuild each time.
        prompts.answerQuestion = [this](const std::string& text) {
            questions.push_back(text);
            return false;
        };
        // boxPane stays pointed at this pane and serves RowOf, Select and the shownMailFile
        // checks.
        boxPane = main->run().lists.folders().FindFolderByPath(box.string());
        ShowFolder(boxPane);
        Settle();
        // Clears the page shown when the folder opened, so each test counts only the pages from
        // its own selections.
        reading.pages.clear();
    }

    void WriteSentItem() {
        // The record goes under Send and is written with kSentListId, so the sent list has it as
        // its single row.
        const fs::path record = m_dir / "data/Mail/Send/R000000.txt";
        fs::create_directories(record.parent_path());
        common::SendItemRecord item;
        item.to = "to@example.jp";
        item.subject = "件名";
        item.body = "送った本文";
        store::SendItemFileEnv env;
        env.mailRoot = m_dir / "data/Mail";
        ASSERT_TRUE(
            store::WriteSendItemRecord(record.string(), record.string(), item, store::kSentListId, env));
    }

    void ShowFolder(store::ListPane* pane) {
        // The current folder's list id and ordinal are set first, then the window switches to the
        // mail folder view. Every fixture in these files uses the same order.
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
    }

    // Waits for the worker and then for the results it queued to this thread.
    void Settle() {
        // The order matters. Pages made by the worker reach this thread as queued calls, so
        // waiting only for the worker could leave the last page not yet recorded in reading.pages.
        DisplayOf(*main).WaitMailDisplayIdle();
        ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    }

    // Looks up the first row whose file name starts with the prefix, and returns -1 if none does.
    // The lookup is done by name each time because a change of flags renames the file, and only
    // the prefix stays the same.
    int RowOf(const std::string& prefix) {
        for (int row = 0; row < boxPane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(boxPane->listId, row)).filename().string().starts_with(prefix))
                return row;
        return -1;
    }

    // Goes through UpdateItemView, the same call the list uses, so it starts an asynchronous
    // display request. Callers must Settle before they check the page.
    void Select(const std::string& prefix) { main->UpdateItemView(boxPane->listId, RowOf(prefix)); }

    // Returns an empty string when nothing was shown, so a find() check then fails rather than
    // reading a missing page.
    std::string LastPage() { return reading.pages.empty() ? std::string() : ReadFile(reading.pages.back()); }

    testsupport::TempDir m_dir;
    testsupport::RecordingServices reading; // what the window asks of the content view
    fs::path box;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    reading::MailDisplayController* display = nullptr;
    store::ListPane* boxPane = nullptr;
    std::vector<std::string> questions;
};

} // namespace

TEST_F(MailDisplayControllerTest, ASelectedMailIsShownWithItsNoteAndTheReadDelay) {
    // A sixty-second delay keeps the timer running while the test checks it, before it can fire.
    main->run().settings.readDelaySeconds = 60;
    Select("a00");
    Settle();
    ASSERT_EQ(reading.pages.size(), 1u);
    // A mail's text page has a file name starting with Tempn. The HTML page starts with Temph, as
    // the command 1016 test shows.
    EXPECT_TRUE(fs::path(reading.pages[0]).filename().string().starts_with("Tempn"));
    EXPECT_NE(LastPage().find("first body"), std::string::npos);
    EXPECT_EQ(reading.attachedPlace, main->Control(reading::kContentBrowser))
        << "the view goes into its place";
    EXPECT_EQ(display->infoLine(), "") << "the page carries the mail's information";
    EXPECT_TRUE(display->readTimer().isActive()) << "an unread mail";
    EXPECT_EQ(boxPane->shownMailFile, main->GetRowFilePath(boxPane->listId, RowOf("a00")));

    // The information above the page instead (1424), for a read mail: no read delay.
    main->OnCommand(reading::kShowItemAgain);
    // b00 was written with the read flag set, so no read timer is armed for it.
    Select("b00");
    Settle();
    EXPECT_NE(LastPage().find("second body"), std::string::npos);
    EXPECT_FALSE(display->readTimer().isActive());
    // a00 has two addresses in To. The information line built now names the first recipient with 他
    // added, then the sender.
    Select("a00");
    Settle();
    EXPECT_TRUE(display->infoLine().starts_with("このメールは 山田 さん他 に 鈴木 さんから "))
        << display->infoLine();
}

TEST_F(MailDisplayControllerTest, TheStartShowsTheSelectedRowOfTheStartView) {
    // Destroys the fixture's window first, so only the new window works over the data folder.
    main.reset();
    testsupport::RecordingServices again;
    frame::StartOptions options;
    options.dataFolder = m_dir / "data";
    options.services.reading = &again;
    main = frame::MakeMainWindow(WithDisplay(options));
    testsupport::StartRun(*main);
    Settle();
    ASSERT_FALSE(again.pages.empty()) << "the start view shows its row, or the no-items page";
    // The window holds a pointer to again, so it is destroyed before again goes out of scope.
    main.reset();
}

TEST_F(MailDisplayControllerTest, TheLastOfRapidSelectionsIsTheLastPageShown) {
    // 30 rounds of four selections make 120 requests, and the last one selects b00, so the last
    // page must be "second body".
    const int before = display->displayedCount();
    for (int i = 0; i < 30; ++i)
        for (const char* prefix : {"a00", "b00", "c00", "b00"})
            Select(prefix);
    Settle();
    ASSERT_FALSE(reading.pages.empty());
    EXPECT_NE(LastPage().find("second body"), std::string::npos);
    // displayedCount goes up once for each page handed to the view, so its growth must match the
    // number of pages recorded.
    EXPECT_EQ(display->displayedCount() - before, static_cast<int>(reading.pages.size()));
    EXPECT_LT(reading.pages.size(), 120u) << "pages left behind are not shown";
}

TEST_F(MailDisplayControllerTest, APageOfARequestLeftBehindNeverShows) {
    // The worker's page is queued, but an empty selection's page came after the request.
    const int before = display->displayedCount();
    Select("a00");
    // Only the worker is waited for here. Its a00 page is still queued when the empty selection is
    // shown, and Settle then delivers that stale page, which must be dropped.
    display->WaitMailDisplayIdle();
    display->ShowSelectedMail(std::string(), 0);
    Settle();
    ASSERT_EQ(reading.pages.size(), 1u);
    EXPECT_NE(LastPage().find("アイテムが選択されていません"), std::string::npos) << LastPage();
    // Neither the dropped a00 page nor the no-item page adds to displayedCount.
    EXPECT_EQ(display->displayedCount(), before);
}

TEST_F(MailDisplayControllerTest, CommandTenSixteenSwitchesBetweenTheHtmlPageAndTheText) {
    // With the HTML-as-HTML option cleared, the first load of c00 shows its plain part.
    main->run().settings.optionsWord &= ~common::kOptionHtmlAsHtml;
    const int row = RowOf("c00");
    main->UpdateItemView(boxPane->listId, row);
    Settle();
    EXPECT_NE(LastPage().find("plain part"), std::string::npos);
    EXPECT_TRUE(main->Control(reading::kBtnHtml)->isEnabled()) << "an HTML mail";

    // ShowListItem on the row already shown switches to the HTML page, and the second call
    // switches back to the text.
    display->ShowListItem(row);
    Settle();
    EXPECT_TRUE(fs::path(reading.pages.back()).filename().string().starts_with("Temph"));
    EXPECT_NE(LastPage().find("rich part"), std::string::npos);
    EXPECT_TRUE(display->htmlShown());

    display->ShowListItem(row);
    Settle();
    EXPECT_TRUE(fs::path(reading.pages.back()).filename().string().starts_with("Tempn"));
    EXPECT_FALSE(display->htmlShown());
}

TEST_F(MailDisplayControllerTest, AMissingFileIsFoundAgainOrTheRebuildIsOffered) {
    const int row = RowOf("a00");
    const fs::path listed = main->GetRowFilePath(boxPane->listId, row);
    // Another state in its name: it is put back under the listed name and shown.
    const fs::path renamed =
        box / ("a00_" + common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0) + ".eml");
    // The file keeps its a00 prefix but now has other flags in its name. The display finds it,
    // renames it back to the listed name and asks nothing.
    fs::rename(listed, renamed);
    main->UpdateItemView(boxPane->listId, row);
    Settle();
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(fs::exists(listed));
    EXPECT_NE(LastPage().find("first body"), std::string::npos);

    // Gone for good: the question, declined, and the no-item page.
    fs::remove(listed);
    // No file with this prefix is left, so the rebuild is asked about. Declining it leaves the
    // no-item page, an empty information line and a disabled HTML button.
    main->UpdateItemView(boxPane->listId, row);
    Settle();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(
        questions[0],
        "メールリストとメールファイル関係に矛盾を検出しました。\n直ちにメールリストの再構築を行いますか？");
    EXPECT_TRUE(fs::path(reading.pages.back()).filename().string().starts_with("Tempn"));
    EXPECT_NE(LastPage().find("アイテムが選択されていません"), std::string::npos);
    EXPECT_EQ(display->infoLine(), "");
    EXPECT_FALSE(main->Control(reading::kBtnHtml)->isEnabled());
}

TEST_F(MailDisplayControllerTest, AnEmptyListShowsTheNoItemsPage) {
    // This folder was created empty in SetUp, so opening it gives the no-items page without any
    // selection.
    ShowFolder(main->run().lists.folders().FindFolderByPath((m_dir / "data/Mail/Recv/Empty").string()));
    Settle();
    ASSERT_FALSE(reading.pages.empty());
    EXPECT_NE(LastPage().find("表示する項目がありません"), std::string::npos) << LastPage();
}

TEST_F(MailDisplayControllerTest, ASentItemIsShownAsAPageWithItsKindNote) {
    main->SwitchToList(store::kViewSent, true, false);
    ASSERT_EQ(main->FindList(store::kSentListId)->rows.Count(), 1);
    // Clears the pages shown by the switch, so only this row's page is counted.
    reading.pages.clear();
    main->UpdateItemView(store::kSentListId, 0);
    // There is no Settle before this check, so a sent item's page is made and handed over within
    // the UpdateItemView call itself.
    ASSERT_FALSE(reading.pages.empty());
    EXPECT_NE(LastPage().find("送った本文"), std::string::npos);
    EXPECT_NE(LastPage().find("to@example.jp"), std::string::npos);
    EXPECT_FALSE(display->infoLine().empty());
}

TEST_F(MailDisplayControllerTest, FullScreenFollowsTheLoad) {
    Select("a00");
    Settle();
    main->OnCommand(reading::kBtnFullScreen);
    // The page has not been reported as loaded yet, so the command is only marked as pending.
    EXPECT_TRUE(reading.fullScreens.empty()) << "the page is still loading";
    EXPECT_TRUE(main->run().view.fullScreenPending);
    // A completed download for any other path is taken as a followed link and leaves the request
    // pending.
    display->OnContentViewDownloadComplete("/elsewhere/other.htm");
    EXPECT_TRUE(reading.fullScreens.empty()) << "a followed link is not the page";
    display->OnContentViewDownloadComplete(reading.pages.back());
    ASSERT_EQ(reading.fullScreens.size(), 1u);
    // The request is the page's file URL with a trailing bar.
    EXPECT_EQ(reading.fullScreens[0], "file://" + reading.pages.back() + "|");
    main->OnCommand(reading::kBtnFullScreen);
    EXPECT_EQ(reading.fullScreens.size(), 2u) << "loaded: at once";
}

TEST_F(MailDisplayControllerTest, TheReadDelayMarksTheShownMailReadAfterItsDisplay) {
    // With a zero delay the timer fires on the next pass of the event loop, and qWaitFor runs the
    // loop until the timer stops.
    main->run().settings.readDelaySeconds = 0;
    Select("a00");
    Settle();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !display->readTimer().isActive(); }, testsupport::kHangTimeoutMs));
    EXPECT_TRUE(main->GetRowFlags(boxPane->listId, RowOf("a00")) & common::kMailFlagRead);
    // Marking the mail read renames its file, so the path is looked up from the row again and must
    // exist.
    EXPECT_TRUE(fs::exists(main->GetRowFilePath(boxPane->listId, RowOf("a00"))));
}

namespace {

// The window of the read-delay test: two unread mails, the first folder shown.
class ReadDelayTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp();
        box = m_dir / "data/Mail/Recv/Box";
        // Written with their flags spelled out in the name. This fixture sets no prompts and no
        // reading service.
        WriteFile(box / "a00_00000000.eml", "From: a@example.jp\r\nSubject: first\r\n\r\nbody\r\n");
        WriteFile(box / "b00_00000000.eml", "From: b@example.jp\r\nSubject: second\r\n\r\nbody\r\n");
        fs::create_directories(m_dir / "data/Mail/Recv/Archive");
        frame::StartOptions options;
        options.dataFolder = m_dir / "data";
        main = frame::MakeMainWindow(WithDisplay(options));
        display = &DisplayOf(*main);
        testsupport::StartRun(*main);
        boxPane = main->run().lists.folders().FindFolderByPath(box.string());
        main->run().view.currentFolderListId = boxPane->listId;
        main->run().view.currentFolderIndex = boxPane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
    }

    // Same lookup as RowOf in the other fixture: first match by file name prefix, or -1.
    int rowOf(const std::string& prefix) {
        for (int row = 0; row < boxPane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(boxPane->listId, row)).filename().string().starts_with(prefix))
                return row;
        return -1;
    }

    testsupport::TempDir m_dir;
    fs::path box;
    std::unique_ptr<frame::MainWindow> main;
    reading::MailDisplayController* display = nullptr;
    store::ListPane* boxPane = nullptr;
};

} // namespace

TEST_F(ReadDelayTest, TheReadDelayMarksTheShownMailReadAndRenamesItsFile) {
    main->run().settings.readDelaySeconds = 0;
    const int row = rowOf("b00");
    ASSERT_GE(row, 0);
    // Setting shownMailFile by hand and arming the timer directly leaves the display out, so the
    // timer acts only on the file named here.
    boxPane->shownMailFile = main->GetRowFilePath(boxPane->listId, row);
    display->ArmReadTimer();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !display->readTimer().isActive(); }, testsupport::kHangTimeoutMs));
    // Looked up again because marking b00 read renames its file.
    const int marked = rowOf("b00");
    EXPECT_TRUE(main->GetRowFlags(boxPane->listId, marked) & common::kMailFlagRead);
    EXPECT_TRUE(fs::exists(main->GetRowFilePath(boxPane->listId, marked)));
    EXPECT_FALSE(main->GetRowFlags(boxPane->listId, rowOf("a00")) & common::kMailFlagRead)
        << "only the shown mail";

    // A mail no longer in the list (moved meanwhile) marks nothing.
    boxPane->shownMailFile = (box / "gone.eml").string();
    display->OnReadTimer();
    EXPECT_FALSE(main->GetRowFlags(boxPane->listId, rowOf("a00")) & common::kMailFlagRead);
}

TEST(MailDisplayController, AStoppedDisplayIsNeverShown) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    frame::StartOptions options;
    options.dataFolder = dir / "data";
    fs::create_directories(options.dataFolder);
    auto main = frame::MakeMainWindow(WithDisplay(options));
    reading::MailDisplayController& display = DisplayOf(*main);
    // Right after construction, before any request, nothing is busy.
    EXPECT_FALSE(display.IsMailDisplayBusy()) << "no request, no worker";
    // Stopping is called once with nothing pending, and again right after a real request.
    display.StopMailDisplay();

    fs::path mailPath = dir / ("a_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml");
    WriteFile(mailPath, "Subject: plain\r\n\r\nplain body\r\n");
    // The request is made directly, without selecting a row, and uses the window's current list.
    display.RequestMailDisplay(0x81B, mailPath.string(), (dir / "Temp.txt").string(), (dir / "Attf").string(),
                               main->GetCurrentListId());
    display.StopMailDisplay();
    display.WaitMailDisplayIdle();
    EXPECT_FALSE(display.IsMailDisplayBusy());
    // Delivers anything the worker queued before the stop. It still must not show.
    QCoreApplication::processEvents();
    EXPECT_EQ(display.displayedCount(), 0) << "a stopped display is not shown";
}

TEST(MailDisplayController, AJunkMailShowsTheReasonItsNameCarries) {
    testsupport::EnsureQtApp();
    testsupport::TempDir dir;
    const fs::path mail = dir / "data/Mail";
    fs::create_directories(mail / "Recv/Box");
    testsupport::RecordingPrompts prompts;
    frame::StartOptions options;
    options.prompts = &prompts;
    options.dataFolder = dir / "data";
    auto main = frame::MakeMainWindow(WithDisplay(options));
    testsupport::StartRun(*main);
    main->SwitchToList(store::kViewJunk, true, false);
    common::CMailHeader header;
    // Only filePath is set, so the reason comes from the file name alone. m00104 maps to the
    // Subject-keyword reason, and m00107 maps to none.
    header.filePath = (mail / "Spam/Box/m00104_10000000.eml").string();
    EXPECT_EQ(DisplayOf(*main).BuildMailInfoLine(header),
              "迷惑メールの要因(Subject内文字列に迷惑メールキーワードが存在)");
    header.filePath = (mail / "Spam/Box/m00107_10000000.eml").string();
    EXPECT_EQ(DisplayOf(*main).BuildMailInfoLine(header), "") << "no such reason";
}

namespace {

// The folder holds a mail over a million bytes besides the small ones.
class BigMailDisplayTest : public MailDisplayControllerTest {
protected:
    void SetUp() override {
        // Each 80-byte line is 78 x's plus CRLF, and lines are added until the mail has at least
        // 1,500,000 bytes.
        std::string mail = "From: b@example.jp\r\nSubject: big\r\n\r\n";
        while (mail.size() < 1500000)
            mail += std::string(78, 'x') + "\r\n";
        // Written before the base SetUp runs, so the folder's list already includes d00 when the
        // window starts.
        WriteFile(m_dir / "data/Mail/Recv/Box" / ("d00_" + common::EncodeMailFileNameFlags(0, 0, 0) + ".eml"),
                  mail);
        MailDisplayControllerTest::SetUp();
        bar = qobject_cast<QProgressBar*>(main->Control(mainwnd::kProgressBar));
        ASSERT_NE(bar, nullptr);
        // The filter records each showing and hiding of the bar. valueChanged records every value
        // the bar is given.
        bar->installEventFilter(&watch);
        QObject::connect(bar, &QProgressBar::valueChanged, &watch,
                         [this](int value) { values.push_back(value); });
    }

    // Records the status line each time the bar comes, and counts its goings.
    struct BarWatch : QObject {
        explicit BarWatch(BigMailDisplayTest& test) : test(test) {}
        // Returns false so the bar still handles every event it watches.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::ShowToParent)
                test.statusWhenShown.push_back(test.main->statusLine());
            if (event->type() == QEvent::HideToParent)
                ++test.hidings;
            return false;
        }
        BigMailDisplayTest& test;
    };

    QProgressBar* bar = nullptr;
    // Constructed with the fixture itself, so its filter can write to statusWhenShown and hidings.
    BarWatch watch{*this};
    std::vector<std::string> statusWhenShown;
    std::vector<int> values;
    int hidings = 0;
};

} // namespace

TEST_F(BigMailDisplayTest, ABigMailShowsItsPreparationInTheStatusLine) {
    // Set before the selection so the test can check that this text comes back afterwards.
    main->SetStatusLine("前の表示");
    Select("d00");
    Settle();
    ASSERT_EQ(reading.pages.size(), 1u);
    EXPECT_NE(LastPage().find("xxxxxxxx"), std::string::npos);
    // The bar was shown once, and at that moment the status line held the preparation text.
    ASSERT_EQ(statusWhenShown, std::vector<std::string>{"表示ファイル加工中..."});
    EXPECT_EQ(hidings, 1);
    ASSERT_FALSE(values.empty());
    // A top value of at least 99 shows the bar moved with the read up to the end.
    EXPECT_GE(*std::max_element(values.begin(), values.end()), 99) << "the bar follows the read";
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(main->statusLine(), "前の表示") << "put back once the mail is shown";
    EXPECT_FALSE(display->preparingShown());

    // A small mail is quick: no bar.
    Select("a00");
    Settle();
    // The a00 mail leaves statusWhenShown at one entry: the bar was not shown again.
    EXPECT_EQ(statusWhenShown.size(), 1u);

    // A bar that a receive shows stays the receive's, with its text.
    main->ShowReceiveProgress(40);
    main->SetStatusLine("受信中");
    values.clear();
    Select("d00");
    Settle();
    // Three pages in all: d00, a00, then d00 again.
    EXPECT_EQ(reading.pages.size(), 3u);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->value(), 40);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(main->statusLine(), "受信中");
}
