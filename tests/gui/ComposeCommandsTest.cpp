// The compose window's commands over a real data folder, with the real window offscreen: a table
// of the menu and tool-bar commands and what each does to the window and the settings; the keys;
// the menu states; recipients and files handed in from outside; text dragged between fields; the
// attachments dialog's rules; and the external editor's round trip with a scripted editor.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "addressbook/widgets/CToConfirm.h"
#include "common/DataFolder.h"
#include "common/DisplayItems.h"
#include "common/OptionBits.h"
#include "compose/ComposeCommandRules.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/ComposeWindowRules.h"
#include "compose/EditCommands.h"
#include "compose/widgets/CAttachDlg.h"
#include "compose/widgets/CEditEdit.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeAddressController.h"
#include "compose/widgets/ComposeAttachmentController.h"
#include "compose/widgets/ComposeEditorController.h"
#include "compose/widgets/ComposeMenus.h"
#include "compose/widgets/ComposeService.h"
#include "compose/widgets/ComposeToolsController.h"
#include "frame/CommandTable.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/ShellCommandsController.h"
#include "platform/ProgramPath.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "support/ComposeFixture.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using compose::CEditEdit;
using compose::CMReply;
using testsupport::ComposeFixture;

namespace {

// Receives the files the window hands to the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Holds the local path of each file URL handed to the desktop, in the order they arrived.
    QStringList opened;
public slots:
    // Reached through QDesktopServices by slot name once this object is registered as the handler
    // for file URLs.
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// The members are built in declaration order: the fixture's data folder lies under the temporary
// dir, so `dir` must come first. The main window is started in SetUp.
class ComposeCommandsTest : public ::testing::Test {
public:
    void SetUp() override {
        // Questions are answered Cancel (and the close question No) unless a test says otherwise.
        prompts.defaultAnswer = false;
        main = testsupport::StartComposeMain(fixture.data, service, &prompts);
        // File URLs are routed to the catcher, so any "open this file" only records the path. The
        // slot name given here must match the slot's name.
        QDesktopServices::setUrlHandler("file", &catcher, "open");
    }

    void TearDown() override {
        // The handler is removed before the catcher is destroyed along with the test object.
        QDesktopServices::unsetUrlHandler("file");
        // The compose window is destroyed before the main window is reset, since it was opened
        // from the main window.
        service.DestroyComposeWindow();
        main.reset();
    }

    CMReply& NewMail() {
        main->OnCommand(compose::kBtnNewMail);
        EXPECT_NE(service.window(), nullptr);
        return *service.window();
    }
    // The cast assumes the control with this id is a CEditEdit, so use it only for the edit-field
    // ids.
    CEditEdit* Edit(int id) { return static_cast<CEditEdit*>(service.window()->Control(id)); }
    QString Field(int id) { return service.window()->FieldText(id); }
    // Returns a reference so that tests can set or clear layout bits directly in the run state
    // that the window reads.
    int& ViewFlags() { return main->run().view.composeLayoutFlags; }
    void HideDraftsFolder() {
        // Walks every entry of the folder-tree display table and hides the one whose alignment
        // field holds the drafts list id.
        for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
            common::CDisplayItem& item = main->run().settings.displayItems.Entry(common::kFolderTreeTable, n);
            if (item.alignment == store::kDraftsListId)
                item.show = 0;
        }
    }
    std::vector<testsupport::RecordingPrompts::Message>& messages() { return prompts.messages; }
    // The program the scripted editor was started as and its arguments, once it has run.
    QStringList Started(const fs::path& record) {
        EXPECT_TRUE(testsupport::WaitFor([&] { return fs::exists(record); }));
        // Empty lines are skipped, so the result has one entry per line the script printed: the
        // program first, then each argument.
        return QString::fromStdString(testsupport::ReadFile(record)).split('\n', Qt::SkipEmptyParts);
    }

    testsupport::TempDir dir;
    ComposeFixture fixture{dir / "data"};
    compose::ComposeService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    UrlCatcher catcher;
};

// Commands given through the window's own actions (the menu, else the tool bar, else the
// control's command), each with what it changes. One that opens a dialog first runs after the
// action's own event, so the trigger waits for the calls it queued.
struct CommandCase {
    const char* name;
    // The command id sent by Trigger. `before` may be nullptr and is then skipped; `check` is
    // always called.
    int command;
    std::function<void(ComposeCommandsTest&, CMReply&)> before;
    std::function<void(ComposeCommandsTest&, CMReply&)> check;
};

void Trigger(CMReply& window, int command) {
    // The menu action is preferred, then the tool-bar action. Only a command with neither goes to
    // OnCommand, and if OnCommand refuses it the case fails.
    if (QAction* action = window.menus().MenuAction(command))
        action->trigger();
    else if (QAction* tool = window.menus().ToolAction(command))
        tool->trigger();
    else
        EXPECT_TRUE(window.OnCommand(command)) << "no row takes " << command;
    testsupport::WaitForQueuedCalls();
}

} // namespace

