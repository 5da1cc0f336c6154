// The compose launcher on a real window over a small data folder: each command's record from a
// received mail, a draft, a sent item and the address list; the redirect's pending copy; a
// received subject that decodes to two lines stays one; the "mailto:" hand-off.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>

#include "addressbook/AddressCommandIds.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/VCardFile.h"
#include "addressbook/widgets/CToumeiMeibo.h"
#include "app/WindowControllers.h"
#include "common/OptionBits.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/widgets/ComposeLaunchController.h"
#include "frame/widgets/MainWindow.h"
#include "platform/Codepage.h"
#include "store/CurrentFolder.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/SendItemRecordFile.h"
#include "store/widgets/CColorList.h"
#include "support/DataFolderBuilder.h"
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

// "会議" and a line break with a Bcc line, B-encoded as one word.
constexpr const char* kEncodedSubject = "=?ISO-2022-JP?B?GyRCMnE1RBsoQg0KQmNjOiB4QGV4YW1wbGUubmV0?=";
// Passed to ResetAddressEntry for every card and the group the fixture writes.
const addressbook::AddressEntryDefaults kBookDefaults{"home", "10:00 01/02/2024"};

class ComposeLaunchControllerTest : public ::testing::Test {
protected:
    // Handed to the window as its prompt handler. The redirect test sets answerDialog on it and
    // reads the last message shown.
    testsupport::RecordingPrompts prompts;
    // Writes two receiving accounts to the data folder: "home" at index 0 with signature 0 and
    // "work" at index 1 with signature 1. It also writes their two signature files in code page
    // 932, one received mail, a draft, a sent item, an empty Resv folder and an address book.
    void SetUp() override {
        testsupport::EnsureQtApp();
        testsupport::DataFolderBuilder folder(data());
        common::CMailAccount& home = folder.Account(0, "home");
        home.senderName = "Home User";
        home.senderAddress = "me@home.example";
        home.smtpServer = "smtp.home.example";
        home.options = common::kAccountReceives;
        home.signatureNumber = 0;
        common::CMailAccount& work = folder.Account(1, "work");
        work.senderAddress = "me@work.example";
        work.smtpServer = "smtp.work.example";
        work.options = common::kAccountReceives;
        work.signatureNumber = 1;
        folder.WriteSettings();
        WriteFile(mail() / "sign0.txt", platform::Utf8ToCp932("一\r\nsig one\r\n"));
        WriteFile(mail() / "sign1.txt", platform::Utf8ToCp932("二\r\nsig two\r\n"));
        // The mail lies in the "work" folder and is addressed to that account and another. The
        // sender is already in Cc, which keeps the sender out of a reply-all's To. Its subject is
        // the encoded word above, decoding to text with a line break.
        WriteFile(received(), std::string("From: Sender <sender@example.net>\r\n"
                                          "To: me@work.example, other@example.net\r\n"
                                          "Cc: sender@example.net\r\n"
                                          "Subject: ") +
                                  kEncodedSubject +
                                  "\r\nMessage-ID: <m1@example.net>\r\n"
                                  "Date: Mon, 1 Jan 2024 10:00:00 +0900\r\n\r\nline 1\r\nline 2\r\n");
        // One stored item each for the drafts and sent lists. The list id is written with the
        // record.
        writeRecord(mail() / "Ysnd/N000000.txt", store::kDraftsListId, "下書き");
        writeRecord(mail() / "Send/R000000.txt", store::kSentListId, "送信済み");
        // Redirect copies the received mail into this folder. The redirect test removes it to make
        // that step fail.
        fs::create_directories(mail() / "Resv");
        addBook();
    }

    fs::path data() const { return m_dir / "data"; }
    fs::path mail() const { return data() / "Mail"; }
    fs::path received() const { return mail() / "Recv/work/0001.eml"; }

    void writeRecord(const fs::path& path, int listId, const std::string& subject) {
        fs::create_directories(path.parent_path());
        common::SendItemRecord record;
        record.server = "home";
        record.from = "Home User <me@home.example>";
        record.to = "friend@example.org";
        record.subject = subject;
        record.body = "stored text\r\n";
        store::SendItemFileEnv env;
        env.mailRoot = mail();
        ASSERT_TRUE(store::WriteSendItemRecord(path.string(), path.string(), record, listId, env));
    }

