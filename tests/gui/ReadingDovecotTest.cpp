// Reading and deleting mail end to end: the main window with the real reading service receives
// mails made by real mail tools from a private dovecot, shows each one's text in the content view
// with its note and attachment button and marks it read after the read delay; a burst of
// selections over large mails loads only the last page; mails deleted to the trash, restored and
// purged leave the server only when purged, and an account that deletes on receipt is not asked.

#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <unistd.h>

#include "app/WindowControllers.h"
#include "common/AccountRecords.h"
#include "common/MailItem.h"
#include "common/OptionBits.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "platform/Codepage.h"
#include "reading/ReadingIds.h"
#include "reading/widgets/ContentView.h"
#include "reading/widgets/MailDisplayController.h"
#include "reading/widgets/ReadingService.h"
#include "store/ListIds.h"
#include "store/StoreCommandIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/TrashController.h"
#include "support/DataFolderBuilder.h"
#include "support/Dovecot.h"
#include "support/DovecotFixture.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/TempDir.h"
#include "support/TestCa.h"
#include "support/Waits.h"

namespace fs = std::filesystem;
using namespace mainwnd;
using namespace frame;
using testsupport::ReadFile;
using testsupport::WaitFor;
using testsupport::WriteFile;

namespace {

constexpr int kLoadTimeoutMs = testsupport::kHangTimeoutMs;
constexpr int kReceiveFlag = 0x1;
const char* const kPython = "/usr/bin/python3"; // Debian's, with its email package

void App() {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
}

// Line ends as a server sends them.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

std::string Fixture(const char* name) {
    return WithCrLf(ReadFile(fs::path(VELM_FIXTURES) / "mail" / name));
}

// A mail a real tool writes to its standard output; empty when the tool failed.
std::string ToolMail(const std::vector<std::string>& command) {
    const testsupport::ProcessRun run = testsupport::RunProcess(command, {.timeoutMs = 60000});
    return run.exitCode == 0 ? WithCrLf(run.out) : std::string();
}

std::string SwaksAsciiMail() {
    return ToolMail({"/usr/bin/swaks", "--dump-mail", "--to", "taro@example.jp", "--from",
                     "plain@example.com", "--h-Subject", "plain ascii", "--header",
                     "Message-Id: <swaks.plain@example.jp>", "--body", "A plain ASCII body line."});
}

std::string PythonUtf8Mail() {
    return ToolMail({kPython, "-c",
                     "import sys\n"
                     "from email.message import EmailMessage\n"
                     "from email import policy\n"
                     "m = EmailMessage()\n"
                     "m['From'] = '山田 花子 <hanako@example.jp>'\n"
                     "m['To'] = 'taro@example.jp'\n"
                     "m['Subject'] = 'UTF-8 の本文'\n"
                     "m['Message-ID'] = '<py.utf8@example.jp>'\n"
                     "m.set_content('UTF-8 で書いた本文です。絵文字 🎉 も入ります。\\n', charset='utf-8')\n"
                     "sys.stdout.buffer.write(m.as_bytes(policy=policy.SMTP))\n"});
}

QString PlainText(QWebEnginePage* page) {
    QString text;
    bool done = false;
    page->toPlainText([&](const QString& value) {
        text = value;
        done = true;
    });
    WaitFor([&] { return done; }, kLoadTimeoutMs);
    return text;
}

bool IsReadByName(const fs::path& file) {
    int reply = 0, mark = 0;
    const std::string name = file.filename().string();
    return common::HasMailFileNameFlags(name) &&
           (common::DecodeMailFileNameFlags(name, 0, reply, mark, false) & common::kMailFlagRead);
}

// The unique ids the server lists for a user, by its own POP3 UIDL answer.
std::set<std::string> ServerUidls(int port, const std::string& user, const std::string& password) {
    const testsupport::ProcessRun run =
        testsupport::RunProcess({kPython, "-c",
                                 "import poplib, sys\n"
                                 "p = poplib.POP3('127.0.0.1', int(sys.argv[1]))\n"
                                 "p.user(sys.argv[2]); p.pass_(sys.argv[3])\n"
                                 "for line in p.uidl()[1]: print(line.decode().split()[1])\n"
                                 "p.quit()\n",
                                 std::to_string(port), user, password},
                                {.timeoutMs = 60000});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> ids;
    for (const std::string& line : testsupport::Lines(run.out))
        ids.insert(line);
    return ids;
}

// The server's logins of a user so far, by its log.
int LoginsOf(const testsupport::Dovecot& server, const std::string& user) {
    const std::string log = ReadFile(server.root() / "dovecot.log");
    const std::string mark = "Login: user=<" + user + ">";
    int count = 0;
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        ++count;
    return count;
}

class ReadingDovecotTest : public testsupport::DovecotFixture {
protected:
    void SetUp() override { App(); }
    void TearDown() override { main.reset(); }

