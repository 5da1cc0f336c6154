// HTML editing in the real compose window: formatting commands reach the page, the switch
// between text and HTML mail, edits carried between the source tab and the editor, HTML drafts
// opening as HTML, and a hostile draft page that must run and load nothing and embed no file of
// its choosing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <unistd.h>

#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "compose/ComposeHtmlIds.h"
#include "compose/ComposeHtmlRules.h"
#include "compose/ComposeIds.h"
#include "compose/EditCommands.h"
#include "compose/HtmlText.h"
#include "compose/MimeBody.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CHtmlBody.h"
#include "compose/widgets/CHtmlEditCtrl2.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeHtmlController.h"
#include "compose/widgets/ComposeMenus.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "support/CountingHttpServer.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using compose::CHtmlEditCtrl2;
using compose::CMReply;
using testsupport::WaitFor;

class ComposeHtmlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The HTML editor and preview are web views, so the application must exist with web engine
        // support before any window is built.
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        frame::StartOptions options;
        options.dataFolder = dir / "data";
        fs::create_directories(options.dataFolder);
        // The main window and the compose service share one recorder, so a question or message
        // from either lands in the same lists the tests check.
        options.prompts = &prompts;
        service.windowOptions.prompts = &prompts;
        // Questions are answered Cancel unless a test says otherwise.
        prompts.defaultAnswer = false;
        // The options must be complete before this call; the folder and the prompts are set on
        // them above.
        main = frame::MakeMainWindow(options);
        main->run().settings.accounts[0].identName = "main";
    }

    void TearDown() override {
        // The compose window lives in an area of the main window, so it is destroyed first.
        service.DestroyComposeWindow();
        // `main` holds a pointer to `prompts`, which is declared after it and so destroyed before
        // it; resetting `main` here ends that pointer's use before `prompts` goes.
        main.reset();
    }

    // The window is shown because the tests read `isVisible()`, which stays false for a window
    // never shown. The reference stays valid only until the service destroys the window.
    CMReply& Open(const common::SendItemRecord& record) {
        service.CreateComposeWindow(main->areas().compose, record);
        CMReply& window = *service.window();
        window.show();
        return window;
    }

    // A new mail whose body is `text`, switched to HTML, its page loaded.
    CMReply& OpenHtml(const std::string& text) {
        common::SendItemRecord record;
        record.replyKind = 4;
        record.to = "to@example.jp";
        // The text goes in as the record's signature, and the new mail places it in its body,
        // where the tests later find it in the page.
        record.signature = text;
        CMReply& window = Open(record);
        // The toggle is triggered through the tool bar action, the same path a user's click takes.
        window.menus().ToolAction(compose::kCmdToggleHtml)->trigger();
        EXPECT_TRUE(window.context().html);
        // The page loads asynchronously; without this wait, later reads of the page would find no
        // document.
        EXPECT_TRUE(WaitFor([&] { return window.html().editor()->HasDocument(); }));
        return window;
    }

    // `GetDocumentHtml` answers through its callback later, so the loop spins until the answer
    // arrives. The callback's success flag is ignored. If no answer comes, the wait records a
    // failure and an empty string is returned.
    static std::string PageOf(CHtmlEditCtrl2& view) {
        bool answered = false;
        std::string page;
        view.GetDocumentHtml([&](bool, std::string html) {
            page = std::move(html);
            answered = true;
        });
        EXPECT_TRUE(WaitFor([&] { return answered; }));
        return page;
    }

    static bool PageHas(CHtmlEditCtrl2& view, const std::string& part) {
        // The whole page is read again on each poll, because a command's effect shows only after
        // the page has run it. The result is false if `part` never appears within the wait.
        return WaitFor([&] { return PageOf(view).find(part) != std::string::npos; });
    }

    // Returns the HTML source as the controller reports it, waiting for its callback the same way
    // `PageOf` does.
    static std::string SourceOf(CMReply& window) {
        bool answered = false;
        std::string source;
        window.html().Source([&](bool, const std::string& html) {
            source = html;
            answered = true;
        });
        EXPECT_TRUE(WaitFor([&] { return answered; }));
        return source;
    }

    // A draft stored as the drafts list stores it, read back and opened as the launcher does.
    CMReply& OpenDraft(const std::string& body) {
        // This is the same draft folder that the save test scans for the saved file.
        const fs::path folder = DraftEnv().mailRoot / "Ysnd";
        fs::create_directories(folder);
        const std::string path = store::MakeSendItemRecordPath(folder, "N");
        common::SendItemRecord draft;
        draft.replyKind = 7;
        draft.to = "to@example.jp";
        draft.subject = "html draft";
        draft.body = body;
        // The record is written under the drafts list id, so it is stored the way the drafts list
        // stores its own.
        EXPECT_TRUE(store::WriteSendItemRecord(path, path, draft, store::kDraftsListId, DraftEnv()));
        // Opening from the file, rather than from the record in memory, makes the test cover the
        // stored form.
        return OpenStoredDraft(path);
    }

    CMReply& OpenStoredDraft(const std::string& path) {
        common::SendItemRecord record;
        // The read's result is not checked. The fields set after it override whatever the file
        // holds for them.
        store::ReadSendItemRecord(path, record, DraftEnv());
        record.replyKind = 5;
        record.listId = store::kDraftsListId;
        record.recordPath = path;
        record.startFile = path;
        return Open(record);
    }

    // The environment is built fresh on each call from the main window's data folder, and the mail
    // root is derived from that folder.
    store::SendItemFileEnv DraftEnv() const {
        store::SendItemFileEnv env;
        env.mailRoot = common::MailRoot(main->run().dataFolder);
        env.dataFolder = main->run().dataFolder;
        return env;
    }

    // `dir` is declared first, so it is destroyed last, after everything that uses the folder.
    testsupport::TempDir dir;
    std::unique_ptr<frame::MainWindow> main;
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    // This is the message shown when the body defaults are refused for a page without the
    // program's mark; the tests compare the shown messages against it.
    static constexpr const char* kRefusal = "このファイルは初期値設定ができません。";
    // The messages shown, by their text.
    QStringList Messages() const {
        QStringList shown;
        for (const testsupport::RecordingPrompts::Message& message : prompts.messages)
            shown << QString::fromStdString(message.text);
        return shown;
    }
};