    // Writes two vCards, numbered 1 and 2, and a group list Team.txt with two members. These rows
    // appear in the address list.
    void addBook() {
        const fs::path book = mail() / "Group";
        fs::create_directories(book);
        for (auto [number, name, address] :
             {std::tuple{1, "Ann", "ann@example.jp"}, {2, "Ben", "ben@example.jp"}}) {
            addressbook::CAddressEntry entry;
            addressbook::ResetAddressEntry(entry, kBookDefaults);
            char file[32];
            // The number is padded to eight digits: 1 gives "V00000001.vcf".
            std::snprintf(file, sizeof file, "V%08d.vcf", number);
            entry.path = (book / file).string();
            entry.recipientName = name;
            entry.familyName = name;
            entry.address = address;
            ASSERT_EQ(addressbook::WriteVCardItem(entry, book), addressbook::VCardWriteResult::Written);
        }
        addressbook::CAddressEntry group;
        addressbook::ResetAddressEntry(group, kBookDefaults);
        group.path = (book / "Team.txt").string();
        group.members = {{"", "cat@example.jp", "Cat"}, {"", "dan@example.jp", "Dan"}};
        ASSERT_TRUE(addressbook::WriteGroupList(group));
    }

    // Builds the main window with the application's controllers, each factory wrapped so the
    // compose launcher it makes is caught by dynamic_cast and kept in m_launcher. The window owns
    // the controller, so the pointer is valid only while the returned window lives. One recording
    // object serves as the compose, reading and address-book services.
    std::unique_ptr<frame::MainWindow> start(const std::string& commandLine = {}) {
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = data();
        options.commandLine = commandLine;
        // The application's controllers; its launcher is kept at hand for the calls that are no
        // commands.
        for (frame::ControllerFactory make : app::WindowControllers())
            options.controllers.push_back([this, make](frame::ControllerWiring& wiring) {
                std::unique_ptr<frame::CommandOwner> controller = make(wiring);
                if (auto* launcher = dynamic_cast<compose::ComposeLaunchController*>(controller.get()))
                    m_launcher = launcher;
                return controller;
            });
        options.services.compose = &m_services;
        options.services.reading = &m_services;
        options.services.addressBook = &m_services;
        auto main = frame::MakeMainWindow(options);
        testsupport::StartRun(*main);
        return main;
    }

    // Looks through the store::kFolderCount folder entries for one in use with that display name,
    // and answers its list id or 0 when none matches.
    static int folderId(frame::MainWindow& main, const std::string& name) {
        for (int i = 0; i < store::kFolderCount; ++i) {
            const store::ListPane& entry = main.run().lists.folders().Entry(i);
            if (entry.inUse && entry.displayName == name)
                return entry.listId;
        }
        return 0;
    }

