// The drafts list's text view as the body editor in a whole window: its insert/overwrite button,
// its own keys (Insert, its undo, the signatures before the window's keys) and its signature menu,
// with what is typed or inserted saved into the draft's record.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "common/MailRecords.h"
#include "compose/widgets/CEditEdit.h"
#include "frame/widgets/MainWindow.h"
#include "platform/Codepage.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/SendItemsController.h"
#include "support/DataFolderBuilder.h"
#include "support/MainWindowStart.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace {

namespace fs = std::filesystem;
using testsupport::WaitFor;

// Command number of the first signature item in the text's menu; signatures 2 and 3 use the next
// two numbers, as signaturesOfMenu's range and the expected map assume.
constexpr int kSignature1 = 1813;

// A window on the drafts list with one draft, its text being edited and focused.
class DraftTextViewTest : public ::testing::Test {
protected:
    // Settings, signature files and the draft record are all written under the data folder before
    // the window is started on it, so the drafts list shows this one draft with the body "本文" that
    // every test begins from.
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder.Account(0, "home");
        folder.WriteSettings();
        // The first line of a signature file is its name; signature 3 has no body.
        writeFile(mail() / "sign0.txt", "一\r\n署名一\r\n");
        writeFile(mail() / "sign1.txt", "二\r\n署名二\r\n");
        writeFile(mail() / "sign2.txt", "三\r\n");
        // Only subject and body are set; the body "本文" is what the text must show once the drafts
        // list is on screen.
        common::SendItemRecord record;
        record.subject = "件名";
        record.body = "本文";
        fs::create_directories(draft().parent_path());
        ASSERT_TRUE(store::WriteSendItemRecord(draft().string(), draft().string(), record,
                                               store::kDraftsListId, env()));
        testsupport::StartMainWindow(main, dir / "data", prompts);
        // An ASSERT that fails inside StartMainWindow returns only from that helper, so SetUp must
        // check for it here and stop before it uses main.
        if (HasFatalFailure())
            return;
        main->SwitchToList(store::kViewDrafts, true, false);
        // qobject_cast gives null if the text view is not a CEditEdit, and the next assertion
        // reports that case.
        text = qobject_cast<compose::CEditEdit*>(main->Control(reading::kTextView));
        ASSERT_NE(text, nullptr) << "the drafts' text is the body editor";
        ASSERT_EQ(text->toPlainText(), "本文");
        // The window must be active before any key is sent, because type() and typeText() send to
        // whichever widget has focus.
        main->widget().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main->widget()));
    }
    // The window is destroyed first, while the temporary folder and the recording prompts it was
    // started with still exist.
    void TearDown() override { main.reset(); }

    fs::path mail() const { return dir / "data/Mail"; }
    fs::path draft() const { return mail() / "Ysnd/N000000.txt"; }
    store::SendItemFileEnv env() const {
        store::SendItemFileEnv files;
        files.mailRoot = mail();
        return files;
    }
    // The file is opened in binary and its text converted to CP932 before writing, so the "\r\n"
    // line ends reach the disk unchanged.
    static void writeFile(const fs::path& path, const std::string& utf8) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << platform::Utf8ToCp932(utf8);
    }
    // Reads the record back from the draft file, so checks see what saving wrote to disk rather
    // than what the editor shows.
    std::string storedBody() const {
        common::SendItemRecord stored;
        store::ReadSendItemRecord(draft().string(), stored, env());
        return stored.body;
    }

    // kDraftEdit turns the shown draft into an editable one; the wait for focus is needed because
    // keys go to the focused widget, and the caret is moved to the start so typed text and
    // signatures land before "本文".
    void startEditing() {
        main->OnCommand(store::kDraftEdit);
        ASSERT_FALSE(text->isReadOnly());
        text->setFocus();
        ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == text; }));
        text->moveCursor(QTextCursor::Start);
    }
    // Keys go to the focused widget rather than straight to the text, so the window's shortcuts
    // get their chance at each key, as they would for a user.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    void typeText(const char* utf8) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(utf8));
    }
    // Asks the drafts controller for its edit flag, not the document, so undo and save are checked
    // as the window sees them.
    bool changed() const { return main->areas().sendItems.IsDraftEditChanged(); }

    // The text's context menu as a right click opens it, without waiting for it.
    QMenu* openMenu() {
        const QPoint at(5, 5);
        // The event is sent synchronously; the menu it opens is then picked up as the active
        // popup, which is null if no menu opened.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
        QApplication::sendEvent(text->viewport(), &event);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // The signature items of the menu and whether each is enabled.
    std::map<int, bool> signaturesOfMenu() {
        std::map<int, bool> signatures;
        QMenu* menu = openMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return signatures;
        // Only actions whose data lies in the three signature commands count; the other items
        // carry different data and are left out.
        for (QAction* action : menu->actions())
            if (action->data().toInt() >= kSignature1 && action->data().toInt() <= kSignature1 + 2)
                signatures[action->data().toInt()] = action->isEnabled();
        // The menu is closed so that the next openMenu finds a new popup instead of this one.
        menu->close();
        return signatures;
    }
    // Chooses an item of the menu as a click does: the menu closes, then the item runs.
    void chooseFromMenu(int command) {
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == command)
                chosen = action;
        ASSERT_NE(chosen, nullptr);
        // Closing before triggering keeps the order of a real click, so the item runs with no
        // popup left open.
        menu->close();
        chosen->trigger();
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    compose::CEditEdit* text = nullptr;
};

