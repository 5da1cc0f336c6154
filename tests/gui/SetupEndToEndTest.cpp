// The settings dialog end to end, from an empty data folder: an account typed into the mail-server
// page against a private dovecot (POP3 over TLS, SMTP AUTH through its submission service) shows
// its folder in the tree, receives the server's mails and sends a reply; renaming it moves its
// folder with the mails; Cancel leaves the data folder's files as they were; deleting the middle
// of three accounts leaves the others their passwords and mails.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <map>
#include <memory>

#include "addressbook/VCardFile.h"
#include "app/WindowControllers.h"
#include "common/DataFolder.h"
#include "compose/ComposeIds.h"
#include "compose/ComposeLaunchIds.h"
#include "compose/widgets/CMReply.h"
#include "compose/widgets/ComposeSendController.h"
#include "compose/widgets/ComposeService.h"
#include "frame/widgets/MainWindow.h"
#include "mainwnd/MainCommandIds.h"
#include "settings/SettingsCommandIds.h"
#include "settings/SetupPageTable.h"
#include "settings/widgets/CSetupDlg.h"
#include "settings/widgets/CSetupServerPage.h"
#include "settings/widgets/MailServerSetupPage.h"
#include "settings/widgets/SettingsService.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/widgets/CColorList.h"
#include "store/widgets/CTreeListCtrl.h"
#include "support/Dovecot.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/RunStart.h"
#include "support/Submission.h"
#include "support/TempDir.h"
#include "support/TestCa.h"

namespace fs = std::filesystem;
using settings::CSetupDlg;
using testsupport::ReadFile;
using testsupport::WaitFor;

namespace {

// A mail as the server hands it out.
std::string ServerMail(const std::string& user, int number) {
    const std::string n = std::to_string(number);
    return "From: sender" + n + "@example.jp\r\nTo: " + user + "@example.jp\r\nSubject: mail " + n + " for " +
           user + "\r\nMessage-ID: <m" + n + "." + user + "@example.jp>\r\nDate: Mon, 14 Dec 2026 10:00:0" +
           n + " +0900\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nBody " + n +
           " of " + user + ".\r\n";
}

// POP3 (with its TLS port) and submission, both knowing users u1 to u3 (password "pw" + name);
// the POP3 server holds two mails for each.
struct Servers {
    testsupport::TestCa ca;
    testsupport::Dovecot pop{ca.serverCert(), ca.serverKey()};
    testsupport::Submission submission{ca.serverCert(), ca.serverKey()};
    bool started = false;
    Servers() {
        for (const char* user : {"u1", "u2", "u3"}) {
            pop.AddUser(user, std::string("pw") + user);
            submission.AddUser(user, std::string("pw") + user);
            for (int i = 1; i <= 2; ++i)
                pop.AddMail(user, ServerMail(user, i));
        }
        started = ca.ok() && pop.Start() && submission.Start("plain login");
    }
};

// One set of servers for the program (each case runs as a program of its own).
Servers& TheServers() {
    static Servers servers;
    return servers;
}

// The server's POP3 logins of a user so far, by its log.
int LoginsOf(const std::string& user) {
    const std::string log = ReadFile(TheServers().pop.root() / "dovecot.log");
    const std::string mark = "Login: user=<" + user + ">";
    int count = 0;
    for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        ++count;
    return count;
}

// Every file under `root` with its bytes, by its path below it.
std::map<std::string, std::string> FilesUnder(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).string();
        files[name] = entry.is_regular_file() ? ReadFile(entry.path()) : std::string("<folder>");
    }
    return files;
}

// The rows of a tree model's texts in the first column, all levels.
void CollectTexts(const QAbstractItemModel* model, const QModelIndex& parent, QStringList& texts) {
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        texts << index.data().toString();
        CollectTexts(model, index, texts);
    }
}

struct AccountForm {
    std::string ident;
    std::string user;
};

class SetupEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::Dovecot::Available() || !testsupport::Submission::Available())
            GTEST_SKIP() << "dovecot with POP3 and submission is not installed, or this is no run as root";
        testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
        Servers& servers = TheServers();
        ASSERT_TRUE(servers.started) << servers.submission.DovecotLog();
        servers.submission.ClearDelivered();
        ::setenv("SSL_CERT_FILE", servers.ca.caCert().c_str(), 1);
        compose.windowOptions.prompts = &prompts;
        Start();
    }

    void TearDown() override {
        compose.DestroyComposeWindow();
        main.reset();
    }

    // The main window as the application wires it, on the data folder (empty at first).
    void Start() {
        compose.DestroyComposeWindow();
        main.reset();
        frame::StartOptions options;
        options.prompts = &prompts;
        options.dataFolder = data;
        options.offerPresetAccount = false;
        options.pop3TlsPort = TheServers().pop.tlsPort();
        options.controllers = app::WindowControllers();
        options.services.compose = &compose;
        options.services.settings = &settingsService;
        main = frame::MakeMainWindow(options);
        ASSERT_TRUE(testsupport::StartRun(*main));
        prompts.answerQuestion = [](const std::string&) { return true; };
        prompts.answerShift = [] { return false; };
        main->widget().resize(1000, 700);
        main->widget().show();
    }

    // Opens the settings through the command at the mail-server page; `act` works on its page
    // and says whether the dialog ends with OK.
    void Settings(const std::function<bool(settings::CSetupServerPage&)>& act) {
        main->run().view.setupStartPage = settings::kPageMailServer;
        settingsService.answerSetupDialog = [&](CSetupDlg& dialog) {
            dialog.show();
            auto* host = dynamic_cast<settings::MailServerSetupPage*>(dialog.page(settings::kPageMailServer));
            ASSERT_NE(host, nullptr);
            settings::CSetupServerPage& page = *host->page();
            page.SetMessageHook([this](const QString& text) { messages << text; });
            page.SetQuestionHook([](const QString&) { return true; });
            if (act(page))
                dialog.accept();
            else
                dialog.reject();
        };
        main->OnCommand(settings::kBtnSettings);
        settingsService.answerSetupDialog = nullptr;
    }

    template <class T> static T* Find(QWidget& page, const char* name) {
        T* control = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static void Type(QWidget& page, const char* name, const std::string& text) {
        QLineEdit* edit = Find<QLineEdit>(page, name);
        edit->clear();
        QTest::keyClicks(edit, QString::fromStdString(text));
    }

    // Fills a new account's controls as a user does: identity, the POP3 server on its TLS port,
    // the submission service with SMTP AUTH.
    static void TypeNewAccount(settings::CSetupServerPage& page, const AccountForm& form) {
        Servers& servers = TheServers();
        if (!page.isNewAccount())
            Find<QPushButton>(page, "button20002")->click();
        auto* tabs = Find<QTabWidget>(page, "tab1002");
        Type(page, "edit1029", form.ident);
        Type(page, "edit1028", form.user);
        Type(page, "edit1025", form.user + "@example.jp");
        tabs->setCurrentIndex(1);
        Type(page, "edit1064", "127.0.0.1");
        Type(page, "edit1062", form.user);
        Type(page, "edit1063", "pw" + form.user);
        Type(page, "edit1215", std::to_string(servers.pop.tlsPort()));
        Find<QRadioButton>(page, "radio1072")->click(); // the mails stay on the server
        tabs->setCurrentIndex(2);
        Type(page, "edit1065", "127.0.0.1");
        Type(page, "edit1216", std::to_string(servers.submission.plainPort()));
        Find<QCheckBox>(page, "check1250")->click();
        Find<QRadioButton>(page, "radio1254")->click();
        Type(page, "edit1067", form.user);
        Type(page, "edit1066", "pw" + form.user);
    }

    // Adds accounts through the page, each saved with its button, and confirms the dialog.
    void AddAccounts(const std::vector<AccountForm>& forms) {
        Settings([&](settings::CSetupServerPage& page) {
            for (const AccountForm& form : forms) {
                TypeNewAccount(page, form);
                EXPECT_TRUE(page.OnSaveAccount()) << messages.join('\n').toStdString();
            }
            return true;
        });
    }

    bool Receive() {
        main->OnCommand(mainwnd::kBtnReceive);
        return WaitFor([&] { return main->run().flags.receiveBusy == 0; });
    }

    fs::path ReceiveFolder(const std::string& ident) const { return common::MailRoot(data) / "Recv" / ident; }

    // The mail files of a receive folder.
    static std::vector<fs::path> MailsIn(const fs::path& folder) {
        std::vector<fs::path> mails;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".eml")
                mails.push_back(entry.path());
        std::sort(mails.begin(), mails.end());
        return mails;
    }

    int RowsOf(const fs::path& folder) {
        const store::ListPane* pane = main->run().lists.folders().FindFolderByPath(folder.string());
        return pane ? pane->rows.Count() : -1;
    }

    QStringList TreeTexts() {
        QStringList texts;
        if (store::CTreeListCtrl* tree = main->folderTree())
            CollectTexts(tree->model(), QModelIndex(), texts);
        return texts;
    }

    void SelectFirstMail(const store::ListPane& pane) {
        main->run().view.currentFolderListId = pane.listId;
        main->run().view.currentFolderIndex = pane.ordinal;
        main->SwitchToList(store::kViewMailFolder, true, false);
        store::CColorList* list = main->ListControl(pane.listId);
        list->selectionModel()->select(list->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    testsupport::TempDir dir;
    fs::path data = dir / "data";
    compose::ComposeService compose;
    settings::SettingsService settingsService;
    testsupport::RecordingPrompts prompts;
    std::unique_ptr<frame::MainWindow> main;
    QStringList messages;
};

} // namespace

