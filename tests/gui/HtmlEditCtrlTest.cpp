// The HTML editor: formatting commands reach the page and read back from its HTML; without a
// document every command fails; the page's own script never runs and nothing remote loads while the
// program's calls still work; script links are refused; signatures go in through the page and
// leave the clipboard alone; the editor's keys are taken before any shortcut of the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <memory>
#include <unistd.h>

#include "common/AccountRecords.h"
#include "common/Signatures.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "support/CountingHttpServer.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using compose::CHtmlEditCtrl2;
using compose::HtmlEditCommand;
using testsupport::WaitFor;

namespace {

// Every wait in this file uses this one bound; Load and the ASSERTed waits treat a false result
// from WaitFor as a failed test.
constexpr int kTimeoutMs = testsupport::kHangTimeoutMs;

// Starts the shared application with WebEngine support, which the editor's page needs before any
// widget is built.
void App() {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
}

// Each test gets a new window holding one editor, and its own temporary directory for the page
// files it loads.
class HtmlEditCtrlTest : public ::testing::Test {
protected:
    // The window owns the layout and the editor through their parents. It is shown so that focus
    // and key events can reach the editor.
    void SetUp() override {
        window.resize(600, 400);
        auto* layout = new QVBoxLayout(&window);
        editor = new CHtmlEditCtrl2(&window);
        layout->addWidget(editor);
        window.show();
    }

    // Each call writes the same HtmlMail.htm, so a later load replaces the earlier page file. Edit
    // mode is set before LoadPage, so it is in force for the new document. The handler is
    // connected before loading so an early documentReady is not missed. It is disconnected
    // afterwards so later loads cannot write into this returned frame's `ready`. The result is
    // false if documentReady did not come in time.
    bool Load(const std::string& html, bool edit = true) {
        const fs::path page = dir.path() / "HtmlMail.htm";
        testsupport::WriteFile(page, html);
        bool ready = false;
        auto connection = QObject::connect(editor, &CHtmlEditCtrl2::documentReady, [&] { ready = true; });
        editor->SetEditMode(edit);
        editor->LoadPage(page);
        const bool done = WaitFor([&] { return ready; }, kTimeoutMs);
        QObject::disconnect(connection);
        return done;
    }

    // Runs a script in the program's world and waits for its answer.
    QVariant Script(const QString& script) {
        QVariant answer;
        bool done = false;
        editor->page()->runJavaScript(script, CHtmlEditCtrl2::kScriptWorld, [&](const QVariant& value) {
            answer = value;
            done = true;
        });
        // The result of WaitFor is not checked: on timeout the answer stays an invalid QVariant.
        WaitFor([&] { return done; }, kTimeoutMs);
        return answer;
    }

    // Replaces the selection with a range over the whole contents of the element with that id, so
    // the next command acts on exactly that word. The trailing `true` gives the script a value to
    // answer with.
    void Select(const QString& id) {
        Script(QStringLiteral(
                   "var r = document.createRange(); r.selectNodeContents(document.getElementById('%1'));"
                   "getSelection().removeAllRanges(); getSelection().addRange(r); true")
                   .arg(id));
    }

    // Waits for a command's answer; false also when the command was refused at once.
    template <typename Command> bool Await(Command command) {
        bool done = false, ok = false;
        if (!command([&](bool result) {
                ok = result;
                done = true;
            }))
            return false;
        WaitFor([&] { return done; }, kTimeoutMs);
        return ok;
    }

    // The success flag is ignored: an empty string comes back both on timeout and when the editor
    // reports no text, which is how the tests recognise the no-document case.
    std::string Html() {
        std::string html;
        bool done = false;
        editor->GetDocumentHtml([&](bool, std::string text) {
            html = std::move(text);
            done = true;
        });
        WaitFor([&] { return done; }, kTimeoutMs);
        return html;
    }

