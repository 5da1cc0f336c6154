// The main window's core commands on a real window: the next unread mail across folders, marking
// a folder read, row up and down, the draft edited in place and signatures into the focused
// editor.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QTest>

#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressCommandIds.h"
#include "addressbook/VCardFile.h"
#include "app/MainWindowMaker.h"
#include "app/WindowControllers.h"
#include "common/OptionBits.h"
#include "mainwnd/MainCommandIds.h"
#include "mainwnd/widgets/CMain.h"
#include "mainwnd/widgets/NavigationController.h"
#include "platform/Codepage.h"
#include "reading/ReadingIds.h"
#include "store/CurrentFolder.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CNext.h"
#include "store/widgets/SendItemsController.h"
#include "support/DataFolderBuilder.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RecordingServices.h"
#include "support/RunStart.h"
#include "support/TempDir.h"

using namespace mainwnd;
using namespace frame;
namespace fs = std::filesystem;
using testsupport::WriteFile;

namespace {

// Starts the real main window on a data folder in a temp dir, with recording prompts and services.
// Its question and dialog prompts are answered from the fields at the end, which the tests change
// between commands.
class CMainCommandsTest : public ::testing::Test {
protected:
    testsupport::RecordingPrompts prompts;
    void SetUp() override { testsupport::EnsureQtApp(); }

    fs::path mail() const { return m_dir / "data/Mail"; }

    // The digits after the underscore carry the mail's state, and in these tests the first one is
    // 1 for read and 0 for unread. The day sets the Date header, which is what the list orders by.
    void writeMail(const std::string& folder, const std::string& name, int day) {
        WriteFile(mail() / "Recv" / folder / name, "From: a@example.jp\r\nSubject: s\r\nDate: Mon, " +
                                                       std::to_string(day) +
                                                       " Jan 2024 10:00:00 +0900\r\n\r\nbody\r\n");
    }

    // Writes a send item record to the drafts list. ASSERT_TRUE returns only from this helper, so
    // the test goes on after a failed write.
    void writeDraft(const std::string& name, const std::string& body) {
        const fs::path path = mail() / "Ysnd" / name;
        fs::create_directories(path.parent_path());
        common::SendItemRecord record;
        record.to = "to@example.jp";
        record.subject = "件名";
        record.body = body;
        ASSERT_TRUE(
            store::WriteSendItemRecord(path.string(), path.string(), record, store::kDraftsListId, env()));
    }

    store::SendItemFileEnv env() const {
        store::SendItemFileEnv env;
        env.mailRoot = mail();
        return env;
    }

    // The prompt hooks are set after StartRun, so they answer only the prompts raised by the
    // test's own commands.
    std::unique_ptr<CMain> start() {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = m_dir / "data";
        options.services.compose = &m_services;
        options.services.reading = &m_services;
        options.services.addressBook = &m_services;
        options.controllers = app::WindowControllers();
        auto main = app::MakeMainWindow(options);
        testsupport::StartRun(*main);
        prompts.answerQuestion = [this](const std::string& text) {
            questions.push_back(text);
            return answerOk;
        };
        // Every dialog is taken to be a CNext. It is counted, refused when nextAnswer is false,
        // and otherwise accepted with the dont-ask-again tick set from nextDontAskAgain.
        prompts.answerDialog = [this](QDialog& dialog_) {
            auto& dialog = static_cast<store::CNext&>(dialog_);
            ++nextDialogs;
            if (!nextAnswer)
                return static_cast<int>(QDialog::Rejected);
            dialog.dontAskAgainBox()->setChecked(nextDontAskAgain);
            dialog.accept();
            return dialog.result();
        };
        return main;
    }

    // The list id of the folder pane in use that has this display name, or 0 when there is none.
    static int folderId(CMain& main, const std::string& name) {
        for (int i = 0; i < store::kFolderCount; ++i) {
            const store::ListPane& entry = main.run().lists.folders().Entry(i);
            if (entry.inUse && entry.displayName == name)
                return entry.listId;
        }
        return 0;
    }

    // Makes the folder current in the stored lists first, because the switch to the mail folder
    // view shows the current folder.
    static void showFolder(CMain& main, int listId) {
        store::SelectCurrentFolder(main.run().lists, main.run().view, listId);
        main.SwitchToList(kViewMailFolder, true, false);
    }

    // Matches on the start of the file name, because the state digits after it change when mail is
    // read or marked.
    static int rowOf(CMain& main, int listId, const std::string& prefix) {
        for (int row = 0; row < main.FindList(listId)->rows.Count(); ++row)
            if (fs::path(main.GetRowFilePath(listId, row)).filename().string().starts_with(prefix))
                return row;
        return -1;
    }

