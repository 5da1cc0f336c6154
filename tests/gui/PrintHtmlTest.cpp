// Printing mails as HTML pages from the safe mail view, read back from the printer's PDF output:
// a hostile mail prints its text without one request reaching a server on loopback, a second
// print waits for the first, and an HTML draft prints as its page.

#include <gtest/gtest.h>

#include <QPrinter>

#include "common/MailItem.h"
#include "frame/widgets/MailDisplayPort.h"
#include "frame/widgets/MainWindow.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/HtmlPrinter.h"
#include "reading/widgets/PrintController.h"
#include "store/ListIds.h"
#include "store/SendItemInlineImages.h"
#include "store/SendItemRecordFile.h"
#include "support/CountingHttpServer.h"
#include "support/PdfText.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace frame;
namespace fs = std::filesystem;

namespace {

// The content view shows the HTML part.
struct HtmlShownDisplay : frame::MailDisplayPort {
    bool ShowSelectedRow(int, int) override { return false; }
    bool IsMailDisplayBusy() const override { return false; }
    void StopMailDisplay() override {}
    void StopReadTimer() override {}
    bool IsHtmlShown() const override { return true; }
};

std::string HostileMail(quint16 port) {
    const std::string host = "http://127.0.0.1:" + std::to_string(port);
    return "From: s@example.jp\r\nTo: y@example.jp\r\nSubject: hostile\r\n"
           "MIME-Version: 1.0\r\nContent-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nplain part\r\n"
           "--b\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n"
           "<html><head><link rel=stylesheet href=\"" +
           host + "/link.css\"><style>@import url(" + host + "/import.css); body { background: url(" + host +
           "/background.png) }</style>"
           "<script>new Image().src = \"" +
           host +
           "/script\"; document.write(\"SCRIPT RAN\");</script></head>"
           "<body><p>PRINTED WORDS</p><img src=\"" +
           host + "/image.png\"><iframe src=\"" + host + "/frame\"></iframe><video poster=\"" + host +
           "/poster.png\"></video></body></html>\r\n--b--\r\n";
}

class PrintHtmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        server = std::make_unique<testsupport::CountingServer>();
        box = m_dir / "data/Mail/Recv/Box";
        // The name's flags carry kHeaderHasHtml, and SetUp creates the server before this file
        // because the mail's URLs embed the server's port.
        testsupport::WriteFile(
            box / ("a00_" + common::EncodeMailFileNameFlags(common::kHeaderHasHtml, 0, 0) + ".eml"),
            HostileMail(server->port()));
        // An HTML draft made by the program.
        const fs::path record = m_dir / "data/Mail/Ysnd/N000000.txt";
        fs::create_directories(record.parent_path());
        common::SendItemRecord item;
        item.to = "to@example.jp";
        item.subject = "draft";
        item.htmlFlag = 1;
        // htmlFlag 1 and an HTML body with the program's author meta line make this a draft that
        // prints as a page; a failed write ends SetUp through ASSERT_TRUE.
        item.body = std::string("<html><head>") + store::kAuthorMetaLine +
                    "</head><body><p>HTML DRAFT BODY</p></body></html>";
        store::SendItemFileEnv env;
        env.mailRoot = m_dir / "data/Mail";
        ASSERT_TRUE(
            store::WriteSendItemRecord(record.string(), record.string(), item, store::kDraftsListId, env));
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.reading = &reading;
        // Each print is redirected to a fresh PDF file that PdfText can read back, and each
        // completion is appended to results, so the tests wait on results and read pdfs in the
        // same order.
        options.controllers.push_back([this](frame::RunContext& run, frame::MainWindowPort& port) {
            auto made = std::make_unique<reading::PrintController>(run, port, &shownDisplay);
            made->preparePrinter = [this](QPrinter& printer) {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QString::fromStdString(NextPdf().string()));
            };
            made->htmlPrintDone = [this](bool ok) { results.push_back(ok); };
            return made;
        });
        main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        // Each dialog the prompts are asked to show is accepted, so a print that asks for a
        // printer goes ahead.
        prompts.answerDialog = [](QDialog&) { return QDialog::Accepted; };
    }

    void TearDown() override {
        // No print may outlive the test's window.
        EXPECT_TRUE(
            testsupport::WaitFor([] { return !reading::IsHtmlPrintBusy(); }, testsupport::kHangTimeoutMs));
    }

    // The index is the count before the push, so the first printer writes print0.pdf and the
    // second print1.pdf, matching pdfs.at(0) and pdfs.at(1).
    fs::path NextPdf() {
        pdfs.push_back(m_dir / ("print" + std::to_string(pdfs.size()) + ".pdf"));
        return pdfs.back();
    }

    // The current folder id and index are set before SwitchToList so that it opens this pane; row
    // 0 is the only mail in the box, the hostile one.
    void ShowBox() {
        store::ListPane* pane = main->run().lists.folders().FindFolderByPath(box.string());
        ASSERT_NE(pane, nullptr);
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
        main->SelectOnlyRow(pane->listId, 0);
    }

    // Counts finished prints, successful or not; each test checks the values in results
    // separately.
    bool WaitForPrints(size_t count) {
        return testsupport::WaitFor([&] { return results.size() >= count; }, testsupport::kHangTimeoutMs);
    }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::CountingServer> server;
    fs::path box;
    HtmlShownDisplay display;
    frame::MailDisplayPort* shownDisplay = &display;
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices reading;
    // Declared after display, prompts and reading, the window is destroyed before them, so its
    // controller's pointers to them stay valid for its whole life.
    std::unique_ptr<frame::MainWindow> main;
    std::vector<fs::path> pdfs;
    std::vector<bool> results;
};

} // namespace