    // Declared before dir, window and editor so its constructor runs first, because members are
    // built in declaration order and the QWidget needs the application to exist.
    struct AppFirst {
        AppFirst() { App(); }
    } appFirst;
    testsupport::TempDir dir;
    QWidget window;
    // Owned by window through its parent; set in SetUp.
    CHtmlEditCtrl2* editor = nullptr;
};

// Four words in spans with ids a to d, so each step can select one word by id and then find that
// word in the HTML read back.
const char* kWords =
    "<html><head><title>t</title></head><body><p><span id=a>alpha</span> <span id=b>beta</span> "
    "<span id=c>gamma</span> <span id=d>delta</span></p></body></html>";

TEST_F(HtmlEditCtrlTest, FormattingOfASelectionReadsBackFromThePage) {
    ASSERT_TRUE(Load(kWords));
    Select("a");
    // Bold on "alpha" is read back as `<b>alpha</b>` below.
    EXPECT_TRUE(Await([&](auto done) { return editor->Exec(HtmlEditCommand::Bold, done); }));
    Select("b");
    // The value has red in its low byte: 0x0000FF comes back from the page as #ff0000.
    EXPECT_TRUE(Await([&](auto done) { return editor->SetForeColor(0x0000FF, done); })); // red
    Select("c");
    EXPECT_TRUE(Await([&](auto done) { return editor->SetFontSize(5, done); }));
    // Size 8 is refused at once, before reaching the page, while size 5 above was accepted.
    EXPECT_FALSE(editor->SetFontSize(8));
    int size = 0;
    // GetFontSize answers through its own callback; the wrapper stores the value and passes its ok
    // flag on to Await's `done`.
    EXPECT_TRUE(Await([&](auto done) {
        return editor->GetFontSize([&size, done](bool ok, int value) {
            size = value;
            done(ok);
        });
    }));
    EXPECT_EQ(size, 5);
    Select("d");
    EXPECT_TRUE(Await([&](auto done) { return editor->SetFontName("DejaVu Sans Mono", done); }));
    std::string name;
    EXPECT_TRUE(Await([&](auto done) {
        return editor->GetFontName([&name, done](bool ok, std::string value) {
            name = value;
            done(ok);
        });
    }));
    EXPECT_EQ(name, "DejaVu Sans Mono");

    const std::string html = Html();
    EXPECT_NE(html.find("<b>alpha</b>"), std::string::npos) << html;
    EXPECT_NE(html.find("#ff0000"), std::string::npos) << html;
    EXPECT_NE(html.find("size=\"5\""), std::string::npos) << html;
    EXPECT_NE(html.find("DejaVu Sans Mono"), std::string::npos) << html;
    // The HTML read back carries no contenteditable attribute, although the page was loaded in
    // edit mode.
    EXPECT_EQ(html.find("contenteditable"), std::string::npos) << html;

    // Undo takes the last step back.
    EXPECT_TRUE(Await([&](auto done) { return editor->Exec(HtmlEditCommand::Undo, done); }));
    // Only the last change, the font name, is gone.
    EXPECT_EQ(Html().find("DejaVu Sans Mono"), std::string::npos);
}

TEST_F(HtmlEditCtrlTest, WithoutADocumentCommandsFailAndTheTextIsEmpty) {
    // Before any load, every command below is refused synchronously.
    EXPECT_FALSE(editor->HasDocument());
    EXPECT_FALSE(editor->Exec(HtmlEditCommand::Bold));
    EXPECT_FALSE(editor->SetForeColor(0));
    EXPECT_FALSE(editor->InsertText("x"));
    EXPECT_EQ(Html(), "");

    ASSERT_TRUE(Load(kWords));
    // NewDocument after a load returns the editor to the no-document state.
    editor->NewDocument();
    EXPECT_FALSE(editor->Exec(HtmlEditCommand::Bold));
    EXPECT_EQ(Html(), "");
    // An empty page file still reports documentReady, yet reads back as empty HTML.
    ASSERT_TRUE(Load(""));
    EXPECT_EQ(Html(), "");
}

TEST_F(HtmlEditCtrlTest, CommandsGoToThePageAsItIsNow) {
    ASSERT_TRUE(Load(kWords));
    Select("a");
    bool answered = false, ok = true;
    // Accepted at once; its answer arrives later.
    ASSERT_TRUE(editor->Exec(HtmlEditCommand::Bold, [&](bool result) {
        ok = result;
        answered = true;
    }));
    // A new load begins before the page answers: the answer belongs to a page that is gone.
    const fs::path other = dir.path() / "Other.htm";
    testsupport::WriteFile(other, "<html><body><p id=a>other page</p></body></html>");
    bool ready = false;
    QObject::connect(editor, &CHtmlEditCtrl2::documentReady, [&] { ready = true; });
    editor->LoadPage(other);
    // While the new page loads, commands are refused without calling back.
    EXPECT_FALSE(editor->Exec(HtmlEditCommand::Italic)); // still loading
    // Waits for both the stale answer and the new page.
    ASSERT_TRUE(WaitFor([&] { return answered && ready; }, kTimeoutMs));
    // The answer for the replaced page is reported as a failure.
    EXPECT_FALSE(ok);
    Select("a");
    EXPECT_TRUE(Await([&](auto done) { return editor->Exec(HtmlEditCommand::Bold, done); }));
    // The first Bold went nowhere, and the new page's own Bold lands.
    EXPECT_NE(Html().find("<b>other page</b>"), std::string::npos);
}

TEST_F(HtmlEditCtrlTest, ClipboardCommandsAndTheirKeys) {
    ASSERT_TRUE(Load(kWords));
    // Cleared so the wait for "alpha" cannot pass on text left from earlier.
    QGuiApplication::clipboard()->clear();
    Select("a");
    editor->setFocus();
    // Keys go to the focus proxy, the child that really receives input for the web view.
    QTest::keyClick(editor->focusProxy(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() == "alpha"; }, kTimeoutMs));
    Select("b");
    QTest::keyClick(editor->focusProxy(), Qt::Key_T, Qt::ControlModifier); // cut
    ASSERT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() == "beta"; }, kTimeoutMs));
    Select("c");
    QTest::keyClick(editor->focusProxy(), Qt::Key_P, Qt::ControlModifier); // paste over gamma
    ASSERT_TRUE(WaitFor([&] { return Html().find("gamma") == std::string::npos; }, kTimeoutMs));
    Select("d");
    QTest::keyClick(editor->focusProxy(), Qt::Key_D, Qt::ControlModifier); // delete
    ASSERT_TRUE(WaitFor([&] { return Html().find("delta") == std::string::npos; }, kTimeoutMs));
    const std::string html = Html();
    EXPECT_NE(html.find("alpha"), std::string::npos) << html;
    // "beta" no longer sits in span b just before span c, so the cut removed it there.
    EXPECT_EQ(html.find("beta</span> <span id=\"c\">"), std::string::npos) << html;
    EXPECT_NE(html.find("beta"), std::string::npos) << html;               // pasted where gamma was
    // Ctrl+U is the editor's undo key here.
    QTest::keyClick(editor->focusProxy(), Qt::Key_U, Qt::ControlModifier); // undo the delete
    ASSERT_TRUE(WaitFor([&] { return Html().find("delta") != std::string::npos; }, kTimeoutMs));
}