TEST_F(ComposeHtmlTest, FormattingCommandsChangeThePageAndMarkTheMail) {
    CMReply& window = OpenHtml("formatted words\r\n");
    CHtmlEditCtrl2& editor = *window.html().editor();
    // The page holds spaces from the text as `&nbsp;`, so the check looks for the entity.
    ASSERT_TRUE(PageHas(editor, "formatted&nbsp;words"));
    EXPECT_FALSE(window.context().modified);
    // The tool bar's select all reaches the page in HTML mode.
    window.menus().ToolAction(compose::kEditSelectAll)->trigger();
    // Select all changes no content, so the mail stays unmodified.
    EXPECT_FALSE(window.context().modified);

    // Bold applies to the selection that select all made, so the whole text is wrapped.
    window.OnCommand(compose::kCmdHtmlBold);
    EXPECT_TRUE(PageHas(editor, "<b>"));
    EXPECT_TRUE(window.context().modified);

    // The colour popup offers both tables; choosing red colours the selection.
    window.OnCommand(compose::kCmdHtmlColorPopup);
    // The popup is found by its object name, so renaming that object breaks this lookup.
    auto* popup = window.findChild<QMenu*>("colorPopup");
    ASSERT_NE(popup, nullptr);
    QStringList offered;
    QAction* red = nullptr;
    // Each top-level action is treated as a submenu; the loop collects the submenu titles and
    // picks the red entry from their items.
    for (QAction* submenu : popup->actions()) {
        offered << submenu->text();
        for (QAction* item : submenu->menu()->actions()) {
            if (item->text() == "赤")
                red = item;
        }
    }
    EXPECT_EQ(offered, QStringList({"文字色", "背景色"}));
    ASSERT_NE(red, nullptr);
    red->trigger();
    popup->close();
    // The chosen red shows in the page as its hex value.
    EXPECT_TRUE(PageHas(editor, "ff0000"));

    // The size grows one step from what the page reports for the selection.
    const auto sizeNow = [&] {
        int size = 0;
        bool read = false;
        // `GetFontSize` returns whether the request was sent, and its callback reports the size. A
        // failed read maps to 0.
        EXPECT_TRUE(editor.GetFontSize([&](bool ok, int value) {
            size = ok ? value : 0;
            read = true;
        }));
        EXPECT_TRUE(WaitFor([&] { return read; }));
        return size;
    };
    const int before = sizeNow();
    window.OnCommand(compose::kCmdHtmlFontLarger);
    // A `before` of 0 means no size was read, so the step starts from 3. The size changes
    // asynchronously, so it is polled, and the failure message prints both sizes.
    EXPECT_TRUE(WaitFor([&] { return sizeNow() == compose::NextHtmlFontSize(before ? before : 3, +1); }))
        << before << " " << sizeNow();

    auto* fonts = static_cast<QComboBox*>(window.Control(compose::kCtlHtmlFont));
    // The font box holds only fonts with Japanese coverage, so a machine without any such font
    // cannot run this check.
    ASSERT_GT(fonts->count(), 0) << "no font with Japanese coverage installed";
    fonts->setCurrentIndex(fonts->count() - 1);
    // Qt's `setCurrentIndex` does not emit `activated`, which comes only from user interaction, so
    // the test emits it to run the window's handler.
    emit fonts->activated(fonts->count() - 1);
    // The name of the chosen font must appear in the page.
    EXPECT_TRUE(PageHas(editor, fonts->currentText().toStdString()));
}