    // A private server with users u1 and u2, each holding `mails`.
    void StartServer(const std::vector<std::string>& mails) {
        MakeServer();
        if (!ServerReady())
            return;
        server = m_server.get();
        for (const char* user : {"u1", "u2"}) {
            server->AddUser(user, std::string("pw") + user);
            for (const std::string& mail : mails)
                server->AddMail(user, mail);
        }
        DovecotFixture::StartServer();
    }

    // The window on the data folder with the settings of `folder`.
    void Start() {
        folder.WriteSettings();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = dir / "data";
        options.services.reading = &service;
        options.controllers = app::WindowControllers(&service);
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        prompts.answerQuestion = [](const std::string&) { return true; };
        prompts.answerShift = [] { return false; };
        main->widget().resize(1000, 700);
        main->widget().show();
    }

    // Account `slot` receives as `user` (password "pw" + user) from the server's `port`.
    void AddAccount(int slot, const std::string& user, int port, uint32_t flags) {
        common::CMailAccount& account = folder.Account(slot, user);
        account.popServer = "127.0.0.1";
        account.popAccount = user;
        account.popPassword = "pw" + user;
        account.options = flags;
        account.popPort = port;
    }

    bool Receive() {
        main->OnCommand(kBtnReceive);
        return WaitFor([&] { return main->run().flags.receiveBusy == 0; });
    }

    // Shows a folder's list.
    void ShowFolder(const store::ListPane* pane) {
        main->run().view.currentFolderListId = pane->listId;
        main->run().view.currentFolderIndex = pane->ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
    }