    // ClearAndSelect with Rows replaces any selection with the whole of the one row.
    static void select(CMain& main, int listId, int row) {
        store::CColorList* control = main.ListControl(listId);
        control->selectionModel()->select(control->model()->index(row, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The file name of the one selected row of the shown list; "" when not exactly one.
    static std::string selectedFile(CMain& main) {
        const int listId = main.GetCurrentListId();
        const std::vector<int> rows = main.SelectedRows(listId);
        return rows.size() == 1 ? fs::path(main.GetRowFilePath(listId, rows[0])).filename().string() : "";
    }

    testsupport::TempDir m_dir;
    testsupport::RecordingServices m_services;
    std::vector<std::string> questions;
    bool answerOk = true;
    int nextDialogs = 0;
    bool nextAnswer = true;
    bool nextDontAskAgain = true;
};

} // namespace

// a1 and a3 are read and a2 is unread. The first step selects a2 without the dialog. The second
// step leaves a2 read (its first digit turns to 1) and finds nothing more in A, so the dialog is
// asked. The dialog is answered no, so the folder stays. With the option bit set the step goes to
// B without asking and selects b1.
TEST_F(CMainCommandsTest, NextUnreadWrapsInTheFolderThenAsksBeforeMovingToTheNextFolder) {
    writeMail("A", "a1_10000000.eml", 1);
    writeMail("A", "a2_00000000.eml", 2);
    writeMail("A", "a3_10000000.eml", 3);
    writeMail("B", "b1_00000000.eml", 1);
    auto main = start();
    const int a = folderId(*main, "A");
    const int b = folderId(*main, "B");
    main->run().settings.optionsWord &= ~common::kOptionNoUnreadFolderQuestion;
    showFolder(*main, a);
    // Newest first: reading goes upwards, so the unread mail below the newest is found by wrapping.
    main->FindList(a)->settings.sortDirection = 0;
    select(*main, a, rowOf(*main, a, "a1"));

    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(selectedFile(*main), "a2_00000000.eml");
    EXPECT_EQ(nextDialogs, 0);

    nextAnswer = false; // "いいえ": the mail read stays, the folder too
    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(nextDialogs, 1);
    EXPECT_TRUE(fs::exists(mail() / "Recv/A/a2_10000000.eml")) << "the mail left behind counts as read";
    EXPECT_EQ(main->GetCurrentListId(), a);

    nextAnswer = true;
    main->run().settings.optionsWord |= common::kOptionNoUnreadFolderQuestion;
    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(nextDialogs, 1) << "option 0x80 moves on without asking";
    EXPECT_EQ(main->GetCurrentListId(), b);
    EXPECT_EQ(selectedFile(*main), "b1_00000000.eml");
}

// The dialog is accepted with its preset ticks. Navigation then stops asking for the rest of the
// run, but the option bit is not written, and the next step goes on from B to C without a dialog.
TEST_F(CMainCommandsTest, TheFolderQuestionsAnswerLastsForTheRunAndSetsTheOption) {
    writeMail("A", "a1_00000000.eml", 1);
    writeMail("B", "b1_00000000.eml", 1);
    writeMail("C", "c1_00000000.eml", 1);
    auto main = start();
    main->run().settings.optionsWord &= ~common::kOptionNoUnreadFolderQuestion;
    prompts.answerDialog = [&](QDialog& dialog_) {
        auto& dialog = static_cast<store::CNext&>(dialog_);
        ++nextDialogs;
        dialog.accept(); // with the preset ticks: not again in this run, not saved
        return dialog.result();
    };
    showFolder(*main, folderId(*main, "A"));
    select(*main, main->GetCurrentListId(), 0);

    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(nextDialogs, 1);
    EXPECT_EQ(main->GetCurrentListId(), folderId(*main, "B"));
    EXPECT_TRUE(main->areas().navigation.nextFolderQuestionOff());
    EXPECT_FALSE(main->run().settings.optionsWord & common::kOptionNoUnreadFolderQuestion)
        << "not saved to the settings";
    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(nextDialogs, 1) << "not asked again in this run";
    EXPECT_EQ(main->GetCurrentListId(), folderId(*main, "C"));
}

// CNext writes into the word it was given when it is accepted. With 0x81 to start, the save tick
// leaves the word at 0x81 and no save tick clears it to 0x1. The dont-ask tick starts checked and
// the save tick starts unchecked.
TEST_F(CMainCommandsTest, TheFolderQuestionsSecondTickSetsOrClearsTheOption) {
    for (bool save : {false, true}) {
        uint32_t word = common::kOptionNoUnreadFolderQuestion | 0x1;
        store::CNext dialog(word, 0);
        EXPECT_EQ(dialog.windowTitle().toStdString(), "フォルダ変更確認");
        EXPECT_TRUE(dialog.dontAskAgainBox()->isChecked());
        EXPECT_FALSE(dialog.saveToSettingsBox()->isChecked());
        dialog.saveToSettingsBox()->setChecked(save);
        dialog.accept();
        EXPECT_EQ(word, save ? 0x81u : 0x1u) << "unticked clears the bit even when it was set";
        EXPECT_TRUE(dialog.dontAskAgain());
    }
}

// From the drafts view the step goes to the mail folder view and to the first folder with unread
// mail. A has none, so B is shown with b2 selected. Once everything is read, the step keeps the
// folder and the selection and shows a message. From the drafts view that message is a different
// one.
TEST_F(CMainCommandsTest, NextUnreadFromAnotherViewGoesToTheFirstFolderWithUnreadMail) {
    writeMail("A", "a1_10000000.eml", 1);
    writeMail("B", "b1_10000000.eml", 1);
    writeMail("B", "b2_00000000.eml", 2);
    writeDraft("N000000.txt", "下書き");
    auto main = start();
    main->SwitchToList(kViewDrafts, true, false);
    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(main->run().view.viewKind, kViewMailFolder);
    EXPECT_EQ(main->GetCurrentListId(), folderId(*main, "B"));
    EXPECT_EQ(selectedFile(*main), "b2_00000000.eml");

    // Read everywhere: the message, and the selection stays.
    main->OnCommand(store::kCmdMarkAllRead);
    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(main->GetCurrentListId(), folderId(*main, "B"));
    EXPECT_EQ(nextDialogs, 0);
    EXPECT_EQ(prompts.LastMessage(), "未読メールはありません");
    main->SwitchToList(kViewDrafts, true, false);
    main->OnCommand(kBtnNextUnread);
    EXPECT_EQ(main->run().view.viewKind, kViewDrafts);
    EXPECT_EQ(prompts.LastMessage(), "受信リストに未読メールはありません");
}

// Only the first state digit is turned to 1; a2's other digits, 0300000, stay as they are. The
// status line counts three mails, all read. In the drafts view the same command renames nothing.
TEST_F(CMainCommandsTest, MarkAllReadRenamesEveryUnreadMailOfAFolderAndLeavesDraftsAlone) {
    writeMail("A", "a1_00000000.eml", 1);
    writeMail("A", "a2_00300000.eml", 2); // reply state and mark digits stay
    writeMail("A", "a3_10000000.eml", 3);
    writeDraft("N000000.txt", "下書き");
    auto main = start();
    const int a = folderId(*main, "A");
    showFolder(*main, a);
    main->OnCommand(store::kCmdMarkAllRead);
    EXPECT_EQ(testsupport::MailFileNamesIn(mail() / "Recv/A"),
              (std::vector<std::string>{"a1_10000000.eml", "a2_10300000.eml", "a3_10000000.eml"}));
    EXPECT_EQ(main->FindList(a)->UnreadRowCount(), 0);
    EXPECT_EQ(main->statusCountText(), "3 件のメールがあります、全て既読です");

    main->SwitchToList(kViewDrafts, true, false);
    main->OnCommand(store::kCmdMarkAllRead);
    EXPECT_TRUE(fs::exists(mail() / "Ysnd/N000000.txt"));
}

// The marker text shows whether the row was loaded again. Going up from the first row keeps the
// selection and leaves the marker, and going down from the last row keeps the selection too.
// OnSelectAll returns how many rows it selected, which is 0 for the empty sent list, where up and
// down also do nothing.
TEST_F(CMainCommandsTest, RowUpOnTheFirstRowKeepsItWithoutShowingItAgain) {
    writeDraft("N000000.txt", "一つ目");
    writeDraft("N000001.txt", "二つ目");
    auto main = start();
    main->SwitchToList(kViewDrafts, true, false);
    auto* text = qobject_cast<QPlainTextEdit*>(main->Control(reading::kTextView));
    ASSERT_NE(text, nullptr);
    select(*main, store::kDraftsListId, 0);
    text->setPlainText("marker");

    main->OnCommand(kBtnPrevItem);
    EXPECT_EQ(main->SelectedRows(store::kDraftsListId), std::vector<int>{0});
    EXPECT_EQ(text->toPlainText().toStdString(), "marker") << "the kept row is not shown again";
    main->OnCommand(kBtnNextItem);
    EXPECT_EQ(main->SelectedRows(store::kDraftsListId), std::vector<int>{1});
    EXPECT_NE(text->toPlainText().toStdString(), "marker") << "a new row is shown";
    main->OnCommand(kBtnNextItem);
    EXPECT_EQ(main->SelectedRows(store::kDraftsListId), std::vector<int>{1}) << "the last row is kept";
    EXPECT_EQ(main->areas().navigation.OnSelectAll(), 2);
    EXPECT_EQ(main->SelectedRows(store::kDraftsListId), (std::vector<int>{0, 1}));

    main->SwitchToList(kViewSent, true, false); // empty
    main->OnCommand(kBtnNextItem);
    main->OnCommand(kBtnPrevItem);
    EXPECT_TRUE(main->SelectedRows(store::kSentListId).empty());
    EXPECT_EQ(main->areas().navigation.OnSelectAll(), 0);
}

// Three entries make Back enabled and Forward disabled. Back from the newest opens b1 in folder B.
// After b1's file is removed, Back goes to a1, the first entry, and Forward from there passes over
// the gone b1 to b2 and ends at the last entry.
TEST_F(CMainCommandsTest, HistoryStepsOpenEntriesAcrossFoldersAndPassOverGoneFiles) {
    writeMail("A", "a1_00000000.eml", 1);
    writeMail("B", "b1_00000000.eml", 1);
    writeMail("B", "b2_00000000.eml", 2);
    auto main = start();
    const int a = folderId(*main, "A");
    const int b = folderId(*main, "B");
    showFolder(*main, a);
    const auto pathOf = [&](int listId, const std::string& prefix) {
        return main->GetRowFilePath(listId, rowOf(*main, listId, prefix));
    };
    const std::string b1 = pathOf(b, "b1");
    main->AddViewHistory(a, "s", pathOf(a, "a1"));
    main->AddViewHistory(b, "s", b1);
    main->AddViewHistory(b, "s", pathOf(b, "b2"));
    QWidget* back = main->Control(kBtnHistoryBack);
    QWidget* forward = main->Control(kBtnHistoryForward);
    ASSERT_TRUE(back && forward);
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    main->OnCommand(kBtnHistoryBack);
    EXPECT_EQ(main->GetCurrentListId(), b) << "the entry's folder is shown";
    EXPECT_EQ(selectedFile(*main), "b1_00000000.eml");

    fs::remove(b1);
    main->OnCommand(kBtnHistoryBack);
    EXPECT_EQ(main->GetCurrentListId(), a);
    EXPECT_EQ(selectedFile(*main), "a1_00000000.eml");
    EXPECT_FALSE(back->isEnabled()) << "the first entry";
    EXPECT_TRUE(forward->isEnabled());

    main->OnCommand(kBtnHistoryForward);
    EXPECT_EQ(main->GetCurrentListId(), b);
    EXPECT_EQ(selectedFile(*main), "b2_00000000.eml") << "the entry whose file is gone is passed over";
    EXPECT_FALSE(forward->isEnabled());
}

// Editing in place makes the text view writable. While the draft is changed, opening it gives no
// call to the open service, and a refused discard question keeps the changes. Saving writes the
// body with CRLF line ends and keeps editing on. Cancel puts back the stored text read-only, after
// which opening works. An accepted question discards a new change.
TEST_F(CMainCommandsTest, ADraftEditedInPlaceIsSavedOrGivenUpAndBlocksOpeningIt) {
    writeDraft("N000000.txt", "元の本文");
    auto main = start();
    main->SwitchToList(kViewDrafts, true, false);
    auto* text = qobject_cast<QPlainTextEdit*>(main->Control(reading::kTextView));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(text->isReadOnly());

    main->OnCommand(store::kDraftEdit);
    ASSERT_FALSE(text->isReadOnly());
    text->moveCursor(QTextCursor::End);
    text->insertPlainText("\n追記");
    EXPECT_TRUE(main->areas().sendItems.IsDraftEditChanged());

    main->OnCommand(store::kCmdEditSendItem);
    EXPECT_EQ(m_services.opened.size(), 0u) << "a changed draft is saved or given up first";
    answerOk = false;
    EXPECT_FALSE(main->areas().sendItems.ConfirmDiscardDraftEdit());
    EXPECT_TRUE(main->areas().sendItems.IsDraftEditChanged());

    main->OnCommand(store::kDraftSave);
    common::SendItemRecord stored;
    store::ReadSendItemRecord((mail() / "Ysnd/N000000.txt").string(), stored, env());
    EXPECT_EQ(stored.body, "元の本文\r\n追記");
    EXPECT_FALSE(main->areas().sendItems.IsDraftEditChanged());
    EXPECT_FALSE(text->isReadOnly()) << "saving keeps the draft open for editing";

    text->insertPlainText("捨てる");
    main->OnCommand(store::kDraftCancel);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->toPlainText().toStdString(), "元の本文\n追記") << "the stored text again";
    main->OnCommand(store::kCmdEditSendItem);
    EXPECT_EQ(m_services.opened.size(), 1u);

    main->OnCommand(store::kDraftEdit);
    text->insertPlainText("x");
    answerOk = true;
    EXPECT_TRUE(main->areas().sendItems.ConfirmDiscardDraftEdit());
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(questions.back(), "下書きメールに変更がありますが、変更をキャンセルしてもいいですか？");
}

// The editor must really hold the focus, because the signature goes into the focused widget; so
// the test waits for its window to be active and for the focus. In these files the first line is
// dropped and the rest is inserted with LF line ends. sign1.txt has only one line, so its
// signature is empty and changes nothing. The insert is a single undo step, and a read-only editor
// takes nothing.
TEST_F(CMainCommandsTest, ASignatureReplacesTheSelectionOfTheFocusedEditorUnlessItIsEmpty) {
    WriteFile(mail() / "sign0.txt", platform::Utf8ToCp932("名前\r\n署名の本文\r\n"));
    WriteFile(mail() / "sign1.txt", platform::Utf8ToCp932("空の署名\r\n"));
    auto main = start();
    QPlainTextEdit editor;
    editor.setAccessibleName(QStringLiteral("本文"));
    editor.setPlainText("abc");
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor, testsupport::kHangTimeoutMs));
    editor.setFocus();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == &editor; }, testsupport::kHangTimeoutMs));
    editor.selectAll();

    main->OnCommand(kCmdInsertSignature1 + 1);
    EXPECT_EQ(editor.toPlainText(), "abc") << "an empty signature changes nothing";
    main->OnCommand(kCmdInsertSignature1);
    EXPECT_EQ(editor.toPlainText(), "署名の本文\n");
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "abc") << "one undoable replacement";

    editor.setReadOnly(true);
    editor.selectAll();
    main->OnCommand(kCmdInsertSignature1);
    EXPECT_EQ(editor.toPlainText(), "abc") << "a read-only view takes nothing";
}