TEST_F(ComposeHtmlTest, BodyDefaultsReplaceTheBodyTagInEditorAndPreview) {
    CMReply& window = OpenHtml("plain words\r\n");
    ASSERT_TRUE(PageHas(*window.html().editor(), "plain&nbsp;words"));
    // The dialog shows the page's defaults; the user sets a background and a text colour.
    int fontsOffered = -1;
    // The recorder calls this hook instead of showing the dialog. `dynamic_cast` to a reference
    // throws if the dialog is not a `CHtmlBody`. The first combo box found is counted as the
    // dialog's font list.
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& defaults = dynamic_cast<compose::CHtmlBody&>(dialog);
        fontsOffered = dialog.findChild<QComboBox*>()->count();
        // The attributes are given in upper case without quotes; the page later reports them in
        // lower case with quotes.
        defaults.SetPage("<BODY bgColor=#ccf1df text=#0000ff>");
        defaults.accept();
        return defaults.result();
    };
    window.OnCommand(compose::kCmdHtmlDefaults);
    // `fontsOffered` starts at -1, so the wait tells a dialog not yet answered apart from an empty
    // font list.
    ASSERT_TRUE(WaitFor([&] { return fontsOffered >= 0; }));
    EXPECT_EQ(fontsOffered, static_cast<QComboBox*>(window.Control(compose::kCtlHtmlFont))->count());
    EXPECT_TRUE(window.context().modified);
    EXPECT_TRUE(PageHas(*window.html().editor(), "bgcolor=\"#ccf1df\""));
    // The text must survive the replacement of the body tag.
    EXPECT_TRUE(PageHas(*window.html().editor(), "plain&nbsp;words"));
    EXPECT_TRUE(PageHas(*window.html().preview(), "bgcolor=\"#ccf1df\""));
    EXPECT_FALSE(Messages().contains(kRefusal));
}