TEST_F(ComposeCommandsTest, EachCommandDoesItsPart) {
    using T = ComposeCommandsTest;
    // Each case runs in a fresh compose window. Case order does not matter, because every case
    // that depends on a view bit or a setting sets it in `before`.
    const CommandCase cases[] = {
        {"simple/detailed toggles view bit 0", compose::kCmdToggleDetail,
         [](T& t, CMReply&) { t.ViewFlags() &= ~compose::kViewDetailed; },
         [](T& t, CMReply& w) {
             EXPECT_TRUE(t.ViewFlags() & compose::kViewDetailed);
             EXPECT_TRUE(w.Control(compose::kCtlAttachments)->isVisibleTo(&w));
         }},
        {"wrap row toggle", compose::kCmdToggleWrapRow,
         [](T& t, CMReply&) { t.ViewFlags() &= ~compose::kViewWrapRow; },
         [](T& t, CMReply& w) {
             EXPECT_TRUE(t.ViewFlags() & compose::kViewWrapRow);
             EXPECT_TRUE(w.Control(compose::kCtlWrapCheck)->isVisibleTo(&w));
         }},
        {"phone row toggle", compose::kCmdTogglePhoneRow,
         [](T& t, CMReply&) { t.ViewFlags() |= compose::kViewPhoneRow; },
         [](T& t, CMReply& w) {
             EXPECT_FALSE(t.ViewFlags() & compose::kViewPhoneRow);
             EXPECT_FALSE(w.Control(compose::kCtlBlankLinesCheck)->isVisibleTo(&w));
         }},
        {"editor row toggle", compose::kCmdToggleEditorRow,
         [](T& t, CMReply&) { t.ViewFlags() &= ~compose::kViewEditorRow; },
         [](T& t, CMReply&) { EXPECT_TRUE(t.ViewFlags() & compose::kViewEditorRow); }},
        {"select all then delete in the subject", compose::kEditClear,
         [](T& t, CMReply& w) {
             t.Edit(compose::kCtlSubject)->setPlainText("件名テキスト");
             t.Edit(compose::kCtlSubject)->setFocus();
             // Select-all runs through the command path with the subject focused, so the clear
             // command deletes the whole text.
             Trigger(w, compose::kEditSelectAll);
         },
         [](T& t, CMReply&) { EXPECT_EQ(t.Field(compose::kCtlSubject), ""); }},
        {"undo in To uses the field's own history", compose::kEditUndo,
         [](T& t, CMReply&) {
             CEditEdit* to = t.Edit(compose::kCtlTo);
             to->setFocus();
             to->SetText("a@example.jp");
             // Two SetText calls give the field two steps of history. One undo goes back to the
             // first address only.
             to->SetText("a@example.jp,b@example.jp");
         },
         [](T& t, CMReply&) { EXPECT_EQ(t.Field(compose::kCtlTo), "a@example.jp"); }},
        {"signature 2 from the To field goes to the start of the body", compose::kPasteSignature2,
         [](T& t, CMReply&) { t.Edit(compose::kCtlTo)->setFocus(); },
         [](T& t, CMReply& w) {
             // Pasting from To puts the text into the body, not into To. The expected body is the
             // fixture's work signature followed directly by its home signature, and focus moves
             // to the body.
             EXPECT_EQ(t.Field(compose::kCtlBody),
                       QString::fromUtf8(ComposeFixture::kWorkSignature) + ComposeFixture::kHomeSignature);
             EXPECT_EQ(w.FocusedControl(), compose::kCtlBody);
             EXPECT_EQ(t.Field(compose::kCtlTo), "");
         }},
        {"font one step larger", compose::kCtlFontLarger,
         [](T& t, CMReply&) { t.main->run().settings.mailFont.height = -13; },
         [](T& t, CMReply& w) {
             EXPECT_EQ(t.main->run().settings.mailFont.height, -14);
             EXPECT_EQ(w.Control(compose::kCtlBody)->font(), w.Control(compose::kCtlPhoneBody)->font());
         }},
        {"font smaller stops at 3", compose::kCtlFontSmaller,
         [](T& t, CMReply&) { t.main->run().settings.mailFont.height = -3; },
         [](T& t, CMReply&) { EXPECT_EQ(t.main->run().settings.mailFont.height, -3); }},
        {"insert mode off", compose::kCtlInsertMode, nullptr,
         [](T& t, CMReply& w) {
             EXPECT_FALSE(t.Edit(compose::kCtlBody)->GetInsertMode());
             EXPECT_TRUE(static_cast<QToolButton*>(w.Control(compose::kCtlInsertMode))->isChecked());
         }},
        {"send without blank lines unchecks auto wrap and is stored", compose::kCtlBlankLinesCheck,
         [](T&, CMReply& w) {
             // Both check boxes start checked. Turning on "send without blank lines" must uncheck
             // auto wrap, and both choices must be written to the options word.
             static_cast<QCheckBox*>(w.Control(compose::kCtlWrapCheck))->setChecked(true);
             static_cast<QCheckBox*>(w.Control(compose::kCtlBlankLinesCheck))->setChecked(true);
         },
         [](T& t, CMReply& w) {
             EXPECT_FALSE(static_cast<QCheckBox*>(w.Control(compose::kCtlWrapCheck))->isChecked());
             EXPECT_TRUE(t.main->run().settings.optionsWord & common::kOptionRemoveBlankLines);
             EXPECT_FALSE(t.main->run().settings.optionsWord & common::kOptionAutoWrap);
         }},
        {"help missing", compose::kCmdHelp, nullptr,
         [](T& t, CMReply&) {
             // The fixture provides no help file, so exactly one message appears naming the
             // missing file, and no URL reaches the catcher.
             ASSERT_EQ(t.messages().size(), 1u);
             EXPECT_TRUE(t.messages()[0].text.starts_with("ヘルプファイル("));
             EXPECT_TRUE(t.messages()[0].text.ends_with("fnc_sndd.htm)が見つかりませんでした"));
             EXPECT_TRUE(t.catcher.opened.isEmpty());
         }},
        {"Cc check button edits the list", compose::kCtlCcEdit,
         [](T& t, CMReply&) {
             t.Edit(compose::kCtlCc)->setPlainText("a@example.jp,b@example.jp");
             // The modified flag is cleared after filling the field, so IsDirty afterwards shows
             // that the dialog's edit is what marked the window.
             t.Edit(compose::kCtlCc)->document()->setModified(false);
             // The scripted dialog removes the first row and accepts, leaving only the second
             // address in Cc.
             t.prompts.answerDialog = [](QDialog& dialog) {
                 auto& editor = dynamic_cast<addressbook::CToConfirm&>(dialog);
                 editor.list()->topLevelItem(0)->setSelected(true);
                 editor.RemoveSelectedRows();
                 editor.accept();
                 return static_cast<int>(dialog.result());
             };
         },
         [](T& t, CMReply& w) {
             EXPECT_EQ(t.Field(compose::kCtlCc), "b@example.jp");
             EXPECT_TRUE(w.IsDirty());
         }},
        {"signature settings open the settings at the signatures page", compose::kCmdSignatureSettings,
         nullptr, [](T& t, CMReply&) { EXPECT_EQ(t.main->run().view.setupStartPage, 7); }},
        {"Cc button opens the picker", compose::kCtlCcButton, nullptr,
         [](T& t, CMReply&) {
             // `prompts.dialogs` records the class name of each dialog shown; exactly one picker
             // is expected.
             EXPECT_EQ(t.prompts.dialogs, std::vector<std::string>{"addressbook::CMeibo"});
         }},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The window and the recorded prompts are reset before each case so that no message,
        // dialog or answer carries over from the previous one.
        service.DestroyComposeWindow();
        prompts.messages.clear();
        prompts.dialogs.clear();
        prompts.answerDialog = nullptr;
        CMReply& window = NewMail();
        if (c.before)
            c.before(*this, window);
        Trigger(window, c.command);
        c.check(*this, window);
    }
}