TEST_F(SetupEndToEndTest, AnAccountTypedIntoThePageReceivesAndRepliesAndMovesWhenRenamed) {
    ASSERT_FALSE(main->run().settings.accounts[0].IsInUse()) << "an empty data folder has no account";
    // An address-book entry that is to send with the account, read by the next start.
    addressbook::CAddressEntry card;
    card.state = addressbook::kEntryStateNew;
    card.displayName = "Hanako";
    card.address = "hanako@example.jp";
    card.sendAccount = "home";
    ASSERT_EQ(addressbook::WriteVCardItem(card, common::MailRoot(data) / "Group"),
              addressbook::VCardWriteResult::Written);
    Start();
    // Typed and confirmed with OK alone: the page's OK stores the new account.
    Settings([](settings::CSetupServerPage& page) {
        EXPECT_TRUE(page.isNewAccount());
        TypeNewAccount(page, {"home", "u1"});
        return true;
    });
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_EQ(main->run().settings.accounts[0].identName, "home");
    EXPECT_TRUE(fs::is_directory(ReceiveFolder("home")));
    EXPECT_TRUE(TreeTexts().contains(QStringLiteral("home"))) << TreeTexts().join(',').toStdString();
    EXPECT_EQ(ReadFile(data / "IniFile.txt").find("pwu1"), std::string::npos) << "passwords are sealed";

    ASSERT_TRUE(Receive());
    ASSERT_EQ(MailsIn(ReceiveFolder("home")).size(), 2u) << main->statusLine();
    store::ListPane* inbox = main->run().lists.folders().FindReceiveFolderByAccount(0);
    ASSERT_NE(inbox, nullptr);
    EXPECT_EQ(inbox->rows.Count(), 2);

    SelectFirstMail(*inbox);
    main->OnCommand(compose::kBtnReply);
    compose::CMReply* window = compose.window();
    ASSERT_NE(window, nullptr);
    window->show();
    window->OnCommand(compose::kCtlSendNow);
    ASSERT_TRUE(WaitFor([&] { return window->IsClosed() || !window->sending().IsSending(); }));
    EXPECT_TRUE(window->IsClosed()) << prompts.LastMessage();
    Servers& servers = TheServers();
    ASSERT_TRUE(servers.submission.WaitUntilSessionsEnded());
    const std::vector<fs::path> delivered = servers.submission.Delivered();
    ASSERT_EQ(delivered.size(), 1u) << servers.submission.SinkLog();
    const std::string reply = ReadFile(delivered[0]);
    EXPECT_NE(reply.find("Subject: Re: mail"), std::string::npos) << reply;
    EXPECT_NE(reply.find("u1@example.jp"), std::string::npos) << reply;

    // Renamed through the page: the folder moves with its mails and its list follows.
    const std::vector<fs::path> before = MailsIn(ReceiveFolder("home"));
    Settings([](settings::CSetupServerPage& page) {
        EXPECT_FALSE(page.isNewAccount());
        Type(page, "edit1029", "house");
        return true;
    });
    EXPECT_EQ(main->run().settings.accounts[0].identName, "house");
    EXPECT_FALSE(fs::exists(ReceiveFolder("home")));
    std::vector<std::string> names, movedNames;
    for (const fs::path& mail : before)
        names.push_back(mail.filename().string());
    for (const fs::path& mail : MailsIn(ReceiveFolder("house")))
        movedNames.push_back(mail.filename().string());
    EXPECT_EQ(movedNames, names);
    EXPECT_TRUE(WaitFor([&] { return RowsOf(ReceiveFolder("house")) == 2; }));
    // The tree is made again once the renamed account's list is rebuilt.
    EXPECT_TRUE(WaitFor([&] { return TreeTexts().contains(QStringLiteral("house")); }))
        << TreeTexts().join(',').toStdString();
    EXPECT_FALSE(TreeTexts().contains(QStringLiteral("home")));
    EXPECT_NE(ReadFile(data / "IniFile.txt").find("SrvIdent00=house"), std::string::npos);
    // The reply added its recipient to the address list; the card written before sends with the
    // account under its new name.
    const store::ListPane* addresses = main->FindList(store::kAddressListId);
    const int addressColumn = addresses->columns.ColumnOf(store::address::kMailAddress);
    const int serverColumn = addresses->columns.ColumnOf(store::address::kServer);
    int hanako = -1;
    for (int row = 0; row < addresses->rows.Count(); ++row)
        if (addresses->rows.Cell(row, addressColumn) == "hanako@example.jp")
            hanako = row;
    ASSERT_GE(hanako, 0);
    EXPECT_EQ(addresses->rows.Cell(hanako, serverColumn), "house");
}

