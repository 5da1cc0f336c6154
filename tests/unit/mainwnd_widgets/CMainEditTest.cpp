// The edit menu's commands on a real window: the draft's text (only while it is edited, for the
// commands that change it), the shown mail's page through the reading services, the address list,
// and nothing where none of them shows the current item.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressEntry.h"
#include "addressbook/VCardFile.h"
#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "mainwnd/EditCommands.h"
#include "mainwnd/MainControlIds.h"
#include "mainwnd/widgets/CMain.h"
#include "reading/ReadingIds.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/StoreCommandIds.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;

namespace {

using ContentEdit = frame::ReadingServices::ContentEdit;

// Each test gets its own temporary data folder and one window. That window's reading, compose and
// address-book services are all the same RecordingServices object, so any edit command handed to a
// shown mail's page is logged in services.contentEdits.
class CMainEditTest : public ::testing::Test {
protected:
    // The single received mail under account "home" gives the window a mail folder to show at
    // start, which the second test asserts before it sends commands to the page.
    void SetUp() override {
        // Must come first: the widgets and the clipboard these tests use need a QApplication.
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(m_dir / "data");
        folder.Account(0, "home");
        folder.WriteSettings();
        testsupport::WriteFile(m_dir / "data/Mail/Recv/home/a1_10000000.eml",
                               "From: a@example.jp\r\nSubject: s\r\n\r\nbody\r\n");
    }

    // Writes one draft record into the Ysnd folder under kDraftsListId. An ASSERT inside this void
    // helper only returns from the helper, so a failed write shows up as a failure, and the test
    // then fails on the missing text.
    void writeDraft(const std::string& body) {
        const fs::path path = m_dir / "data/Mail/Ysnd/N000000.txt";
        // SetUp writes no draft folder, so it is created here before the record is written.
        fs::create_directories(path.parent_path());
        common::SendItemRecord record;
        record.subject = "件名";
        record.body = body;
        // The mail root matches the one the window reads from options.dataFolder, so the draft is
        // listed at start.
        store::SendItemFileEnv env;
        env.mailRoot = m_dir / "data/Mail";
        ASSERT_TRUE(
            store::WriteSendItemRecord(path.string(), path.string(), record, store::kDraftsListId, env));
    }

    // Writes one vCard per call into the address book folder. The entry is reset to the defaults
    // for account "home", then marked new, before its name and address are set.
    void writeAddress(const std::string& name, const std::string& address) {
        const fs::path book = addressbook::AddressBookFolder(m_dir / "data");
        fs::create_directories(book);
        addressbook::CAddressEntry entry;
        addressbook::ResetAddressEntry(entry, addressbook::MakeAddressEntryDefaults("home"));
        entry.state = addressbook::kEntryStateNew;
        entry.familyName = name;
        entry.address = address;
        ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
    }

    // The fixture's prompts and services outlive the returned window, which the test body owns and
    // destroys before the fixture members go.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.reading = &services;
        options.services.compose = &services;
        options.services.addressBook = &services;
        options.controllers = app::WindowControllers();
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    // Reads the system clipboard. The tests seed it with a known value first, so an unchanged
    // value proves that a command wrote nothing.
    static QString clipboard() { return QApplication::clipboard()->text(); }

    testsupport::TempDir m_dir;
    testsupport::RecordingPrompts prompts;
    testsupport::RecordingServices services;
};

// Tests that a draft shown but not being edited is read-only: select all and copy still work on
// it, while cut, delete, paste and undo leave its text alone. After kDraftEdit, every command acts
// on the text control itself.
TEST_F(CMainEditTest, TheDraftsTextChangesOnlyWhileTheDraftIsEdited) {
    writeDraft("本文");
    auto main = start();
    main->SwitchToList(kViewDrafts, true, false);
    auto* text = qobject_cast<QPlainTextEdit*>(main->Control(reading::kTextView));
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->toPlainText(), "本文");
    ASSERT_TRUE(text->isReadOnly());

    // Select all and copy need no editing state, so they work on the read-only view.
    main->OnCommand(kCmdEditSelectAll);
    EXPECT_EQ(text->textCursor().selectedText(), "本文");
    // Seeded so that the next check proves Copy replaced the clipboard, rather than it already
    // holding the draft's text.
    QApplication::clipboard()->setText("前");
    main->OnCommand(kCmdEditCopy);
    EXPECT_EQ(clipboard(), "本文");
    // Each text-changing command is sent while the view is still read-only; none may alter the
    // text.
    for (int command : {kCmdEditCut, kCmdEditClear, kCmdEditPaste, kCmdEditUndo})
        main->OnCommand(command);
    EXPECT_EQ(text->toPlainText(), "本文") << "a draft not being edited stays as it is";