TEST_F(ComposeCommandsTest, WrapWidthStaysWithinTenToTwoHundredAndIsStored) {
    // A stored column of 9 lies below the allowed range, so the spin box shows 72 instead.
    main->run().settings.wrapColumn = 9; // below the bound: shown and sent as 72
    CMReply& window = NewMail();
    auto* width = static_cast<QSpinBox*>(window.Control(compose::kCtlWrapWidth));
    EXPECT_EQ(width->value(), 72);
    width->setValue(10);
    // A step down from the lower bound stays at 10, and the value is written to the settings at
    // once.
    width->stepDown();
    EXPECT_EQ(width->value(), 10);
    EXPECT_EQ(main->run().settings.wrapColumn, 10);
    width->setValue(500);
    // 500 is clamped to the upper bound, so 200 is what gets stored.
    EXPECT_EQ(main->run().settings.wrapColumn, 200);
    auto* wrap = static_cast<QCheckBox*>(window.Control(compose::kCtlWrapCheck));
    // The box is unchecked first so that the click turns it on; the auto-wrap bit must then be
    // set.
    wrap->setChecked(false);
    wrap->click();
    EXPECT_TRUE(main->run().settings.optionsWord & common::kOptionAutoWrap);
}

TEST_F(ComposeCommandsTest, KeysEnterGrowsToThreeLinesEscapeKeepsAChangedWindow) {
    CMReply& window = NewMail();
    CEditEdit* cc = Edit(compose::kCtlCc);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(cc, Qt::Key_Return);
    EXPECT_EQ(cc->LineCount(), 3);
    QTest::keyClick(cc, Qt::Key_Return);
    EXPECT_EQ(cc->LineCount(), 3);
    // The close question is answered No by default, so Escape in the body leaves the window open.
    QTest::keyClick(Edit(compose::kCtlBody), Qt::Key_Escape);
    EXPECT_FALSE(window.IsClosed());
}