// Account 1 is named work, so its mails are in the folder Recv/work.
TEST_F(CMainCommandsTest, PropertiesAndTheSenderEntryComeFromTheSelectedRow) {
    testsupport::DataFolderBuilder folder(m_dir / "data");
    folder.Account(0, "home");
    folder.Account(1, "work");
    folder.WriteSettings();
    WriteFile(mail() / "Recv/work/w1_00000000.eml",
              "From: =?UTF-8?B?5bGx55SwIOWkqumDjg==?= <taro@example.jp>\r\nSubject: s\r\n"
              "Date: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nbody\r\n");
    auto main = start();
    const int work = folderId(*main, "work");
    showFolder(*main, work);
    select(*main, work, 0);

    // Properties go to the services with the kind text, the row's file path and, as the last
    // detail, the size in bytes.
    main->OnCommand(kCmdItemProperties);
    ASSERT_EQ(m_services.properties.size(), 1u);
    EXPECT_EQ(m_services.properties[0].kindText, "受信リスト内のメール");
    EXPECT_EQ(fs::path(m_services.properties[0].filePath).filename(), "w1_00000000.eml");
    EXPECT_EQ(m_services.properties[0].details.back().second, "116 バイト");

    // Adds the sender to the address list, which writes one vcf card into the address book folder.
    // The encoded From name is split into the family and given names the test expects, and the
    // card's send account is the account of the folder the mail is in.
    main->OnCommand(addressbook::kCmdAddSenderToAddressList);
    std::vector<fs::path> cards;
    for (const auto& file : fs::directory_iterator(addressbook::AddressBookFolder(m_dir / "data")))
        if (file.path().extension() == ".vcf")
            cards.push_back(file.path());
    ASSERT_EQ(cards.size(), 1u);
    addressbook::CAddressEntry entry;
    entry.path = cards[0].string();
    ASSERT_TRUE(addressbook::ReadVCardItem(entry, addressbook::MakeAddressEntryDefaults("main")));
    EXPECT_EQ(entry.address, "taro@example.jp");
    EXPECT_EQ(entry.familyName, "山田");
    EXPECT_EQ(entry.givenName, "太郎");
    EXPECT_EQ(entry.sendAccount, "work") << "the folder's account";
}