    // From here on the view is editable, and the edit commands change the QPlainTextEdit directly.
    main->OnCommand(store::kDraftEdit);
    ASSERT_FALSE(text->isReadOnly());
    main->OnCommand(kCmdEditSelectAll);
    main->OnCommand(kCmdEditCut);
    EXPECT_EQ(text->toPlainText(), "");
    // Undo brings the cut text back through the control's own undo stack.
    main->OnCommand(kCmdEditUndo);
    EXPECT_EQ(text->toPlainText(), "本文");
    // The cursor is moved to the end so that Paste appends the clipboard's "追記" after "本文" instead
    // of replacing a selection.
    text->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("追記");
    main->OnCommand(kCmdEditPaste);
    EXPECT_EQ(text->toPlainText(), "本文追記");
    main->OnCommand(kCmdEditSelectAll);
    main->OnCommand(kCmdEditClear);
    EXPECT_EQ(text->toPlainText(), "");
    EXPECT_EQ(clipboard(), "追記") << "delete leaves the clipboard alone";
    // A draft's edits never go through the reading services, so the recorded list stays empty.
    EXPECT_TRUE(services.contentEdits.empty());
}

// On a mail folder view only copy and select all are forwarded to the page. In the Sent and
// Pending views no edit command reaches the page or the clipboard.
TEST_F(CMainEditTest, TheShownMailsPageCopiesAndSelectsAllAndTheSentItemsNothing) {
    auto main = start();
    ASSERT_EQ(main->run().view.viewKind, kViewMailFolder);
    main->OnCommand(kCmdEditCopy);
    main->OnCommand(kCmdEditSelectAll);
    // Cut is dropped before the services, so the log holds exactly the two forwarded edits, in
    // order.
    main->OnCommand(kCmdEditCut); // the page takes no cut
    EXPECT_EQ(services.contentEdits, (std::vector<ContentEdit>{ContentEdit::kCopy, ContentEdit::kSelectAll}));

    for (int view : {kViewSent, kViewPending}) {
        main->SwitchToList(view, true, false);
        QApplication::clipboard()->setText("前");
        // kEditCommands holds every edit command, so the whole menu is tried in each view.
        for (const EditCommand& command : kEditCommands)
            main->OnCommand(command.id);
        // The clipboard still holds the seeded "前", so no command in these views copied or cut
        // anything.
        EXPECT_EQ(clipboard(), "前") << view;
    }
    // Still two: neither view forwarded anything to the page.
    EXPECT_EQ(services.contentEdits.size(), 2u);
}

// Three cards give three rows. Select all on the address list view must select every one of them
// without moving the keyboard focus.
TEST_F(CMainEditTest, SelectAllInTheAddressListSelectsEveryRowAndKeepsTheFocus) {
    writeAddress("山田", "taro@example.jp");
    writeAddress("佐藤", "hanako@example.jp");
    writeAddress("鈴木", "jiro@example.jp");
    auto main = start();
    main->SwitchToList(kViewAddressList, true, false);
    ASSERT_EQ(main->FindList(store::kAddressListId)->rows.Count(), 3);
    QWidget* tree = main->Control(kFolderTree);
    // Focus is put on the folder tree so the last check can show that select all did not take it
    // to the list.
    tree->setFocus();

    main->OnCommand(kCmdEditSelectAll);
    EXPECT_EQ(main->SelectedRows(store::kAddressListId).size(), 3u);
    EXPECT_EQ(main->focusWidget(), tree);
}

} // namespace

namespace {

// Tests a row whose vCard file is deleted after the list was read. Selecting that row asks exactly
// one question, and answering yes rebuilds the list from the two-card folder, now down to one.
TEST_F(CMainEditTest, AnAddressRowWhoseCardIsGoneOffersTheRebuild) {
    writeAddress("山田", "taro@example.jp");
    writeAddress("佐藤", "hanako@example.jp");
    auto main = start();
    main->SwitchToList(kViewAddressList, true, false);
    ASSERT_EQ(main->FindList(store::kAddressListId)->rows.Count(), 2);
    // Takes whichever card's file sits in row 0; the check does not depend on which name sorted
    // first.
    const std::string gone = main->GetRowFilePath(store::kAddressListId, 0);
    ASSERT_TRUE(fs::remove(gone));
    // The answer is queued before the selection, because the question is asked from inside
    // SelectRow.
    prompts.answers = {true};
    main->SelectRow(store::kAddressListId, 0);
    ASSERT_EQ(prompts.questions.size(), 1u);
    EXPECT_EQ(prompts.questions[0],
              "リストとファイルの関係に矛盾を検出しました。\n直ちにリストの再構築を行いますか？");
    // The rebuild makes the list show the address book again: one card left.
    ASSERT_TRUE(testsupport::WaitFor([&] {
        return main->run().flags.listBusy == 0 && main->FindList(store::kAddressListId)->rows.Count() == 1;
    }));
}

} // namespace