TEST_F(ComposeCommandsTest, MenuStatesFollowSignaturesViewFlagsAndTheDraftsFolder) {
    CMReply& window = NewMail();
    ViewFlags() |= compose::kViewWrapRow;
    ViewFlags() &= ~compose::kViewPhoneRow;
    // The drafts folder is hidden so that the save item is expected to be disabled.
    HideDraftsFolder();
    compose::ComposeMenus& menus = window.menus();
    // States are recomputed only when asked, so the flags above are applied before the checks.
    menus.UpdateMenuState();
    EXPECT_TRUE(menus.MenuAction(compose::kPasteSignature1)->isEnabled());
    EXPECT_TRUE(menus.MenuAction(compose::kPasteSignature2)->isEnabled());
    // Signature 3 has no body, so its menu item is disabled and its tool tip marks it as empty.
    EXPECT_FALSE(menus.MenuAction(compose::kPasteSignature3)->isEnabled()) << "no body";
    EXPECT_EQ(menus.ToolAction(compose::kPasteSignature3)->toolTip(), "カーソルの位置に署名３(空)を挿入する");
    EXPECT_TRUE(menus.MenuAction(compose::kCmdToggleWrapRow)->isChecked());
    EXPECT_FALSE(menus.MenuAction(compose::kCmdTogglePhoneRow)->isChecked());
    EXPECT_FALSE(menus.MenuAction(compose::kCmdSave)->isEnabled());
    EXPECT_FALSE(menus.MenuAction(compose::kCmdToggleEditorRow)->isEnabled()) << "no editor set";
    // Every item's caption is its row's.
    for (const frame::CommandRow& row : window.commands().rows()) {
        if (QAction* item = menus.MenuAction(row.id)) {
            EXPECT_EQ(item->text().toStdString(), row.caption) << row.id;
        }
    }
    // The attach caption keeps its accelerator marker and trailing ellipsis.
    EXPECT_EQ(menus.MenuAction(compose::kCmdAttach)->text(), "添付ファイルを指定する(&A)...");
}

TEST_F(ComposeCommandsTest, FeedbackWindowKeepsOnlyTheEditMenuAndLosesTheAddressItems) {
    common::SendItemRecord record;
    record.replyKind = 4;
    // The window is built directly, not through the service, with its final flag set; this is the
    // restricted window this test is about.
    CMReply window(main->areas().compose, service.windowState(), service.windowOptions, record, true);
    compose::ComposeMenus& menus = window.menus();
    menus.UpdateMenuState();
    EXPECT_TRUE(menus.MenuAction(compose::kEditCopy)->isEnabled());
    EXPECT_TRUE(menus.MenuAction(compose::kEditUndo)->isEnabled());
    for (int command :
         std::initializer_list<int>{compose::kCmdSave, compose::kCmdAttach, compose::kCmdToggleDetail,
                                    compose::kPasteSignature1, compose::kCmdHelp, compose::kCtlSendNow})
        EXPECT_FALSE(menus.MenuAction(command)->isEnabled()) << command;
    // The picker items for To, Cc and Bcc are removed from the menu entirely, not just disabled.
    for (int command : {compose::kCtlToButton, compose::kCtlCcButton, compose::kCtlBccButton})
        EXPECT_EQ(menus.MenuAction(command), nullptr) << command;
    menus.UpdateMenuState(); // a second opening finds the items gone
}

TEST_F(ComposeCommandsTest, TheOpinionMailOpensRestrictedAndTheBugReportDoesNot) {
    // A controller of its own registers the mail commands in a local table, so Dispatch below
    // reaches them without the main window's table.
    mainwnd::ShellCommandsController maker(main->run(), *main, platform::ShellPlaces{},
                                           mainwnd::MakerLinks{"support@example.org", "", ""});
    frame::CommandTable commands;
    maker.RegisterCommands(commands);
    // With Yes as the default answer, the window left open by the first row gives way when the
    // second row opens.
    prompts.defaultAnswer = true; // the open window makes way for the next
    prompts.answerDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
    int& layoutFlags = main->run().view.composeLayoutFlags;
    const int userFlags = compose::kViewDetailed | compose::kViewWrapRow | compose::kViewPhoneRow;
    struct Row {
        int command;
        const char* caption;
        bool restricted;
    };
    for (const Row& row : {Row{mainwnd::kCmdUninstallNotes, "ご意見メール", true},
                           Row{mainwnd::kCmdBugReportMail, "バグ報告、要望事項のメール", false}}) {
        SCOPED_TRACE(row.caption);
        // The layout flags are reset before each row, because a restricted window overwrites them.
        layoutFlags = userFlags;
        commands.Dispatch(row.command);
        CMReply* mail = service.window();
        ASSERT_NE(mail, nullptr);
        EXPECT_EQ(mail->windowTitle().toStdString(), row.caption);
        // A restricted window clears every layout bit, has no tool bar, has save disabled, and
        // drops the To picker item.
        EXPECT_EQ(layoutFlags, row.restricted ? 0 : userFlags);
        EXPECT_EQ(mail->findChild<QToolBar*>("composeToolBar") == nullptr, row.restricted);
        compose::ComposeMenus& menus = mail->menus();
        menus.UpdateMenuState();
        EXPECT_EQ(menus.MenuAction(compose::kCmdSave)->isEnabled(), !row.restricted);
        EXPECT_EQ(menus.MenuAction(compose::kCtlToButton) == nullptr, row.restricted);
    }
}

