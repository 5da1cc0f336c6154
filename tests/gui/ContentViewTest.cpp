// The main window's content view with the real reading service: a selected mail's page is loaded
// into the safe view in the window's place and its text shows (and the edit menu copies it); a hostile HTML
// mail shown as HTML runs nothing, loads nothing from the net and raises the link-mismatch note; the find bar
// opens over the page with named controls and closes again; a search hit's word is marked at its place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>

#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

#include "app/WindowControllers.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/EditCommands.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/ReadingService.h"
#include "store/ListIds.h"
#include "support/CountingHttpServer.h"
#include "support/QtApp.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Every wait in this file uses the shared hang timeout, so a page that never loads fails instead
// of blocking.
constexpr int kLoadTimeoutMs = testsupport::kHangTimeoutMs;

void App() {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
}

// toPlainText answers through a callback, so this polls with WaitFor until the callback has run or
// the timeout passes. On timeout it returns an empty string, which fails the callers' contains
// checks.
QString PlainText(QWebEnginePage* page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& value) {
        text = value;
        done = true;
    });
    testsupport::WaitFor([&] { return done; }, kLoadTimeoutMs);
    return text;
}

// A real main window on a temporary data folder holding one mail box with two mails, plain "a00_"
// and HTML "h00_", wired to the reading service. HTML is shown as HTML. Links the view tries to
// open are collected in opened rather than followed.
class ContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        box = dir / "data/Mail/Recv/Box";
        // Flags are stored in the file name through EncodeMailFileNameFlags. Both mails are marked
        // read, and the second also carries kHeaderHasHtml.
        WriteFile(box / ("a00_" + common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0) + ".eml"),
                  "From: a@example.jp\r\nSubject: plain\r\n\r\nthe plain body line\r\n");
        // Every remote reference in the HTML mail points at the local counting server, so any
        // fetch would raise PageConnections. The script and onerror both set the title to "ran".
        // The link's text differs from its href.
        const std::string remote = "http://127.0.0.1:" + std::to_string(server.port());
        WriteFile(box /
                      ("h00_" +
                       common::EncodeMailFileNameFlags(common::kHeaderHasHtml | common::kMailFlagRead, 0, 0) +
                       ".eml"),
                  "From: h@example.jp\r\nSubject: hostile\r\nMIME-Version: 1.0\r\n"
                  "Content-Type: text/html; charset=us-ascii\r\n\r\n"
                  "<html><body><script>document.title='ran'</script>"
                  "<p>visible words</p><img src=\"" +
                      remote +
                      "/remote.png\">"
                      "<img src=x onerror=\"document.title='ran'\">"
                      "<iframe src=\"" +
                      remote +
                      "/frame\"></iframe>"
                      "<a href=\"http://evil.example/\">http://bank.example/</a>"
                      "</body></html>\r\n");
        service.openLink = [this](const QUrl& url) { opened << url; };
        frame::StartOptions options;
        options.dataFolder = dir / "data";
        options.services.reading = &service;
        options.controllers = app::WindowControllers(&service);
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        main->widget().resize(1000, 700);
        main->widget().show();
        // The pane is found by the box's path and made current before the switch to the mail
        // folder view.
        pane = main->run().lists.folders().FindFolderByPath(box.string());
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->run().settings.optionsWord |= common::kOptionHtmlAsHtml;
        main->SwitchToList(store::kViewMailFolder, true, false);
        // Even before a mail is selected, SetUp waits until the view has finished loading a page.
        ASSERT_TRUE(WaitShown());
    }

    void TearDown() override { main.reset(); }

    reading::MailDisplayController& display() {
        return *static_cast<reading::MailDisplayController*>(main->areas().display);
    }

    // Linear search over the pane's rows by file name prefix. Returns -1 when no row matches.
    int RowOf(const std::string& prefix) {
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (fs::path(main->GetRowFilePath(pane->listId, row)).filename().string().starts_with(prefix))
                return row;
        return -1;
    }

    // Waits for the worker, its result and the view's load of the page it asked for.
    bool WaitShown() {
        // The order matters: the worker goes idle first, then queued calls deliver its result,
        // then the test polls. Polling stops once a content view exists, the display names a page,
        // and nothing is still loading.
        display().WaitMailDisplayIdle();
        if (!testsupport::WaitForQueuedCalls())
            return false;
        return testsupport::WaitFor(
            [&] {
                return service.contentView() && !display().contentPage().empty() && !display().pageLoading();
            },
            kLoadTimeoutMs);
    }

    // The application comes first: the server's socket needs its event loop from the start.
    struct AppFirst {
        // Members are constructed in declaration order, so this must stay above the server.
        AppFirst() { App(); }
    } appFirst;
    testsupport::TempDir dir;
    testsupport::CountingServer server;
    reading::ReadingService service;
    QList<QUrl> opened;
    fs::path box;
    std::unique_ptr<frame::MainWindow> main;
    store::ListPane* pane = nullptr;
};

} // namespace