TEST_F(HtmlEditCtrlTest, WithEditingOffTheCommandsAreNotEnabled) {
    // Loaded with editing off.
    ASSERT_TRUE(Load(kWords, false));
    Select("a");
    // The command is accepted, but the page answers false.
    EXPECT_FALSE(Await([&](auto done) { return editor->Exec(HtmlEditCommand::Bold, done); }));
    // Switching edit mode on without reloading enables the commands.
    editor->SetEditMode(true);
    EXPECT_TRUE(Await([&](auto done) { return editor->Exec(HtmlEditCommand::Bold, done); }));
}

TEST_F(HtmlEditCtrlTest, APageRunsNoScriptAndLoadsNothingRemoteWhileCommandsWork) {
    // Counts connections made to it, so the remote image and stylesheet would be seen if fetched.
    testsupport::CountingServer server;
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.port());
    ASSERT_TRUE(Load("<html><head><title>t</title><script>document.title='ran'</script></head>"
                     "<body onload=\"document.title='ran'\"><p id=a>words</p>"
                     "<img src=\"" +
                     remote +
                     "/remote.png\"><img src=x onerror=\"document.title='ran'\">"
                     "<link rel=stylesheet href=\"" +
                     remote + "/style.css\"></body></html>"));
    Select("a");
    EXPECT_TRUE(Await([&](auto done) { return editor->Exec(HtmlEditCommand::Bold, done); }));
    EXPECT_NE(Html().find("<b>words</b>"), std::string::npos);
    // The title stays "t", so none of the three script paths (script tag, onload, onerror) ran.
    EXPECT_EQ(editor->page()->title(), "t");
    // Neither the remote image nor the stylesheet reached the server.
    EXPECT_EQ(server.PageConnections(), 0);
}