TEST_F(ComposeCommandsTest, RecipientsAndFilesHandedInFromOutside) {
    CMReply& window = NewMail();
    Edit(compose::kCtlTo)->setPlainText("a@example.jp");
    Edit(compose::kCtlCc)->setPlainText("山田 <y@example.jp>; c@example.jp");
    window.addresses().AddToAddresses("b@example.jp");
    // AddToAddresses appends the new address after the existing text with a comma.
    EXPECT_EQ(Field(compose::kCtlTo), "a@example.jp,b@example.jp");
    // The Cc field's "; " separator reads back as a comma.
    EXPECT_EQ(Field(compose::kCtlCc), "山田 <y@example.jp>,c@example.jp");
    // The modified state is cleared so that the two Bcc additions alone must make the window
    // dirty.
    window.ClearModified();
    window.addresses().AddBccAddresses("d@example.jp");
    window.addresses().AddBccAddresses("e@example.jp");
    EXPECT_EQ(Field(compose::kCtlBcc), "d@example.jp,e@example.jp");
    EXPECT_TRUE(window.IsDirty());

    const fs::path good = dir / "資料.pdf";
    testsupport::WriteFile(good, "pdf");
    EXPECT_TRUE(window.attachments().AddAttachmentFile(good.string()));
    // '|' separates entries in the attachments field, so a name that contains one is refused. It
    // is reported in one message, and the accepted file stays the only entry.
    EXPECT_FALSE(window.attachments().AddAttachmentFile((dir / "a|b.txt").string()));
    EXPECT_EQ(Field(compose::kCtlAttachments).toStdString(), good.string());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("a|b.txt"), std::string::npos);

    const QString body = Field(compose::kCtlBody);
    testsupport::WriteFile(dir / "empty.txt", "");
    // An empty file and a missing file both return false and leave the body as it was.
    EXPECT_FALSE(window.tools().SetBodyFromFile(dir / "empty.txt"));
    EXPECT_FALSE(window.tools().SetBodyFromFile(dir / "missing.txt"));
    EXPECT_EQ(Field(compose::kCtlBody), body);
    testsupport::WriteFile(dir / "body.txt", "本文です\r\n二行目");
    EXPECT_TRUE(window.tools().SetBodyFromFile(dir / "body.txt"));
    // A readable file replaces the body verbatim, with its CRLF line end kept.
    EXPECT_EQ(Field(compose::kCtlBody), "本文です\r\n二行目");
}

TEST_F(ComposeCommandsTest, TextDraggedBetweenFieldsLeavesTheClipboardAlone) {
    CMReply& window = NewMail();
    ViewFlags() |= compose::kViewDetailed;
    // The window is shown detailed and exposed so that mapToGlobal gives real screen points for
    // the fields.
    window.ApplyPaneVisibility();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kHangTimeoutMs));
    // A sentinel text on the clipboard shows whether the move used the clipboard.
    QApplication::clipboard()->setText("the user's clipboard");
    CEditEdit* to = Edit(compose::kCtlTo);
    CEditEdit* subject = Edit(compose::kCtlSubject);
    to->setPlainText("a@example.jp,move@example.jp");
    subject->setPlainText("");
    emit to->selectionDragStarted(13, 28);
    emit to->selectionDroppedOutside(subject->viewport()->mapToGlobal(QPoint(4, 4)));
    EXPECT_EQ(Field(compose::kCtlSubject), "move@example.jp");
    // The move cuts the selected text from To and leaves the comma before it.
    EXPECT_EQ(Field(compose::kCtlTo), "a@example.jp,");
    EXPECT_EQ(QApplication::clipboard()->text(), "the user's clipboard");
    EXPECT_EQ(window.addresses().AddressFieldFromPoint(to->mapToGlobal(QPoint(2, 2))), compose::kCtlTo);
    // A point over the subject is no address field, so the lookup returns 0.
    EXPECT_EQ(window.addresses().AddressFieldFromPoint(subject->mapToGlobal(QPoint(2, 2))), 0);
}