    // Selects rows of a list the way a click does: the list reports the new selection itself.
    void Select(int listId, std::vector<int> rows) {
        store::CColorList* control = main->ListControl(listId);
        QItemSelectionModel* selection = control->selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->setCurrentIndex(control->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    reading::MailDisplayController& display() {
        return *static_cast<reading::MailDisplayController*>(main->areas().display);
    }

    // Waits for the worker, its result and the view's load of the page it asked for.
    bool WaitShown() {
        display().WaitMailDisplayIdle();
        if (!testsupport::WaitForQueuedCalls())
            return false;
        return WaitFor(
            [&] {
                return service.contentView() && !display().contentPage().empty() && !display().pageLoading();
            },
            kLoadTimeoutMs);
    }

    QString ShownText() { return PlainText(service.contentView()->view()->page()); }

    // The row of a list whose mail holds `marker`; -1 when none.
    int RowWith(int listId, const std::string& marker) {
        const store::ListPane* pane = main->FindList(listId);
        for (int row = 0; row < pane->rows.Count(); ++row)
            if (ReadFile(main->GetRowFilePath(listId, row)).find(marker) != std::string::npos)
                return row;
        return -1;
    }

    int SelectedRow(int listId) {
        const std::vector<int> rows = main->SelectedRows(listId);
        return rows.size() == 1 ? rows.front() : -1;
    }

    bool AttachmentButtonShown() {
        return main->Control(reading::kSaveAttachments)->isVisibleTo(&main->widget());
    }

    testsupport::TempDir dir;
    testsupport::DataFolderBuilder folder{dir / "data"};
    testsupport::Dovecot* server = nullptr;
    reading::ReadingService service;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
};

} // namespace

TEST_F(ReadingDovecotTest, ReceivedMailsShowTheirTextNoteAndAttachmentsAndBecomeRead) {
    const std::string ascii = SwaksAsciiMail();
    const std::string utf8 = PythonUtf8Mail();
    ASSERT_FALSE(ascii.empty()) << "swaks";
    ASSERT_FALSE(utf8.empty()) << "python3";
    StartServer({Fixture("nkf-jis.eml"), Fixture("py-html-cid.eml"), Fixture("swaks.eml"), utf8, ascii});
    // The note above the mail is on; HTML mail opens as text first.
    AddAccount(0, "u1", server->plainPort(), kReceiveFlag);
    folder.settings.readDelaySeconds = 1;
    folder.settings.optionsWord =
        (common::kDefaultOptionsWord | common::kOptionNoHeaderTable) & ~common::kOptionHtmlAsHtml;
    Start();
    ASSERT_TRUE(Receive());
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    ASSERT_EQ(inbox->rows.Count(), 5) << main->statusLine();
    ShowFolder(inbox);
    const int listId = inbox->listId;

    struct Case {
        const char* marker; // a text of the stored mail
        const char* text;   // a text of its page
        const char* sender; // the note's sender
        const char* recipient;
        bool attachments;
    };
    const Case cases[] = {
        {"nkf.1@example.jp", "議事録をお送りします。", "加藤 次郎", "taro@example.jp", false},
        {"fixture.5@example.jp", "See the new logo in the HTML part.", "Design Team", "hanako@example.com",
         true}, // its image part is an attachment
        {"swaks.1@example.jp", "Two files attached.", "Swaks Tester", "taro@example.jp", true},
        {"py.utf8@example.jp", "UTF-8 で書いた本文です。絵文字 🎉 も入ります。", "山田 花子",
         "taro@example.jp", false},
        {"swaks.plain@example.jp", "A plain ASCII body line.", "plain@example.com", "taro@example.jp", false},
    };
    for (const Case& mail : cases) {
        SCOPED_TRACE(mail.marker);
        const int row = RowWith(listId, mail.marker);
        ASSERT_GE(row, 0);
        ASSERT_FALSE(IsReadByName(main->GetRowFilePath(listId, row))) << "received unread";
        Select(listId, {row});
        ASSERT_TRUE(WaitShown());
        EXPECT_TRUE(ShownText().contains(QString::fromUtf8(mail.text))) << ShownText().toStdString();
        const std::string note =
            "このメールは " + std::string(mail.recipient) + " さん に " + mail.sender + " さんから ";
        EXPECT_TRUE(display().infoLine().starts_with(note) &&
                    display().infoLine().ends_with("に発信されました"))
            << display().infoLine();
        EXPECT_EQ(AttachmentButtonShown(), mail.attachments);
        // The read delay of one second renames the file; the row follows it.
        EXPECT_TRUE(WaitFor([&] { return IsReadByName(main->GetRowFilePath(listId, row)); }));
        EXPECT_TRUE(fs::exists(main->GetRowFilePath(listId, row)));
        EXPECT_TRUE(main->GetRowFlags(listId, row) & common::kMailFlagRead);
    }

    // The arrow commands step to the next and the previous row and show it.
    const int html = RowWith(listId, "fixture.5@example.jp");
    Select(listId, {html});
    ASSERT_TRUE(WaitShown());
    for (const auto& [command, step] : {std::pair{kBtnNextItem, 1}, std::pair{kBtnPrevItem, -1}}) {
        const int from = SelectedRow(listId);
        const int to = std::clamp(from + step, 0, inbox->rows.Count() - 1);
        main->OnCommand(command);
        ASSERT_TRUE(WaitShown());
        EXPECT_EQ(SelectedRow(listId), to) << command;
        EXPECT_EQ(main->run().lists.FindList(listId)->shownMailFile, main->GetRowFilePath(listId, to));
    }

    // The HTML command shows the HTML part with its inline image, and again the text.
    Select(listId, {html});
    ASSERT_TRUE(WaitShown());
    ASSERT_FALSE(display().htmlShown());
    main->OnCommand(reading::kBtnHtml);
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(display().htmlShown());
    EXPECT_TRUE(ShownText().contains("Our new logo:")) << ShownText().toStdString();
    QWebEnginePage* page = service.contentView()->view()->page();
    auto imageWidth = std::make_shared<int>(-1);
    auto asked = std::make_shared<bool>(false);
    ASSERT_TRUE(WaitFor(
        [&] {
            // The page's own scripts are off; a script of the program runs in a world of its own.
            // One question at a time: one a turn would pile up in a busy renderer.
            if (!*asked) {
                *asked = true;
                page->runJavaScript("document.images.length ? document.images[0].naturalWidth : -2",
                                    QWebEngineScript::ApplicationWorld,
                                    [imageWidth, asked](const QVariant& value) {
                                        *imageWidth = value.toInt();
                                        *asked = false;
                                    });
            }
            return *imageWidth == 16;
        },
        kLoadTimeoutMs))
        << "the cid image shows: " << *imageWidth << "\n"
        << ReadFile(display().contentPage());
    main->OnCommand(reading::kBtnHtml);
    ASSERT_TRUE(WaitShown());
    EXPECT_FALSE(display().htmlShown());
    EXPECT_TRUE(ShownText().contains("See the new logo in the HTML part."));

    // With HTML mail opened as HTML, the selection shows the HTML part and the command the text.
    main->run().settings.optionsWord |= common::kOptionHtmlAsHtml;
    Select(listId, {RowWith(listId, "nkf.1@example.jp")});
    ASSERT_TRUE(WaitShown());
    Select(listId, {html});
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(display().htmlShown());
    EXPECT_TRUE(ShownText().contains("Our new logo:")) << ShownText().toStdString();
    main->OnCommand(reading::kBtnHtml);
    ASSERT_TRUE(WaitShown());
    EXPECT_FALSE(display().htmlShown());
    EXPECT_TRUE(ShownText().contains("See the new logo in the HTML part.")) << ShownText().toStdString();
}

TEST_F(ReadingDovecotTest, ABurstOfSelectionsOverLargeMailsLoadsOnlyTheLast) {
    constexpr int kMails = 100;
    const fs::path box = dir / "data/Mail/Recv/Box";
    fs::create_directories(box);
    const std::string line = "日本語の本文と English text of a long mail, line after line.\r\n";
    for (int i = 0; i < kMails; ++i) {
        std::ofstream out(box / ("m" + std::to_string(1000 + i) + "00_" +
                                 common::EncodeMailFileNameFlags(common::kMailFlagRead, 0, 0) + ".eml"),
                          std::ios::binary);
        out << "From: sender" << i << "@example.jp\r\nTo: you@example.jp\r\nSubject: mail " << i
            << "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
               "Content-Transfer-Encoding: 8bit\r\n\r\nmarker-of-mail-"
            << i << "\r\n";
        for (std::size_t written = 0; written < (1u << 20); written += line.size())
            out << line;
    }
    Start();
    store::ListPane* pane = main->run().lists.folders().FindFolderByPath(box.string());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->rows.Count(), kMails);
    ShowFolder(pane);
    ASSERT_TRUE(WaitShown());
    int loads = 0;
    QObject::connect(service.contentView(), &reading::ContentView::loadFinished, [&] { ++loads; });
    const int shownBefore = display().displayedCount();