TEST_F(ComposeHtmlTest, ASignatureGoesIntoThePageInHtmlMode) {
    common::CSignatureSet signatures;
    signatures.names = {"one", "two", "three"};
    // There are three signatures; the first and third are empty. They are saved before the window
    // opens, and the paste actions below read them.
    signatures.texts = {"", "-- \r\nsecond signature\r\n", ""};
    const fs::path mailRoot = common::MailRoot(main->run().dataFolder);
    fs::create_directories(mailRoot);
    // The mail root must exist before the signatures can be saved into it.
    ASSERT_TRUE(common::LoadSaveSignatures(common::SignatureMode::Save, signatures, mailRoot));
    CMReply& window = OpenHtml("body\r\n");
    ASSERT_TRUE(PageHas(*window.html().editor(), "body"));
    bool selected = false;
    // The whole page is selected first, so the paste below runs against a selection. The wait
    // needs the command's callback to report success.
    ASSERT_TRUE(
        window.html().editor()->Exec(compose::HtmlEditCommand::SelectAll, [&](bool ok) { selected = ok; }));
    ASSERT_TRUE(WaitFor([&] { return selected; }));

    window.menus().ToolAction(compose::kPasteSignature1)->trigger(); // empty: nothing changes
    EXPECT_FALSE(window.context().modified);
    window.menus().ToolAction(compose::kPasteSignature2)->trigger();
    EXPECT_TRUE(PageHas(*window.html().editor(), "second signature"));
    EXPECT_TRUE(window.context().modified);
}

TEST_F(ComposeHtmlTest, SwitchingToHtmlAndBackAsksOnlyOnTheWayBack) {
    // The `<`, `&` and quote characters check that escaping into HTML and back returns the text as
    // typed.
    CMReply& window = OpenHtml("line one\r\nline <two> & \"three\"\r\n");
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_TRUE(window.Control(compose::kCtlHtmlTabs)->isVisible());
    EXPECT_FALSE(window.Control(compose::kCtlFontLarger)->isVisible());
    // A line break from the text becomes `<br>` in the page.
    EXPECT_TRUE(PageHas(*window.html().editor(), "line&nbsp;one<br>"));

    window.menus().ToolAction(compose::kCmdToggleHtml)->trigger();
    // `defaultAnswer` is still false here, so the question is answered Cancel.
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0],
              "テキストメール作成画面にするとHTML関係の情報が失われますが、いいですか?");
    EXPECT_EQ(prompts.asked[0].icon, frame::MessageIcon::Information);
    EXPECT_TRUE(window.context().html) << "Cancel keeps the HTML mail";
    EXPECT_TRUE(window.html().editor()->HasDocument());

    prompts.defaultAnswer = true;
    window.menus().ToolAction(compose::kCmdToggleHtml)->trigger();
    // The switch back may finish asynchronously, so it is polled.
    ASSERT_TRUE(WaitFor([&] { return !window.context().html; }));
    EXPECT_EQ(prompts.questions.size(), 2u);
    // Only a prefix is compared, since more text may follow in the body; the entities must come
    // back as the original characters.
    EXPECT_TRUE(window.FieldText(compose::kCtlBody).startsWith("line one\r\nline <two> & \"three\""))
        << window.FieldText(compose::kCtlBody).toStdString();
    EXPECT_FALSE(window.Control(compose::kCtlHtmlTabs)->isVisible());
    EXPECT_TRUE(window.Control(compose::kCtlFontLarger)->isVisible());
}

TEST_F(ComposeHtmlTest, AnEditInTheSourceTabComesBackInTheEditorAndThePreview) {
    CMReply& window = OpenHtml("before\r\n");
    ASSERT_TRUE(PageHas(*window.html().editor(), "before"));

    window.html().ShowTab(compose::kHtmlTabSource);
    // While the source tab is shown, the body control is a `CEditEdit` holding the page's HTML.
    auto* source = static_cast<compose::CEditEdit*>(window.Control(compose::kCtlBody));
    // The source is filled from the page asynchronously, so the wait needs both the control shown
    // and the text present.
    ASSERT_TRUE(WaitFor([&] { return source->isVisible() && source->toPlainText().contains("before"); }));
    // Only the body defaults stay usable away from the page editor.
    EXPECT_FALSE(window.Control(compose::kCmdHtmlBold)->isEnabled());
    EXPECT_FALSE(window.Control(compose::kCtlHtmlFont)->isEnabled());
    EXPECT_TRUE(window.Control(compose::kCmdHtmlDefaults)->isEnabled());

    QTextCursor found = source->document()->find("before");
    ASSERT_FALSE(found.isNull());
    // `insertText` replaces the text that `find` selected.
    found.insertText("after");
    // The tab is switched through the tab bar, as a user would switch it, so the bar's change
    // signal carries the edit back into the editor.
    static_cast<QTabBar*>(window.Control(compose::kCtlHtmlTabs))->setCurrentIndex(compose::kHtmlTabEditor);
    EXPECT_EQ(window.html().Tab(), compose::kHtmlTabEditor);
    EXPECT_TRUE(window.Control(compose::kCmdHtmlBold)->isEnabled());
    EXPECT_TRUE(PageHas(*window.html().editor(), "after"));
    // The source must hold no trace of the replaced word.
    EXPECT_EQ(SourceOf(window).find("before"), std::string::npos);

    window.html().ShowTab(compose::kHtmlTabPreview);
    EXPECT_TRUE(PageHas(*window.html().preview(), "after"));
    // The preview shows the edit but is not editable.
    EXPECT_FALSE(window.html().preview()->EditMode());
}