TEST_F(ComposeCommandsTest, AttachmentsDialogCancelsRefusesAndKeepsItsRules) {
    CMReply& window = NewMail();
    ViewFlags() &= ~compose::kViewDetailed;
    // Mode 1: cancelling the file dialog cancels the whole dialog.
    window.menus().ToolAction(compose::kCmdAttach)->trigger();
    testsupport::WaitForQueuedCalls();
    EXPECT_TRUE(prompts.dialogs.empty());
    EXPECT_EQ(prompts.LastQuestion(), "メールへの添付ファイルの選択");
    EXPECT_EQ(Field(compose::kCtlAttachments), "");

    QStringList files;
    for (int i = 0; i < 12; ++i) {
        files << QString::fromStdString((dir / ("f" + std::to_string(i) + ".txt")).string());
        testsupport::WriteFile(files.back().toStdString(), "x");
    }
    prompts.filesToOpen = {files[0].toStdString(), (dir / "bad|name.txt").string(),
                           dir.path().string() + "//f1.txt"};
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& attach = dynamic_cast<compose::CAttachDlg&>(dialog);
        // The dialog lists f0 and f1 only. The bad name is refused and the doubled separator is
        // collapsed to the plain path.
        EXPECT_EQ(attach.ListedPaths(), (QStringList{files[0], files[1]})) << "refused and cleaned";
        dialog.accept();
        return static_cast<int>(QDialog::Accepted);
    };
    window.menus().ToolAction(compose::kCmdAttach)->trigger();
    testsupport::WaitForQueuedCalls();
    EXPECT_EQ(Field(compose::kCtlAttachments), files[0] + "|" + files[1]);
    // Adding attachments from the simple view switches the layout to detailed.
    EXPECT_TRUE(ViewFlags() & compose::kViewDetailed) << "a simple view turns detailed";
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("bad|name.txt"), std::string::npos);

    // Mode 2 with ten listed: Add is off; a folder pick can still pass ten; delete needs a choice.
    messages().clear();
    // Ten entries are put in the field, so the dialog opens already at ten.
    Edit(compose::kCtlAttachments)->setPlainText(files.mid(0, 10).join('|'));
    prompts.answerDialog = [&](QDialog& dialog) {
        auto& attach = dynamic_cast<compose::CAttachDlg&>(dialog);
        EXPECT_FALSE(attach.addButton()->isEnabled());
        EXPECT_TRUE(attach.deleteButton()->isEnabled());
        prompts.folder = dir.path().string();
        // A folder pick adds every file in the folder even at ten, so the list grows past ten.
        EXPECT_TRUE(attach.OnAddFiles(true));
        EXPECT_GT(attach.list()->topLevelItemCount(), 10);
        attach.list()->clearSelection();
        const int before = attach.list()->topLevelItemCount();
        // A delete with nothing selected leaves the list as it is and raises the message checked
        // after the dialog closes.
        attach.OnDelete();
        EXPECT_EQ(attach.list()->topLevelItemCount(), before);
        attach.list()->topLevelItem(1)->setSelected(true);
        attach.OnDelete();
        EXPECT_EQ(attach.list()->topLevelItemCount(), before - 1);
        // After row 1 is deleted, the row that moved into index 1 becomes selected.
        EXPECT_TRUE(attach.list()->topLevelItem(1)->isSelected());
        return static_cast<int>(QDialog::Rejected);
    };
    window.OnCommand(compose::kCtlAttachList);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "削除するファイルを選択して下さい");
    EXPECT_EQ(messages()[0].icon, frame::MessageIcon::Question);
    // The dialog is rejected, so the field keeps its ten entries.
    EXPECT_EQ(Field(compose::kCtlAttachments), files.mid(0, 10).join('|')) << "Cancel keeps the field";
}

// A screen reader's Press on the attach button, its tool or its menu item returns at once: the
// file dialog opens after it, so the reader is not kept waiting for as long as the dialog is open.
TEST_F(ComposeCommandsTest, AScreenReadersPressOnAttachReturnsBeforeTheFileDialogOpens) {
    CMReply& window = NewMail();
    QAction* item = window.menus().MenuAction(compose::kCmdAttach);
    QAccessibleInterface* itemFace = nullptr;
    // The menu item's accessible interface is found by walking every menu's accessible children
    // for the one whose object is the attach action.
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        QAccessibleInterface* menuFace = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; menuFace && i < menuFace->childCount(); ++i)
            if (menuFace->child(i)->object() == item)
                itemFace = menuFace->child(i);
    }
    QWidget* tool =
        window.findChild<QToolBar*>()->widgetForAction(window.menus().ToolAction(compose::kCmdAttach));
    struct Control {
        const char* name;
        QAccessibleInterface* face;
    } const controls[] = {
        {"the button", QAccessible::queryAccessibleInterface(window.Control(compose::kCtlAttachButton))},
        {"the tool", QAccessible::queryAccessibleInterface(tool)},
        {"the menu item", itemFace},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.face, nullptr);
        ASSERT_NE(c.face->actionInterface(), nullptr);
        prompts.questions.clear();
        c.face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Nothing may be asked yet while the press runs; the wait below then proves that the file
        // dialog does open afterwards.
        EXPECT_TRUE(prompts.questions.empty()) << "the file dialog opened inside the press";
        ASSERT_TRUE(testsupport::WaitFor([&] { return !prompts.questions.empty(); }));
        EXPECT_EQ(prompts.LastQuestion(), "メールへの添付ファイルの選択");
    }
}