    for (int row = 0; row < kMails; ++row)
        Select(pane->listId, {row});
    ASSERT_TRUE(WaitShown());
    const int last = kMails - 1;
    EXPECT_EQ(display().displayedCount() - shownBefore, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(pane->shownMailFile, main->GetRowFilePath(pane->listId, last));
    const std::string mail = ReadFile(main->GetRowFilePath(pane->listId, last));
    std::smatch marker;
    ASSERT_TRUE(std::regex_search(mail, marker, std::regex("marker-of-mail-[0-9]+")));
    EXPECT_TRUE(ShownText().contains(QString::fromStdString(marker[0].str() + "\n")))
        << "the page is the last selected mail's";
}

TEST_F(ReadingDovecotTest, OnlyAPurgedMailLeavesTheServerAndDeletingOnReceiptAsksNoServer) {
    std::vector<std::string> mails;
    for (const char* subject : {"first", "second", "third"})
        mails.push_back(std::string("From: a@example.jp\r\nTo: u@example.jp\r\nSubject: ") + subject +
                        "\r\nMessage-ID: <" + subject + "@example.jp>\r\n\r\nbody of " + subject + "\r\n");
    StartServer(mails);
    const int port = server->plainPort();
    AddAccount(0, "u1", port, kReceiveFlag | common::kAccountDeleteWithTrash);
    AddAccount(1, "u2", port,
               kReceiveFlag | common::kAccountDeleteReceived | common::kAccountDeleteWithTrash);
    Start();
    ASSERT_TRUE(Receive());
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    store::ListPane* inbox2 = main->run().lists.folders().FindReceiveFolderByAccount(1);
    ASSERT_EQ(inbox->rows.Count(), 3);
    ASSERT_EQ(inbox2->rows.Count(), 3);
    EXPECT_EQ(server->CountMails("u2"), 0) << "deleted on receipt";
    const std::set<std::string> before = ServerUidls(port, "u1", "pwu1");
    ASSERT_EQ(before.size(), 3u);
    const store::ListPane* trash = main->FindList(store::kTrashListId);

    // Two to the trash and one back: the server keeps all three.
    ShowFolder(inbox);
    Select(inbox->listId, {RowWith(inbox->listId, "<first@"), RowWith(inbox->listId, "<second@")});
    main->OnCommand(store::kBtnDelete);
    ASSERT_EQ(inbox->rows.Count(), 1);
    ASSERT_EQ(trash->rows.Count(), 2);
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(ShownText().contains("body of third")) << "the mail left in the list shows";
    main->SwitchToList(store::kViewTrash, true, false);
    Select(store::kTrashListId, {RowWith(store::kTrashListId, "<second@")});
    main->OnCommand(store::kCmdRestoreFromTrash);
    ASSERT_EQ(inbox->rows.Count(), 2);
    ASSERT_EQ(trash->rows.Count(), 1);
    ASSERT_TRUE(WaitShown());
    EXPECT_TRUE(ShownText().contains("body of first")) << "the mail left in the trash shows";
    EXPECT_EQ(ServerUidls(port, "u1", "pwu1"), before);

    // Purged from the trash: gone from the server, by its unique id.
    const std::string purgedName = fs::path(main->GetRowFilePath(store::kTrashListId, 0)).filename().string();
    Select(store::kTrashListId, {0});
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(trash->rows.Count(), 0);
    ASSERT_TRUE(WaitFor([&] { return !main->areas().trash.IsDeletingOnServers(); }));
    EXPECT_TRUE(prompts.LastMessage().empty()) << prompts.LastMessage();
    const std::set<std::string> after = ServerUidls(port, "u1", "pwu1");
    ASSERT_EQ(after.size(), 2u);
    std::vector<std::string> gone;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(QString::fromStdString(purgedName.substr(0, 16)).toUpper(),
              QString::fromStdString(gone.front()).toUpper())
        << "the purged mail's own id left the server";
    EXPECT_TRUE(main->areas().trash.deletionQueue().Empty());

    // The next receive fetches nothing, and the restored mail is still here.
    ASSERT_TRUE(Receive());
    EXPECT_EQ(main->statusLine(), "新しく到着したメールはありません");
    EXPECT_EQ(inbox->rows.Count(), 2);
    EXPECT_GE(RowWith(inbox->listId, "<second@"), 0);

    // The account that deletes on receipt: its purge asks no server.
    const int logins = LoginsOf(*server, "u2");
    ASSERT_GE(logins, 1);
    ShowFolder(inbox2);
    Select(inbox2->listId, {0});
    main->OnCommand(store::kBtnDelete);
    main->SwitchToList(store::kViewTrash, true, false);
    ASSERT_EQ(trash->rows.Count(), 1);
    Select(store::kTrashListId, {0});
    main->OnCommand(store::kBtnDelete);
    EXPECT_EQ(trash->rows.Count(), 0);
    EXPECT_TRUE(prompts.LastMessage().empty()) << prompts.LastMessage();
    EXPECT_TRUE(main->areas().trash.deletionQueue().Empty());
    // A login of u1 after the purge is logged after any login the purge would have made.
    const int u1Logins = LoginsOf(*server, "u1");
    ServerUidls(port, "u1", "pwu1");
    ASSERT_TRUE(WaitFor([&] { return LoginsOf(*server, "u1") > u1Logins; }));
    EXPECT_EQ(LoginsOf(*server, "u2"), logins);
}
