// Page input through the whole main window: the signature buttons put a signature at the cursor
// of the selected tab's page (the third one not while Shift is held), the Tab button moves on to
// the next field, and the address window opened by its button appends addresses to the focused
// field; the user's clipboard is untouched throughout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTabBar>

#include <fstream>

#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "frame/widgets/AddressDialogs.h"
#include "frame/widgets/MainWindow.h"
#include "reading/WebMailIds.h"
#include "reading/widgets/ReadingService.h"
#include "reading/widgets/WebTabView.h"
#include "store/ListIds.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/WebTestServer.h"

namespace {

using testsupport::WaitFor;
using testsupport::WebResponse;
using testsupport::WebTestServer;

// Runs the script on the page and blocks in WaitFor until its result callback fires; if no
// callback arrives, the default-constructed QVariant comes back.
QVariant Evaluate(reading::IWebTabPage& page, const QString& script) {
    QVariant value;
    bool done = false;
    page.RunScript(script, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    WaitFor([&] { return done; });
    return value;
}

// Returns the first visible AddressPicker among the top-level widgets, or nullptr if none is
// shown; being top-level matches the picker having no parent.
frame::AddressPicker* OpenAddressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* picker = dynamic_cast<frame::AddressPicker*>(widget); picker && picker->isVisible())
            return picker;
    return nullptr;
}

TEST(WebPageInputWindowTest, SignaturesTabAndTheAddressWindowFillTheSelectedPage) {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
    testsupport::TempDir dir;
    WebTestServer site;
    // The page has one address input and one textarea, so the test can check where each command
    // puts its text.
    site.SetPage("/compose", WebResponse::Page(QStringLiteral("作成"), QStringLiteral(R"(
        <input id="to"><textarea id="body"></textarea>)")));
    const std::filesystem::path data = dir.path() / "data";
    std::filesystem::create_directories(common::MailRoot(data));
    // Writes the compose page into the history file with the name 作成, so the web strip offers a
    // tab for it that later shows that caption.
    std::ofstream(data / "whist.txt", std::ios::binary)
        << site.Url("/compose").toString().toStdString() << "\t\t\t1\t作成\t\r\n";
    common::CSignatureSet signatures;
    signatures.names = {"一", "二", "三"};
    // The first text uses CRLF line ends while the page value is checked with LF, e.g.
    // "--\r\n山田\r\n" reads back as "--\n山田\n".
    signatures.texts = {"--\r\n山田\r\n", "second", "third"};
    ASSERT_TRUE(common::LoadSaveSignatures(common::SignatureMode::Save, signatures, common::MailRoot(data)));
    // A known clipboard text lets the end of the test show that no insertion left anything on the
    // clipboard.
    QApplication::clipboard()->setText(QStringLiteral("the user's own"));

    reading::ReadingService service;
    testsupport::RecordingPrompts prompts;
    frame::StartOptions options;
    options.dataFolder = data;
    options.prompts = &prompts;
    options.offerPresetAccount = false;
    options.services.reading = &service;
    options.controllers = app::WindowControllers(&service);
    app::AddAddressDialogs(options.services);
    std::unique_ptr<frame::MainWindow> main = frame::MakeMainWindow(options);
    ASSERT_TRUE(testsupport::StartRun(*main));
    main->run().settings.webHomeUrl = site.Url("/home").toString().toStdString();
    main->widget().resize(1000, 700);
    main->widget().show();
    auto* tabs = qobject_cast<QTabBar*>(main->Control(reading::kWebTabs));
    ASSERT_TRUE(tabs && service.webTabs());
    // The tab is selected before the web-mail list is shown, so its view is the one made and
    // loaded.
    tabs->setCurrentIndex(1);
    main->SwitchToList(store::kViewWebMail, true, false);
    reading::WebTabView* view = service.webTabs()->View(1);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(WaitFor([&] { return tabs->tabText(1) == QStringLiteral("作成"); }));
    auto value = [&](const char* id) {
        return Evaluate(*view, QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)));
    };
    // Focus goes to the body first; the script's last expression returns the active element's id,
    // which proves the focus took.
    ASSERT_EQ(
        Evaluate(*view, QStringLiteral("document.getElementById('body').focus(); document.activeElement.id")),
        QStringLiteral("body"));

    main->OnCommand(reading::kWebSignature1);
    ASSERT_TRUE(WaitFor([&] { return value("body") == QStringLiteral("--\n山田\n"); }));
    // From here on the recording prompts report Shift as held for every command.
    prompts.answerShift = [] { return true; };
    main->OnCommand(reading::kWebSignature3); // Shift held: nothing
    main->OnCommand(reading::kWebSignature2); // Shift means nothing to the second
    // The expected value shows the third signature added nothing and the second was appended with
    // a line end after it.
    ASSERT_TRUE(WaitFor([&] { return value("body") == QStringLiteral("--\n山田\nsecond\n"); }));

    // In the address field the address window's insertion appends, with a comma only between
    // addresses.
    Evaluate(*view, QStringLiteral("document.getElementById('to').focus(); true"));
    main->OnCommand(reading::kWebAddressList);
    frame::AddressPicker* picker = OpenAddressWindow();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), nullptr); // a window of its own beside the page
    // Both callbacks are checked before use, and the picker must report the web-mail page as shown
    // before it inserts there.
    ASSERT_TRUE(picker->webMailShown && picker->webMailShown() && picker->insertIntoWebPage);
    picker->insertIntoWebPage("a@example.jp");
    ASSERT_TRUE(WaitFor([&] { return value("to") == QStringLiteral("a@example.jp"); }));
    picker->insertIntoWebPage("山田 <b@example.jp>");
    // The second address is joined by a bare comma, and an empty field got no leading comma.
    ASSERT_TRUE(WaitFor([&] { return value("to") == QStringLiteral("a@example.jp,山田 <b@example.jp>"); }));
    // A second open command must not create another picker, which the identity check below
    // confirms.
    main->OnCommand(reading::kWebAddressList); // open: the same window comes forward
    EXPECT_EQ(OpenAddressWindow(), picker);

    main->OnCommand(reading::kWebTabKey);
    // After the Tab command, focus moves from the address field to the body, the next field.
    ASSERT_TRUE(
        WaitFor([&] { return Evaluate(*view, QStringLiteral("document.activeElement.id")) == "body"; }));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("the user's own"));
    // Any message shown during the run fails the test, and the last one is printed.
    EXPECT_TRUE(prompts.messages.empty()) << prompts.LastMessage();
    main.reset();
}

} // namespace