// The insert mode is switched three ways (the button, the text's Insert key, the window command),
// and the button's checked state must follow each of them.
TEST_F(DraftTextViewTest, TheInsertModeButtonSwitchesTheTextToOverwriteAndShowsTheMode) {
    auto* button = qobject_cast<QAbstractButton*>(main->Control(store::kDraftInsertMode));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), "編集時の挿入モードと上書きモードを切り替えます");
    EXPECT_EQ(text->accessibleName(), "下書きしたメールの内容です");
    startEditing();
    ASSERT_TRUE(text->GetInsertMode());
    EXPECT_FALSE(button->isChecked());

    button->click();
    EXPECT_FALSE(text->GetInsertMode()) << "overwrite";
    EXPECT_TRUE(button->isChecked()) << "pressed while overwriting";
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == text; })) << "the text takes the focus";
    typeText("a");
    // In overwrite the caret at the start replaces "本" with "a", leaving "a文".
    EXPECT_EQ(text->toPlainText(), "a文");

    type(Qt::Key_Insert); // the text's own key: the button follows
    EXPECT_TRUE(text->GetInsertMode());
    EXPECT_FALSE(button->isChecked());
    // The window command toggles the same mode as the button and checks the button too.
    main->OnCommand(store::kDraftInsertMode);
    EXPECT_FALSE(text->GetInsertMode());
    EXPECT_TRUE(button->isChecked());
    // Back to insert: with the caret after "a", typing "b" gives "ab文".
    main->OnCommand(store::kDraftInsertMode);
    typeText("b");
    EXPECT_EQ(text->toPlainText(), "ab文") << "inserting again";
}

TEST_F(DraftTextViewTest, ASignatureChosenFromTheMenuIsInsertedUndoneAndSaved) {
    // Before kDraftEdit the draft is only shown, so the menu carries no signature item at all.
    EXPECT_TRUE(signaturesOfMenu().empty()) << "no signatures while the draft is only shown";

    startEditing();
    std::map<int, bool> signatures = signaturesOfMenu();
    EXPECT_EQ(signatures,
              (std::map<int, bool>{{kSignature1, true}, {kSignature1 + 1, true}, {kSignature1 + 2, false}}))
        << "signature 3 has no body";

    chooseFromMenu(kSignature1);
    // The signature goes in at the caret at the start, followed by a line break, with the file's
    // "\r\n" shown as "\n".
    EXPECT_EQ(text->toPlainText(), "署名一\n本文");
    EXPECT_TRUE(changed());
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), "本文") << "one undo takes the signature back";
    EXPECT_TRUE(changed()) << "an undo is a change";

    // The caret goes back to the start so that the second signature is again inserted before the
    // body.
    text->moveCursor(QTextCursor::Start);
    chooseFromMenu(kSignature1);
    main->OnCommand(store::kDraftSave);
    // The saved body has "\r\n" line ends, while the editor shows "\n".
    EXPECT_EQ(storedBody(), "署名一\r\n本文");
    EXPECT_FALSE(changed());
    EXPECT_FALSE(text->isReadOnly()) << "saving keeps the draft open";
    type(Qt::Key_Z, Qt::ControlModifier);
    // After saving, the undo list is empty, so Ctrl+Z leaves the saved text and the unchanged
    // state as they are.
    EXPECT_EQ(text->toPlainText(), "署名一\n本文") << "undoing stops at the saved text";
    EXPECT_FALSE(changed());
}

TEST_F(DraftTextViewTest, TheBodyEditorsKeysWorkInTheDraftText) {
    startEditing();
    // Ctrl+J, Ctrl+K and Ctrl+L insert signatures 1, 2 and 3 in this text, as this test and the
    // final Ctrl+J show.
    type(Qt::Key_K, Qt::ControlModifier); // the window's redirect key; the text's signature 2
    EXPECT_EQ(text->toPlainText(), "署名二\n本文");
    type(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(text->toPlainText(), "本文") << "Alt+Backspace undoes";
    type(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), "本文") << "signature 3 is empty";

    // Insert switches to overwrite, so "x" typed at the start replaces "本".
    type(Qt::Key_Insert);
    text->moveCursor(QTextCursor::Start);
    typeText("x");
    EXPECT_EQ(text->toPlainText(), "x文") << "overwrite";
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), "本文");
    // At the end of the line overwrite has nothing to replace, so "y" is appended.
    type(Qt::Key_End);
    typeText("y");
    EXPECT_EQ(text->toPlainText(), "本文y") << "at the end of a line the character is added";
    type(Qt::Key_J, Qt::ControlModifier);
    // In overwrite the signature is still inserted at the caret and does not replace text.
    EXPECT_EQ(text->toPlainText(), "本文y署名一\n");

    // kDraftCancel throws away the edits, puts the stored body back and makes the text read-only
    // again.
    main->OnCommand(store::kDraftCancel);
    EXPECT_EQ(text->toPlainText(), "本文") << "given up: the stored text again";
    EXPECT_TRUE(text->isReadOnly());
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(text->toPlainText(), "本文") << "nothing to undo while only shown";
}

} // namespace