TEST_F(HtmlEditCtrlTest, LinksRefuseScriptAddressesAndImagesAreRemembered) {
    ASSERT_TRUE(Load(kWords));
    Select("a");
    // A script address given directly is refused at once.
    EXPECT_FALSE(editor->InsertHyperlink("javascript:document.title='ran'"));
    // With no address argument, the asker supplies one. Leading space and mixed case still count
    // as a script address.
    editor->SetLinkAsker([](QWidget*) { return std::optional<QString>(QStringLiteral(" JavaScript:x")); });
    EXPECT_FALSE(editor->InsertHyperlink());
    editor->SetLinkAsker(
        [](QWidget*) { return std::optional<QString>(QStringLiteral("http://example.jp/")); });
    // A plain http address is accepted, and the page answers.
    EXPECT_TRUE(Await([&](auto done) { return editor->InsertHyperlink({}, done); }));

    // The space in the file name is checked below as %20 in the inserted address.
    const fs::path image = dir.path() / "pic one.png";
    testsupport::WriteFile(image, testsupport::PngBytes(2, 2).toStdString());
    editor->SetImageAsker(
        [&](QWidget*) { return std::optional<QString>(QString::fromStdString(image.string())); });
    Select("b");
    // An empty path makes the editor ask the image asker.
    EXPECT_TRUE(Await([&](auto done) { return editor->InsertImage({}, done); }));
    Select("c");
    EXPECT_TRUE(Await([&](auto done) { return editor->InsertImage(image, done); }));
    // The same file inserted twice is listed once.
    EXPECT_EQ(editor->InsertedImages(), std::vector<fs::path>{image});

    const std::string html = Html();
    EXPECT_NE(html.find("href=\"http://example.jp/\""), std::string::npos) << html;
    // Neither refused address left any trace in the page.
    EXPECT_EQ(html.find("javascript"), std::string::npos) << html;
    EXPECT_NE(html.find("pic%20one.png"), std::string::npos) << html;
}

TEST_F(HtmlEditCtrlTest, SignaturesGoInThroughThePageAndTheClipboardStays) {
    const fs::path mailRoot = dir.path() / "Mail";
    fs::create_directories(mailRoot);
    common::CSignatureSet signatures;
    signatures.names = {"first", "second", "third"};
    // The second signature has an empty body, so it is used below as the refused case.
    signatures.texts = {"-- \r\nsigned one", "", "third sign"};
    // Saved under mailRoot, where the editor reads them once SetMailRoot is called.
    ASSERT_TRUE(common::LoadSaveSignatures(common::SignatureMode::Save, signatures, mailRoot));
    editor->SetMailRoot(mailRoot);
    ASSERT_TRUE(Load(kWords));
    // A known clipboard text, so the end of the test can show the paste did not use the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    int pasted = -1;
    // Receives the index of each signature that went in.
    QObject::connect(editor, &CHtmlEditCtrl2::signaturePasted, [&](int index) { pasted = index; });

    Select("a");
    EXPECT_TRUE(Await([&](auto done) { return editor->PasteSignature(0, done); }));
    // Refused at once, so `pasted` stays at 0.
    EXPECT_FALSE(editor->PasteSignature(1)); // empty body
    EXPECT_EQ(pasted, 0);
    std::string html = Html();
    EXPECT_NE(html.find("signed one"), std::string::npos) << html;
    EXPECT_EQ(html.find("alpha"), std::string::npos) << html; // it replaced the selection

    // Ctrl+L is signature 2, taken from the keys of the page.
    Select("b");
    editor->setFocus();
    // Sent to the focus proxy like a real key press, not through a method call.
    QTest::keyClick(editor->focusProxy(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return pasted == 2; }, kTimeoutMs));
    EXPECT_NE(Html().find("third sign"), std::string::npos);
    // The clipboard is unchanged after both pastes.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
}

TEST_F(HtmlEditCtrlTest, CtrlNIsTakenBeforeTheWindowsShortcut) {
    int triggered = 0;
    // A window-wide Ctrl+N action, which would fire for a key anywhere in the window unless the
    // editor takes it.
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    window.addAction(action);
    ASSERT_TRUE(Load(kWords));
    const std::string before = Html();
    editor->setFocus();
    QWidget* target = editor->focusProxy();
    ASSERT_NE(target, nullptr);
    // Both keys are taken by the editor; the unchanged HTML at the end shows that neither edited
    // the document.
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_H, Qt::ControlModifier);
    // The window's shortcut still works from elsewhere, so the editor really took the key.
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    // Only the click on the window itself reached the action.
    EXPECT_EQ(triggered, 1);
    EXPECT_EQ(Html(), before);
}

} // namespace