TEST_F(ContentViewTest, ASearchHitsWordIsMarkedAtItsOwnPlaceInThePageShownForIt) {
    reading::ContentView* view = service.contentView();
    std::optional<std::pair<int, int>> marked;
    // Records the last place count and current place the view reports.
    QObject::connect(view, &reading::ContentView::hitMarked, view,
                     [&](int places, int current) { marked = std::make_pair(places, current); });
    // "plain" stands in the subject above the body too; the hit is the body line's.
    main->MarkFoundText("plain", "the ", false);
    main->UpdateItemView(pane->listId, RowOf("a00"));
    ASSERT_TRUE(WaitShown());
    ASSERT_TRUE(testsupport::WaitFor([&] { return marked.has_value(); }, kLoadTimeoutMs));
    // "plain" occurs in both the subject and the body line, so the view reports two places. The
    // second is the body's.
    EXPECT_EQ(*marked, std::make_pair(2, 2));
}

TEST_F(ContentViewTest, ASelectedMailIsLoadedIntoTheViewInTheWindowsPlace) {
    main->UpdateItemView(pane->listId, RowOf("a00"));
    ASSERT_TRUE(WaitShown());
    reading::ContentView* view = service.contentView();
    // The view is placed inside the window's content browser control.
    EXPECT_EQ(view->parentWidget(), main->Control(reading::kContentBrowser));
    EXPECT_TRUE(PlainText(view->view()->page()).contains("the plain body line"));
    // The page the view loaded is the file the display controller produced.
    EXPECT_EQ(fs::path(view->address().toLocalFile().toStdString()).filename(),
              fs::path(display().contentPage()).filename());

    // The edit menu selects the whole page and copies it.
    QApplication::clipboard()->setText("before");
    main->OnCommand(mainwnd::kCmdEditCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), "before") << "nothing selected, nothing copied";
    main->OnCommand(mainwnd::kCmdEditSelectAll);
    // Select-all is asynchronous in the page, hence the wait before copying.
    ASSERT_TRUE(testsupport::WaitFor([&] { return view->view()->hasSelection(); }, kLoadTimeoutMs));
    main->OnCommand(mainwnd::kCmdEditCopy);
    EXPECT_TRUE(QApplication::clipboard()->text().contains("the plain body line"))
        << QApplication::clipboard()->text().toStdString();
}

TEST_F(ContentViewTest, AHostileHtmlMailRunsAndLoadsNothingAndItsMismatchIsNoted) {
    main->UpdateItemView(pane->listId, RowOf("h00"));
    ASSERT_TRUE(WaitShown());
    // The page produced for the HTML mail has a file name starting with "Temph".
    EXPECT_TRUE(fs::path(display().contentPage()).filename().string().starts_with("Temph"));
    QWebEnginePage* page = service.contentView()->view()->page();
    EXPECT_TRUE(PlainText(page).contains("visible words"));
    // A title other than "ran" shows that neither the script nor the onerror handler ran.
    EXPECT_NE(page->title(), QStringLiteral("ran"));
    EXPECT_EQ(server.PageConnections(), 0) << "nothing was fetched from the net";
    // The link whose text differs from its href raises this note in the display's information
    // line.
    EXPECT_EQ(display().infoLine(), "URLのリンク不一致が発見されました");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ContentViewTest, FindInThePageOpensTheFindBar) {
    main->UpdateItemView(pane->listId, RowOf("a00"));
    ASSERT_TRUE(WaitShown());
    // The command opens the view's find bar over the shown page.
    main->OnCommand(reading::kCmdFindInShownPage);
    QWidget* bar = service.contentView()->findBar();
    EXPECT_TRUE(bar->isVisible());
    for (QWidget* child : bar->findChildren<QWidget*>())
        EXPECT_FALSE(child->accessibleName().isEmpty()) << child->metaObject()->className();
    // The search text field is found by its object name, and the close button below by its label.
    auto* text = bar->findChild<QLineEdit*>("findText");
    ASSERT_NE(text, nullptr);
    text->setText("plain body");
    QPushButton* close = nullptr;
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("閉じる"))
            close = button;
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
}