TEST_F(ComposeHtmlTest, ARedirectShownAsAPageHidesTheTextTools) {
    // A pending copy of the mail is written under `Mail/Resv`; the record's `forward` points at
    // it.
    const fs::path pending = main->run().dataFolder / "Mail/Resv/copy.eml";
    testsupport::WriteFile(pending, "From: s@example.jp\r\nSubject: redirected\r\n\r\nwords\r\n");
    common::SendItemRecord record;
    record.replyKind = 9;
    record.flagWord = 1;
    record.forward = pending.string();
    record.body = "words\r\n";
    CMReply& window = Open(record);
    // This kind of mail opens a redirect view instead of a body editor.
    ASSERT_NE(window.redirectView(), nullptr);
    EXPECT_FALSE(window.context().html);
    for (int id :
         std::initializer_list<int>{compose::kCtlInsertMode, compose::kCtlFontLarger,
                                    compose::kCtlFontSmaller, compose::kCtlHtmlTabs, compose::kCmdHtmlBold})
        EXPECT_FALSE(window.Control(id)->isVisible()) << id;
}

TEST_F(ComposeHtmlTest, AnHtmlDraftOpensAsHtmlAndAForeignPageRefusesTheDefaults) {
    CMReply& window = OpenDraft("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                                "<html><head></head><body><p>draft words</p></body></html>");
    EXPECT_TRUE(window.context().html);
    // The focus starts in the To field, not in the page.
    EXPECT_EQ(window.FocusedControl(), compose::kCtlTo);
    ASSERT_TRUE(WaitFor([&] { return window.html().editor()->HasDocument(); }));
    EXPECT_TRUE(PageHas(*window.html().editor(), "draft words"));
    EXPECT_TRUE(window.html().editor()->EditMode());

    // No author mark: the page did not come from this program.
    window.OnCommand(compose::kCmdHtmlDefaults);
    ASSERT_TRUE(WaitFor([&] { return !Messages().isEmpty(); }));
    EXPECT_EQ(Messages()[0], kRefusal);
    EXPECT_TRUE(prompts.dialogs.empty());
    EXPECT_FALSE(window.context().modified);
    EXPECT_FALSE(window.IsDirty());

    // Looking at the source changes nothing; a key typed into the page does.
    window.html().ShowTab(compose::kHtmlTabPreview);
    ASSERT_TRUE(PageHas(*window.html().preview(), "draft words"));
    window.html().ShowTab(compose::kHtmlTabEditor);
    EXPECT_FALSE(window.IsDirty() || window.context().modified);
    window.html().editor()->setFocus();
    // The key goes to `focusProxy()`, the widget that actually takes keystrokes for the web view.
    QTest::keyClick(window.html().editor()->focusProxy(), Qt::Key_A);
    EXPECT_TRUE(window.context().modified);
}

TEST_F(ComposeHtmlTest, AnHtmlMailSavedByTheWindowReopensAsHtml) {
    CMReply& window = OpenHtml("saved words\r\n");
    // Saving writes the draft into the same folder that `OpenDraft` uses.
    window.OnCommand(compose::kCmdSave);
    const fs::path drafts = DraftEnv().mailRoot / "Ysnd";
    fs::path saved;
    // The folder is scanned again on each poll because the save may finish later. The `error_code`
    // overload of `directory_iterator` yields no entries instead of throwing while the folder does
    // not yet exist. The folder is fresh, so only one `.txt` file is expected.
    ASSERT_TRUE(WaitFor([&] {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(drafts, error))
            if (entry.path().extension() == ".txt")
                saved = entry.path();
        return !saved.empty();
    }));
    // The window is destroyed only after it reports itself clean, so the save has finished first.
    ASSERT_TRUE(WaitFor([&] { return !window.IsDirty(); }));
    service.DestroyComposeWindow();

    // The saved file is reopened the way the launcher opens a stored draft.
    CMReply& again = OpenStoredDraft(saved.string());
    EXPECT_TRUE(again.context().html);
    ASSERT_TRUE(WaitFor([&] { return again.html().editor()->HasDocument(); }));
    EXPECT_TRUE(PageHas(*again.html().editor(), "saved&nbsp;words"));
    // The page carries the program's mark, so its body defaults can be set again.
    again.OnCommand(compose::kCmdHtmlDefaults);
    ASSERT_TRUE(WaitFor([&] { return !prompts.dialogs.empty(); }));
    // The recorder lists opened dialogs by class name.
    EXPECT_EQ(prompts.dialogs[0], "compose::CHtmlBody");
    EXPECT_FALSE(Messages().contains(kRefusal));
}