TEST_F(SetupEndToEndTest, CancelAfterChangesLeavesEveryFileAsItWas) {
    AddAccounts({{"home", "u1"}});
    ASSERT_TRUE(Receive());
    ASSERT_EQ(MailsIn(ReceiveFolder("home")).size(), 2u);
    const std::map<std::string, std::string> before = FilesUnder(data);

    Settings([](settings::CSetupServerPage& page) {
        // Saved into the live table, renamed, deleted and added again: all before Cancel.
        TypeNewAccount(page, {"work", "u2"});
        EXPECT_TRUE(page.OnSaveAccount());
        auto* list = Find<QTreeWidget>(page, "list1003");
        list->setCurrentItem(list->topLevelItem(0));
        Type(page, "edit1029", "renamed");
        EXPECT_TRUE(page.OnSaveAccount());
        list->setCurrentItem(list->topLevelItem(1));
        page.OnDeleteAccount();
        return false;
    });
    EXPECT_EQ(main->run().settings.accounts[0].identName, "home");
    EXPECT_EQ(main->run().settings.accounts[0].popPassword, "pwu1");
    EXPECT_FALSE(main->run().settings.accounts[1].IsInUse());
    const std::map<std::string, std::string> after = FilesUnder(data);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        ASSERT_NE(found, after.end()) << name << " is gone";
        EXPECT_TRUE(found->second == bytes) << name << " changed";
    }
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(before.count(name)) << name << " is new";
}

TEST_F(SetupEndToEndTest, DeletingTheMiddleOfThreeAccountsKeepsTheOthersPasswordsAndMails) {
    AddAccounts({{"a", "u1"}, {"b", "u2"}, {"c", "u3"}});
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_TRUE(Receive());
    for (const char* ident : {"a", "b", "c"})
        ASSERT_EQ(MailsIn(ReceiveFolder(ident)).size(), 2u) << ident << ": " << main->statusLine();
    const std::string cMail = ReadFile(MailsIn(ReceiveFolder("c"))[0]);
    ASSERT_NE(cMail.find("for u3"), std::string::npos);

    Settings([](settings::CSetupServerPage& page) {
        auto* list = Find<QTreeWidget>(page, "list1003");
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_EQ(Find<QLineEdit>(page, "edit1029")->text(), QStringLiteral("b"));
        page.OnDeleteAccount();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        return true;
    });

    // The folder table follows at once: the moved-up account receives into its own folder.
    const store::ListPane* moved = main->run().lists.folders().FindReceiveFolderByAccount(1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->folderPath, ReceiveFolder("c").string());
    EXPECT_EQ(moved->rows.Count(), 2);
    EXPECT_EQ(main->run().lists.folders().FindReceiveFolderByAccount(2), nullptr);

    // What the next run reads back from the files.
    Start();
    const auto& accounts = main->run().settings.accounts;
    EXPECT_EQ(accounts[0].identName, "a");
    EXPECT_EQ(accounts[0].popPassword, "pwu1");
    EXPECT_EQ(accounts[0].smtpPassword, "pwu1");
    EXPECT_EQ(accounts[1].identName, "c");
    EXPECT_EQ(accounts[1].popAccount, "u3");
    EXPECT_EQ(accounts[1].popPassword, "pwu3");
    EXPECT_EQ(accounts[1].smtpPassword, "pwu3");
    EXPECT_FALSE(accounts[2].IsInUse());

    for (const char* ident : {"a", "c"}) {
        EXPECT_EQ(MailsIn(ReceiveFolder(ident)).size(), 2u) << ident;
        EXPECT_TRUE(WaitFor([&] { return RowsOf(ReceiveFolder(ident)) == 2; })) << ident;
    }
    EXPECT_EQ(main->run().lists.folders().FindReceiveFolderByAccount(1),
              main->run().lists.folders().FindFolderByPath(ReceiveFolder("c").string()))
        << "the moved-up account keeps its own folder";
    // Receiving again logs both in with their kept passwords and finds nothing new.
    const int logins1 = LoginsOf("u1"), logins3 = LoginsOf("u3");
    ASSERT_TRUE(Receive());
    EXPECT_TRUE(WaitFor([&] { return LoginsOf("u1") == logins1 + 1 && LoginsOf("u3") == logins3 + 1; }))
        << main->statusLine();
    EXPECT_EQ(MailsIn(ReceiveFolder("a")).size(), 2u) << main->statusLine();
    EXPECT_EQ(MailsIn(ReceiveFolder("c")).size(), 2u) << main->statusLine();
}