TEST_F(PrintHtmlTest, AHostileMailPrintsWithoutARequestLeaving) {
    ShowBox();
    main->OnCommand(reading::kBtnPrint);
    ASSERT_TRUE(WaitForPrints(1));
    EXPECT_EQ(results, std::vector<bool>{true});
    const std::string text = testsupport::PdfText(pdfs.at(0));
    EXPECT_NE(text.find("PRINTED WORDS"), std::string::npos) << text;
    EXPECT_EQ(text.find("SCRIPT RAN"), std::string::npos) << "no script runs";
    // A request for any of the mail's resources would count here; the failure message lists the
    // paths the server saw.
    EXPECT_EQ(server->PageConnections(), 0) << server->paths().join(' ').toStdString();
}

// The page builder already drops what a mail would load; the print's view must stand on its own.
TEST_F(PrintHtmlTest, AHostilePageThatSkippedThePageBuilderLoadsNothingEither) {
    // The HTML part runs from "<html>" to just before "\r\n--b--", so the page file holds the raw
    // hostile markup untouched by the page builder.
    const std::string mail = HostileMail(server->port());
    const size_t html = mail.find("<html>");
    const fs::path page = m_dir / "hostile.htm";
    testsupport::WriteFile(page, mail.substr(html, mail.find("\r\n--b--") - html));
    // The printer's ownership passes to StartHtmlPrint; the controller is bypassed, so no dialog
    // is asked.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(NextPdf().string()));
    ASSERT_TRUE(
        reading::StartHtmlPrint(page, std::move(printer), [this](bool ok) { results.push_back(ok); }));
    ASSERT_TRUE(WaitForPrints(1));
    EXPECT_EQ(results, std::vector<bool>{true});
    const std::string text = testsupport::PdfText(pdfs.at(0));
    EXPECT_NE(text.find("PRINTED WORDS"), std::string::npos) << text;
    EXPECT_EQ(text.find("SCRIPT RAN"), std::string::npos) << "no script runs";
    EXPECT_EQ(server->PageConnections(), 0) << server->paths().join(' ').toStdString();
}

TEST_F(PrintHtmlTest, ASecondPrintWaitsForTheFirst) {
    ShowBox();
    main->OnCommand(reading::kBtnPrint);
    // Issued at once, while the first print is still running, so only this second command meets
    // the busy message asking to wait until the current print ends.
    main->OnCommand(reading::kBtnPrint);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "現在の印刷が終了するまでお待ちください");
    EXPECT_EQ(prompts.messages[0].caption, "プリンタがビジーです");
    EXPECT_EQ(prompts.dialogs.size(), 1u) << "the refused print asks for no printer";
    ASSERT_TRUE(WaitForPrints(1));
    // With the first print finished, a third command prints without a new message; results {true,
    // true} belong to the first and third commands.
    main->OnCommand(reading::kBtnPrint);
    ASSERT_TRUE(WaitForPrints(2));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(PrintHtmlTest, AnHtmlDraftPrintsAsItsPage) {
    // Row 0 of the drafts list is the HTML draft written in SetUp.
    main->SwitchToList(store::kViewDrafts, true, false);
    main->SelectOnlyRow(store::kDraftsListId, 0);
    main->OnCommand(reading::kBtnPrint);
    // The one dialog shows the draft went to the HTML print; on failure the last message explains
    // why it did not.
    ASSERT_EQ(prompts.dialogs.size(), 1u) << prompts.LastMessage();
    ASSERT_TRUE(WaitForPrints(1));
    const std::string text = testsupport::PdfText(pdfs.at(0));
    EXPECT_NE(text.find("HTML DRAFT BODY"), std::string::npos) << text;
    EXPECT_EQ(text.find("下書きメール印刷"), std::string::npos) << "not the text print";
}