TEST_F(ComposeCommandsTest, OpeningAnAttachmentThatCanRunAsksFirstAndSetsNoBit) {
    NewMail();
    const fs::path script = dir / "setup.sh";
    testsupport::WriteFile(script, "echo hi\n");
    // The permissions are recorded so the test can check that opening the script adds no mode
    // bits.
    const fs::perms before = fs::status(script).permissions();
    const fs::path text = dir / "memo.txt";
    testsupport::WriteFile(text, "memo");
    compose::CAttachDlg* dialog = nullptr;
    prompts.answerDialog = [&](QDialog& shown) {
        dialog = dynamic_cast<compose::CAttachDlg*>(&shown);
        auto open = [&](int row) {
            dialog->list()->clearSelection();
            dialog->list()->topLevelItem(row)->setSelected(true);
            dialog->OpenSelected();
        };
        // The default answer is Cancel, so the script is asked about once, with Cancel as the
        // default button, and is not opened.
        open(0); // the script, Cancel
        EXPECT_EQ(prompts.questions.size(), 1u);
        EXPECT_TRUE(prompts.asked.size() == 1u && prompts.asked[0].cancelIsDefault);
        EXPECT_TRUE(catcher.opened.isEmpty());
        prompts.answers.push_back(true);
        // With one Yes queued, the script is asked about again and then handed to the desktop.
        open(0); // the script, OK
        EXPECT_EQ(catcher.opened, QStringList{QString::fromStdString(script.string())});
        open(1); // a text file opens without a question
        // The text file opens without a further question, so the count stays at two questions and
        // two opened files.
        EXPECT_EQ(prompts.questions.size(), 2u);
        EXPECT_EQ(catcher.opened.size(), 2);
        // The missing third entry gives the message checked after the dialog returns.
        open(2); // missing
        return 0;
    };
    Edit(compose::kCtlAttachments)
        ->setPlainText(QString::fromStdString(script.string() + "|" + text.string() + "|" +
                                              (dir / "gone.txt").string()));
    service.window()->OnCommand(compose::kCtlAttachList);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "現在この添付ファイルは有効でないか、関連付けされていません");
    EXPECT_EQ(fs::status(script).permissions(), before);
}

TEST_F(ComposeCommandsTest, RedirectRefusesAttachments) {
    testsupport::SelectMailInList(*main, fixture.plainMail);
    main->OnCommand(compose::kBtnRedirect);
    ASSERT_NE(service.window(), nullptr);
    service.window()->OnCommand(compose::kCtlAttachList);
    EXPECT_TRUE(prompts.dialogs.empty());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text, "回送メールに対してこの操作はできません");
    EXPECT_EQ(messages()[0].icon, frame::MessageIcon::Question);
}

TEST_F(ComposeCommandsTest, ExternalEditorRoundTripOffersTheReloadOnceAndCancelKeepsTheText) {
    // The editor: sed editing the file in place, its expression given through "EditorPara".
    const fs::path editor = dir / "editor.sh";
    // The script passes its arguments to sed -i, so the editor parameters edit the work file in
    // place.
    testsupport::WriteFile(editor, "#!/bin/sh\nexec sed -i \"$@\"\n");
    fs::permissions(editor, fs::perms::owner_exec, fs::perm_options::add);
    main->run().settings.editor = editor.string();
    main->run().settings.editorParameters = "-e \"s/hello world/goodbye/\"";
    CMReply& window = NewMail();
    Edit(compose::kCtlBody)->setPlainText("hello world\nline two");
    window.OnCommand(compose::kCtlExternalEditor);
    const fs::path file = fixture.mailRoot / "Mail.txt";
    // The work file is Mail.txt in the mail root.
    EXPECT_EQ(window.editor().editorFile(), file);
    // The body was written out with CRLF line ends; sed replaces the first line and keeps the
    // rest.
    ASSERT_TRUE(testsupport::WaitFor([&] { return testsupport::ReadFile(file) == "goodbye\r\nline two"; }));
    // A field may have taken the focus while the editor ran and offered its change already; the
    // change below is a new one. File times move in coarse steps: it is made to look later.
    prompts.questions.clear();
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));

    CEditEdit* subject = Edit(compose::kCtlSubject);
    emit subject->focusReceived();
    // A focus change checks the work file. Cancel, the default answer, keeps the body, which now
    // reads back with CRLF.
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_TRUE(prompts.questions[0].ends_with("このファイルは更新されています。再読み込みしますか？"));
    EXPECT_EQ(Field(compose::kCtlBody), "hello world\r\nline two") << "Cancel keeps the text";
    emit subject->focusReceived();
    // The same file time does not prompt again.
    EXPECT_EQ(prompts.questions.size(), 1u) << "the same change is offered once";

    // A later change, with the body changed in the window as well: both questions, then reload.
    testsupport::WriteFile(file, "third\r\ntext");
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(10));
    // Typing in the body adds a second question about losing those edits before the reload.
    Edit(compose::kCtlBody)->insertPlainText("typed ");
    // Both answers are Yes, so the third question is the edit warning and the file is loaded.
    prompts.answers = {true, true};
    emit subject->focusReceived();
    ASSERT_EQ(prompts.questions.size(), 3u);
    EXPECT_TRUE(prompts.questions[2].ends_with("修正が無効になりますが、再読み込みしますか？"));
    EXPECT_EQ(Field(compose::kCtlBody), "third\r\ntext");
    // Loading the file also clears the body's undo history.
    EXPECT_FALSE(Edit(compose::kCtlBody)->CanUndo());
}