    // Clears the list's selection, then selects each given row whole.
    static void selectRows(frame::MainWindow& main, int listId, const std::vector<int>& rows) {
        store::CColorList* control = main.ListControl(listId);
        control->selectionModel()->clearSelection();
        for (int row : rows)
            control->selectionModel()->select(control->model()->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The received mail shown and selected in the folder "work".
    void showReceived(frame::MainWindow& main) {
        const int listId = folderId(main, "work");
        store::SelectCurrentFolder(main.run().lists, main.run().view, listId);
        main.SwitchToList(store::kViewMailFolder, true, true);
        ASSERT_EQ(main.FindList(listId)->rows.Count(), 1);
        selectRows(main, listId, {0});
    }

    // Shows the given view and selects its one row. It stops the test if the list does not hold
    // exactly one item.
    void showStored(frame::MainWindow& main, int view, int listId) {
        main.SwitchToList(view, true, false);
        ASSERT_EQ(main.FindList(listId)->rows.Count(), 1);
        selectRows(main, listId, {0});
    }

    // The record of the compose window opened last.
    const common::SendItemRecord& last() const { return m_services.opened.back(); }
    // The received mail's file as the start named it (its state digits added).
    static std::string receivedFile(frame::MainWindow& main) {
        return main.GetRowFilePath(folderId(main, "work"), 0);
    }

    // Holds the data folder for one test.
    testsupport::TempDir m_dir;
    // Records each compose window it is asked to open. Tests also steer it through selection and
    // keepOpen.
    testsupport::RecordingServices m_services;
    compose::ComposeLaunchController* m_launcher = nullptr;
};

// Reply takes mode 1. The decoded subject loses its line break, so the Bcc text stays in the
// subject and no Bcc field is set. The quote ends with an open "> " line, and the account and
// signature come from the "work" folder the mail is in.
TEST_F(ComposeLaunchControllerTest, ReplyToAReceivedMail) {
    auto main = start();
    showReceived(*main);
    main->OnCommand(compose::kBtnReply);
    ASSERT_EQ(m_services.opened.size(), 1u);
    const common::SendItemRecord& r = last();
    EXPECT_EQ(r.replyKind, 1);
    EXPECT_EQ(r.caption, "返信");
    EXPECT_EQ(r.to, "Sender <sender@example.net>");
    EXPECT_EQ(r.subject, "Re: 会議Bcc: x@example.net") << "the decoded line break is removed";
    EXPECT_TRUE(r.bcc.empty());
    EXPECT_NE(r.quoteHeader.find("Subject: 会議Bcc: x@example.net\r\n"), std::string::npos);
    EXPECT_EQ(r.quotedText, "> line 1\r\n> line 2\r\n> ");
    EXPECT_EQ(r.inReplyTo, "<m1@example.net>");
    EXPECT_EQ(r.mailFile, receivedFile(*main));
    EXPECT_EQ(r.accountIndex, 1) << "the account the mail's folder is named after";
    EXPECT_EQ(r.from, "me@work.example");
    EXPECT_EQ(r.signature, "sig two\r\n");
    // The work file the reply was built through must be removed once the record is made.
    EXPECT_FALSE(fs::exists(data() / "Temp/Tempr.txt")) << "the work file is removed";

    // A selection reported by the services limits the quote to that text, with no trailing line.
    m_services.selection = "line 2";
    main->OnCommand(compose::kBtnReplyAll);
    EXPECT_EQ(last().quotedText, "> line 2") << "only the selection is quoted";
    EXPECT_EQ(last().to, "me@work.example, other@example.net") << "the sender is in Cc already";
    EXPECT_EQ(last().cc, "sender@example.net");
}

// Each command is checked for the mode, caption, To and signature it opens with, all on the
// received mail selected. kCmdNewMailSignature1 gives the first signature file's text, while the
// others give the second, which belongs to the mail's account "work".
TEST_F(ComposeLaunchControllerTest, CommandsGiveTheirModeRecipientsAndSignature) {
    auto main = start();
    showReceived(*main);
    struct Row {
        int command;
        int mode;
        const char* caption;
        const char* to;
        const char* signature;
    } rows[] = {
        {compose::kBtnForward, 3, "転送", "", "sig two\r\n"},
        {compose::kCmdNewMailToSender, 4, "新規作成", "Sender <sender@example.net>", "sig two\r\n"},
        {compose::kBtnNewMail, 4, "新規作成", "", "sig two\r\n"},
        {compose::kCmdNewMailSignature1, 4, "新規作成", "Sender <sender@example.net>", "sig one\r\n"},
        {compose::kCmdNewTemplateText, 6, "定型メール", "", "sig two\r\n"},
        {compose::kCmdNewTemplate, 6, "定型メール", "", "sig two\r\n"},
        {compose::kCmdNewDraft, 7, "下書きメール", "", "sig two\r\n"},
    };
    for (const Row& row : rows) {
        const size_t before = m_services.opened.size();
        main->OnCommand(row.command);
        ASSERT_EQ(m_services.opened.size(), before + 1) << row.command;
        EXPECT_EQ(last().replyKind, row.mode) << row.command;
        EXPECT_EQ(last().caption, row.caption) << row.command;
        EXPECT_EQ(last().to, row.to) << row.command;
        EXPECT_EQ(last().signature, row.signature) << row.command;
    }
    // The first record is the forward, which keeps the decoded subject with its prefix.
    EXPECT_EQ(m_services.opened.front().subject, "Fwd: 会議Bcc: x@example.net");

    // This command opens nothing.
    const size_t before = m_services.opened.size();
    main->OnCommand(compose::kCmdNewMailSignature3);
    EXPECT_EQ(m_services.opened.size(), before) << "signature 3 has no body";
    // When the services report that the user kept an open window, a new mail opens nothing either.
    m_services.keepOpen = true;
    main->OnCommand(compose::kBtnNewMail);
    EXPECT_EQ(m_services.opened.size(), before) << "the user kept the open window";
}

// With the received mail gone the folder is empty, so reply, forward and redirect open nothing.
TEST_F(ComposeLaunchControllerTest, RepliesNeedRows) {
    fs::remove(received());
    auto main = start();
    store::SelectCurrentFolder(main->run().lists, main->run().view, folderId(*main, "work"));
    main->SwitchToList(store::kViewMailFolder, true, true);
    main->OnCommand(compose::kBtnReply);
    main->OnCommand(compose::kBtnForward);
    main->OnCommand(compose::kBtnRedirect);
    EXPECT_TRUE(m_services.opened.empty());
}

// A reply to a draft quotes it with "> " and is addressed to the item's From. It keeps the draft's
// file as its start file, has an empty body and uses the account named in the item. A forward of
// the sent item keeps the item's To and has no start file.
TEST_F(ComposeLaunchControllerTest, DraftsAndSentItemsAreQuotedWithAPrefix) {
    auto main = start();
    showStored(*main, store::kViewDrafts, store::kDraftsListId);
    main->OnCommand(compose::kBtnReply);
    ASSERT_EQ(m_services.opened.size(), 1u);
    EXPECT_EQ(last().subject, "Re: 下書き");
    EXPECT_EQ(last().to, "Home User <me@home.example>") << "the item's From";
    EXPECT_EQ(last().startFile, (mail() / "Ysnd/N000000.txt").string());
    EXPECT_EQ(last().quotedText, "> stored text\r\n> ");
    EXPECT_TRUE(last().body.empty());
    EXPECT_EQ(last().accountIndex, 0) << "the item's account";

    showStored(*main, store::kViewSent, store::kSentListId);
    main->OnCommand(compose::kBtnForward);
    EXPECT_EQ(last().subject, "Fwd: 送信済み");
    EXPECT_EQ(last().to, "friend@example.org") << "the item's To stays";
    EXPECT_TRUE(last().startFile.empty());
}

TEST_F(ComposeLaunchControllerTest, NewMailToTheAddressListSelection) {
    auto main = start();
    showReceived(*main);
    store::ListPane* book = main->FindList(store::kAddressListId);
    // The group file expands to its members, joined by a comma. Each card gives "name <address>".
    const std::map<std::string, std::string> forms = {
        {"Team.txt", "Cat <cat@example.jp>,Dan <dan@example.jp>"},
        {"V00000001.vcf", "Ann <ann@example.jp>"},
        {"V00000002.vcf", "Ben <ben@example.jp>"}};
    std::vector<int> rows;
    std::string expected, lastFile;
    // Collects the three fixture rows in list order and builds the expected To the same way, so
    // the order of rows decides the order of recipients. lastFile ends as the file of the last of
    // them.
    for (int row = 0; row < book->rows.Count(); ++row) {
        const std::string file = main->GetRowFilePath(store::kAddressListId, row);
        if (!forms.contains(fs::path(file).filename()))
            continue;
        rows.push_back(row);
        expected += (expected.empty() ? "" : ",") + forms.at(fs::path(file).filename());
        lastFile = file;
    }
    ASSERT_EQ(rows.size(), 3u);
    // Ben's card is gone: his row gives the name and address it shows.
    fs::remove(mail() / "Group/V00000002.vcf");
    selectRows(*main, store::kAddressListId, rows);
    // Marks the address list as the place last clicked. That decides which list the next commands
    // read.
    m_launcher->NoteMousePress(main->ListControl(store::kAddressListId));
    ASSERT_TRUE(m_launcher->lastClickInAddressList());

    main->OnCommand(compose::kCmdNewMailToSender);
    ASSERT_EQ(m_services.opened.size(), 1u);
    EXPECT_EQ(last().to, expected) << "the rows' recipients in row order";
    EXPECT_EQ(last().groupList, lastFile);
    main->OnCommand(compose::kBtnReply);
    // After a click in the address list, a reply has no received mail to answer, so its To is
    // empty.
    EXPECT_EQ(last().to, "") << "a reply after a click in the address list answers no mail";

    // A press on the mail list switches the commands back to the selected mail.
    m_launcher->NoteMousePress(main->ListControl(folderId(*main, "work")));
    EXPECT_FALSE(m_launcher->lastClickInAddressList());
    main->OnCommand(compose::kCmdNewMailToSender);
    EXPECT_EQ(last().to, "Sender <sender@example.net>");
}

// The mail's title is the stored file's stem. A file of that name already waits in Resv, so the
// copy takes the name with "0" in front and the earlier file keeps its content. Redirect uses mode
// 9, keeps the body unquoted, puts the original sender in From and the receiving account's address
// in mailFrom.
TEST_F(ComposeLaunchControllerTest, RedirectCopiesIntoThePendingFolderWithoutOverwriting) {
    auto main = start();
    showReceived(*main);
    const std::string title = fs::path(receivedFile(*main)).stem();
    WriteFile(mail() / "Resv" / (title + ".eml"), "an earlier copy");
    main->OnCommand(compose::kBtnRedirect);
    ASSERT_EQ(m_services.opened.size(), 1u);
    const common::SendItemRecord& r = last();
    EXPECT_EQ(r.replyKind, 9);
    EXPECT_EQ(r.caption, "回送");
    EXPECT_EQ(r.subject, "_forward_会議Bcc: x@example.net");
    EXPECT_EQ(r.body, "line 1\r\nline 2\r\n");
    EXPECT_EQ(r.from, "Sender <sender@example.net>");
    EXPECT_EQ(r.mailFrom, "me@work.example");
    EXPECT_EQ(r.forward, (mail() / "Resv" / ("0" + title + ".eml")).string());
    EXPECT_EQ(ReadFile(r.forward), ReadFile(receivedFile(*main)));
    EXPECT_EQ(ReadFile(mail() / "Resv" / (title + ".eml")), "an earlier copy");

    // The address-list window's redirect goes the same way, with its recipients and account.
    prompts.answerDialog = [](QDialog& dialog) {
        auto& window = dynamic_cast<addressbook::CToumeiMeibo&>(dialog);
        window.show();
        const store::ListPane& pane = window.addressPane();
        const int mailColumn = pane.columns.ColumnOf(store::address::kMailAddress);
        for (int row = 0; row < pane.rows.Count(); ++row)
            if (pane.rows.Cell(row, mailColumn) == "ben@example.jp") {
                store::CColorList* list = window.addressList();
                const QRect rect = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            }
        QTest::mouseClick(window.button(addressbook::CToumeiMeibo::kCmdRedirect), Qt::LeftButton);
        return window.result();
    };
    main->OnCommand(addressbook::kCmdShowAddressList);
    ASSERT_EQ(m_services.opened.size(), 2u);
    EXPECT_EQ(last().replyKind, 9);
    EXPECT_EQ(last().to, "Ben <ben@example.jp>");
    EXPECT_EQ(last().accountIndex, 0);
    // The second copy, with the first one now present, is named with "1" in front.
    EXPECT_EQ(last().forward, (mail() / "Resv" / ("1" + title + ".eml")).string());

    // With the pending folder gone, the copy cannot be made. The redirect opens nothing and shows
    // the message checked below.
    fs::remove_all(mail() / "Resv");
    m_launcher->OnRedirectMail();
    EXPECT_EQ(m_services.opened.size(), 2u) << "no pending copy: nothing opens";
    EXPECT_EQ(prompts.LastMessage(), "メール送信の前処理が失敗しました");
}

TEST_F(ComposeLaunchControllerTest, DoubleClickReplies) {
    auto main = start();
    // Clears the full-screen bit and sets the reply bit, so a double click on a row opens a reply.
    main->run().settings.optionsWord =
        (main->run().settings.optionsWord & ~common::kOptionDoubleClickFullScreen) |
        common::kOptionDoubleClickReplies;
    showReceived(*main);
    store::CColorList* list = main->ListControl(folderId(*main, "work"));
    emit list->doubleClicked(list->model()->index(0, 0));
    ASSERT_EQ(m_services.opened.size(), 1u);
    EXPECT_EQ(last().replyKind, 1);
}

// A message from another running copy is handled after this call returns, so the test waits for
// the window. The upper-case "MAILTO:" is accepted, its subject query is used, and the whole
// message is written to Temp.cmd.
TEST_F(ComposeLaunchControllerTest, AMailtoFromAnotherCopyOpensANewMailToTheAddress) {
    auto main = start();
    main->HandleInstanceMessage("MAILTO:someone@example.com?subject=Hi");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !m_services.opened.empty(); }));
    EXPECT_EQ(m_services.opened[0].replyKind, 4);
    EXPECT_EQ(m_services.opened[0].to, "someone@example.com");
    EXPECT_EQ(m_services.opened[0].subject, "Hi");
    EXPECT_EQ(ReadFile(data() / "Temp.cmd"), "MAILTO:someone@example.com?subject=Hi");

    // Waits for queued calls before counting, so that a late window from "show" would be seen.
    main->HandleInstanceMessage("show");
    ASSERT_TRUE(testsupport::WaitForQueuedCalls());
    EXPECT_EQ(m_services.opened.size(), 1u) << "a show request opens no mail";
}

TEST_F(ComposeLaunchControllerTest, AMailtoCommandLineTakesTheSameRoad) {
    // A lower-case mailto command line goes through the same handling as a message from another
    // copy.
    auto main = start("mailto:a@example.jp");
    ASSERT_TRUE(testsupport::WaitFor([&] { return !m_services.opened.empty(); }));
    EXPECT_EQ(m_services.opened[0].to, "a@example.jp");
}

} // namespace