TEST_F(ComposeHtmlTest, AHostileDraftRunsNothingLoadsNothingAndEmbedsNoOutsideFile) {
    // The server counts connections to it, so any fetch of the remote image would show.
    testsupport::CountingServer server;
    const fs::path secret = dir / "private" / "secret.png";
    fs::create_directories(secret.parent_path());
    // A small PNG is written to a private folder outside the mail, as the file the page tries to
    // reach.
    const QByteArray png = testsupport::PngBytes(4, 4);
    testsupport::WriteFile(secret, png.toStdString());
    const std::string remote = "http://127.0.0.1:" + std::to_string(server.port()) + "/remote.png";
    CMReply& window =
        OpenDraft("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                  "<html><head><script>document.title='ran'</script></head>"
                  "<body onload=\"document.body.appendChild(document.createTextNode('LOAD-RAN'))\">"
                  "<p>kept words</p><img src=\"" +
                  remote + "\"><img src=\"file://" + secret.string() + "\"><img src=\"" + secret.string() +
                  "\"></body></html>");
    ASSERT_TRUE(window.context().html);
    ASSERT_TRUE(PageHas(*window.html().editor(), "kept words"));
    const std::string page = PageOf(*window.html().editor());
    // The `onload` handler did not run, or its text would be in the page.
    EXPECT_EQ(page.find("LOAD-RAN"), std::string::npos);
    // The head script did not run, or the title would be set.
    EXPECT_NE(window.html().editor()->title(), "ran");
    EXPECT_EQ(server.PageConnections(), 0);

    // None of the page's images counts as inserted by the user.
    EXPECT_TRUE(window.html().InsertedImages().empty());
    // The MIME body is built from the page source as sending builds it, with the window's item
    // folder and inserted images.
    compose::MimeBodyInput input;
    input.html = SourceOf(window);
    input.folder = window.context().mail.itemFolder;
    input.insertedImages = window.html().InsertedImages();
    const compose::MimeBodyResult built = compose::BuildMimeBody(input);
    // Standard base64 of the file begins with these first 40 characters; they are a single run
    // even when the encoded text is wrapped at 76 characters, so an embedded copy of the file
    // would contain them.
    const std::string base64 = png.toBase64().left(40).toStdString();
    EXPECT_EQ(built.text.find(base64), std::string::npos) << "the private file was embedded";
    EXPECT_EQ(built.text.find("secret.png"), std::string::npos);
    // Building the body fetched nothing either.
    EXPECT_EQ(server.PageConnections(), 0);
}

} // namespace