TEST_F(ComposeCommandsTest, ExternalEditorWritesOnlyInsideTheMailRoot) {
    // The editor writes how it was started into a file of its own, named only once it is whole:
    // the test waits for the name.
    const fs::path editor = dir / "record.sh";
    const fs::path record = dir / "started.txt";
    // The script writes $0 and its arguments to a .part file and renames it into place, so the
    // record file exists only when it is complete.
    testsupport::WriteFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " + record.string() +
                                       ".part && mv " + record.string() + ".part " + record.string() + "\n");
    fs::permissions(editor, fs::perms::owner_exec, fs::perm_options::add);
    main->run().settings.editor = editor.string();
    const fs::path outside = dir / "outside.txt";
    testsupport::WriteFile(outside, "keep me");
    // "Mail.txt" left as a link to a file elsewhere: the link is replaced, its target kept.
    const fs::path linked = dir / "linked.txt";
    testsupport::WriteFile(linked, "keep me too");
    // Mail.txt is made a symlink to a file outside the mail root.
    fs::create_symlink(linked, fixture.mailRoot / "Mail.txt");
    common::SendItemRecord item;
    item.replyKind = 4;
    // The mail's text file points outside the mail root as well.
    item.textFile = outside.string();
    main->CreateComposeWindow(item);
    service.window()->OnCommand(compose::kCtlExternalEditor);
    // The editor is started on Mail.txt in the mail root and not on the outside file.
    EXPECT_EQ(Started(record),
              (QStringList{QString::fromStdString(editor.string()),
                           QString::fromStdString((fixture.mailRoot / "Mail.txt").string())}));
    EXPECT_EQ(testsupport::ReadFile(outside), "keep me");
    EXPECT_EQ(testsupport::ReadFile(linked), "keep me too");
    // The link itself was replaced by a regular file, and the file it pointed to was not written.
    EXPECT_FALSE(fs::is_symlink(fixture.mailRoot / "Mail.txt"));

    // A work file that cannot be written: the message, and no editor.
    fs::remove(record);
    item.textFile = (fixture.mailRoot / "Ysnd").string();
    service.DestroyComposeWindow();
    main->CreateComposeWindow(item);
    service.window()->OnCommand(compose::kCtlExternalEditor);
    ASSERT_FALSE(messages().empty());
    EXPECT_TRUE(messages().back().text.starts_with("編集ファイル "));
    EXPECT_EQ(messages().back().icon, frame::MessageIcon::Critical);
    // With the work file unwritable, a critical message is shown and the editor is not started.
    EXPECT_FALSE(service.window()->editor().editorStarted());

    // An editor kept relative to the data folder's file system starts from that file system.
    const fs::path relative = editor.lexically_relative(platform::MountPointOf(fixture.data));
    // The editor is stored as a drive-letter path with backslashes, relative to the data folder's
    // mount point. For example, with mount "/" and editor "/tmp/x/record.sh", it becomes
    // "X:\tmp\x\record.sh".
    std::string stored = "X:\\" + relative.string();
    std::replace(stored.begin(), stored.end(), '/', '\\');
    main->run().settings.editor = stored;
    item.textFile.clear();
    service.DestroyComposeWindow();
    main->CreateComposeWindow(item);
    service.window()->OnCommand(compose::kCtlExternalEditor);
    // The stored path resolves back to the script's real path on the mount point.
    EXPECT_EQ(Started(record).value(0).toStdString(), editor.string());
}

#include "ComposeCommandsTest.moc"
