// The mail-server settings page offscreen: an account added through its controls lands in the
// account table and in "IniFile.txt" as the settings writer writes that record, the enabling of
// the authentication controls, the refusals it shows, and deleting an account from the middle.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

#include "common/AppSettings.h"
#include "common/SecretBox.h"
#include "common/SettingsFile.h"
#include "settings/widgets/CSetupServerPage.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using settings::CSetupServerPage;

namespace {

// Each test writes accounts into m_settings by hand, then builds a page over m_settings and its
// account table and works through the page's controls.
class SetupServerPage : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureQtApp(); }

    // The hooks replace the page's message and question boxes: each message is collected in
    // m_messages, and each question is recorded in m_questions and answered with m_answer. Load
    // runs after the hooks are set, so anything Load reports is caught too.
    std::unique_ptr<CSetupServerPage> MakePage() {
        auto page = std::make_unique<CSetupServerPage>(m_settings, m_settings.accounts);
        page->SetMailRoot(m_dir.path() / "Mail");
        page->SetMessageHook([this](const QString& text) { m_messages << text; });
        page->SetQuestionHook([this](const QString& question) {
            m_questions << question;
            return m_answer;
        });
        page->Load();
        page->show();
        return page;
    }

    // A missing control is reported as a failure that names it, and nullptr is returned.
    template <class T> T* Find(QWidget& page, const char* name) {
        T* control = page.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    // ASCII text is typed key by key, so the page sees key input; text with any character at or
    // above 0x80, such as the sender name in the first test, is inserted in one piece.
    void Type(QWidget& page, const char* name, const QString& text) {
        QLineEdit* edit = Find<QLineEdit>(page, name);
        edit->clear();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(edit, text);
        else
            edit->insert(text); // the test library types ASCII keys only
    }

    // Writes an account straight into the first slot CountAccounts finds free, bypassing the page;
    // call it before MakePage so Load shows it. After two calls, a third lands in accounts[2].
    // serverDeleteDays 4 lets the deletion test see that the value moves with its account.
    void AddAccount(const std::string& ident, const std::string& popPassword,
                    const std::string& smtpPassword) {
        common::CMailAccount& account = m_settings.accounts[static_cast<size_t>(CountAccounts())];
        account.identName = ident;
        account.popServer = "pop." + ident + ".example";
        account.popPassword = popPassword;
        account.smtpPassword = smtpPassword;
        account.options = common::kAccountReceives;
        account.serverDeleteDays = 4;
    }

    // Stops at the first unused slot or at kAccountCount, so accounts after a gap are not counted.
    int CountAccounts() const {
        int count = 0;
        while (count < common::kAccountCount && m_settings.accounts[static_cast<size_t>(count)].IsInUse())
            ++count;
        return count;
    }

    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDir m_dir;
    common::AppSettings m_settings;
    QStringList m_messages;
    QStringList m_questions;
    bool m_answer = true;
};

TEST_F(SetupServerPage, AnAccountAddedThroughTheControlsIsSavedAsTheWriterWritesItsRecord) {
    auto page = MakePage();
    // The page starts in its new-account state.
    EXPECT_TRUE(page->isNewAccount()); // an empty table starts a new account
    Type(*page, "edit1029", QStringLiteral("home"));
    Type(*page, "edit1028", QString::fromUtf8("山田 花子"));
    Type(*page, "edit1025", QStringLiteral("hanako@example.org"));
    Find<QTabWidget>(*page, "tab1002")->setCurrentIndex(1);
    Type(*page, "edit1064", QStringLiteral("pop.example.org"));
    Type(*page, "edit1062", QStringLiteral("hanako"));
    Type(*page, "edit1063", QStringLiteral("pop-secret"));
    Type(*page, "edit1215", QStringLiteral("995"));
    Find<QTabWidget>(*page, "tab1002")->setCurrentIndex(2);
    Type(*page, "edit1065", QStringLiteral("smtp.example.org"));
    Type(*page, "edit1216", QStringLiteral("465"));
    // Checks check1250 and picks radio1254 before the account fields are typed.
    Find<QCheckBox>(*page, "check1250")->click();
    Find<QRadioButton>(*page, "radio1254")->click();
    Type(*page, "edit1067", QStringLiteral("hanako-send"));
    Type(*page, "edit1066", QStringLiteral("smtp-secret"));
    EXPECT_EQ(Find<QLineEdit>(*page, "edit1063")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QLineEdit>(*page, "edit1066")->echoMode(), QLineEdit::Password);

    // A clean save shows no message; if one is shown, it is printed with the failure.
    Find<QPushButton>(*page, "button1390")->click();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(page->isNewAccount());
    EXPECT_TRUE(page->Store()); // the page's OK stores the shown account again, unchanged
    ASSERT_EQ(Find<QTreeWidget>(*page, "list1003")->topLevelItemCount(), 1);

    // The page shows some values the test never types: serverDeleteDays 1, signatureNumber 0, and
    // the MarkOwnAddress and ReplyHeaderInfo flags. The hand-built record must carry them too.
    common::AppSettings expected;
    common::CMailAccount& record = expected.accounts[0];
    record.identName = "home";
    record.senderName = "山田 花子";
    record.senderAddress = "hanako@example.org";
    record.popServer = "pop.example.org";
    record.popAccount = "hanako";
    record.popPassword = "pop-secret";
    record.popPort = 995;
    record.serverDeleteDays = 1;
    record.smtpServer = "smtp.example.org";
    record.smtpPort = 465;
    // 0x1 is what the page stores after check1250 and radio1254 were clicked.
    record.authKind = 0x1;
    record.authPort = 110; // shown for a fresh record, kept by the new account
    record.authAccount = "hanako-send";
    record.smtpPassword = "smtp-secret";
    record.options = common::kAccountReceives | common::kAccountAuthBeforeSend |
                     common::kAccountMarkOwnAddress | common::kAccountReplyHeaderInfo;
    record.signatureNumber = 0;
    // These fields are checked on the live settings first, so a mismatch here points at the page
    // rather than at the writer.
    EXPECT_EQ(m_settings.accounts[0].popPort, 995);
    EXPECT_EQ(m_settings.accounts[0].authKind, 0x1u);
    EXPECT_EQ(m_settings.accounts[0].options, record.options);

    // Both settings are saved into separate folders with the same SecretBox and arguments, so the
    // two IniFile.txt files can be compared byte for byte. Any field the page stored differently
    // from the hand-built record changes the bytes.
    common::SecretBox box(m_dir.path());
    const auto written = m_dir.path() / "written";
    const auto byHand = m_dir.path() / "byhand";
    std::filesystem::create_directories(written);
    std::filesystem::create_directories(byHand);
    ASSERT_EQ(common::SaveSettings(written, m_settings, box, true, "host"),
              common::SettingsSaveResult::Saved);
    ASSERT_EQ(common::SaveSettings(byHand, expected, box, true, "host"), common::SettingsSaveResult::Saved);
    const std::string bytes = ReadFile(written / "IniFile.txt");
    // An empty file on both sides would compare equal, so an empty result is ruled out first.
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, ReadFile(byHand / "IniFile.txt"));
    EXPECT_EQ(bytes.find("pop-secret"), std::string::npos); // sealed, as every stored secret
}

TEST_F(SetupServerPage, AuthenticationControlsFollowTheBoxAndTheRadios) {
    AddAccount("home", "p", "s");
    auto page = MakePage();
    auto* needsAuth = Find<QCheckBox>(*page, "check1250");
    auto* popBefore = Find<QRadioButton>(*page, "radio1253");
    auto* smtpLogin = Find<QRadioButton>(*page, "radio1254");
    auto* useReceive = Find<QCheckBox>(*page, "check1249");
    QWidget* server = Find<QLineEdit>(*page, "edit1069");
    QWidget* port = Find<QLineEdit>(*page, "edit1217");
    QWidget* account = Find<QLineEdit>(*page, "edit1067");
    QWidget* password = Find<QLineEdit>(*page, "edit1066");

    // Read from the table: both radios follow the auth box alone. check1249 is enabled only with
    // auth and radio1253. edit1069 and edit1217 are enabled only in that state with check1249
    // unchecked. edit1067 and edit1066 are enabled with auth and login, or with auth, radio1253
    // and check1249 unchecked.
    struct Case {
        const char* label;
        bool auth;
        bool login;
        bool useReceiveServer;
        bool receiveBox, serverFields, accountFields;
    };
    const Case cases[] = {
        {"off, login chosen", false, true, false, false, false, false},
        {"off, pop before smtp", false, false, false, false, false, false},
        {"smtp login", true, true, true, false, false, true},
        {"pop before smtp, own server", true, false, false, true, true, true},
        {"pop before smtp, receive server", true, false, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The box is clicked only when its state differs, so each case starts from its own auth
        // state whatever the case before it left.
        if (needsAuth->isChecked() != c.auth)
            needsAuth->click();
        (c.login ? smtpLogin : popBefore)->setChecked(true);
        useReceive->setChecked(c.useReceiveServer); // the rules follow the states, clicked or not
        EXPECT_EQ(popBefore->isEnabled(), c.auth);
        EXPECT_EQ(smtpLogin->isEnabled(), c.auth);
        EXPECT_EQ(useReceive->isEnabled(), c.receiveBox);
        EXPECT_EQ(server->isEnabled(), c.serverFields);
        EXPECT_EQ(port->isEnabled(), c.serverFields);
        EXPECT_EQ(account->isEnabled(), c.accountFields);
        EXPECT_EQ(password->isEnabled(), c.accountFields);
    }

    // Deleting on receipt leaves nothing to keep on the server; no signature, no choice of one.
    Find<QRadioButton>(*page, "radio1271")->click();
    EXPECT_FALSE(Find<QCheckBox>(*page, "check1073")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(*page, "check1279")->isEnabled());
    EXPECT_FALSE(Find<QSpinBox>(*page, "edit1023")->isEnabled());
    // With radio1072 chosen, check1279 comes back, and edit1023 follows whether check1073 is
    // checked.
    Find<QRadioButton>(*page, "radio1072")->click();
    EXPECT_TRUE(Find<QCheckBox>(*page, "check1279")->isEnabled());
    EXPECT_EQ(Find<QSpinBox>(*page, "edit1023")->isEnabled(),
              Find<QCheckBox>(*page, "check1073")->isChecked());
    Find<QRadioButton>(*page, "radio1157")->click();
    EXPECT_FALSE(Find<QComboBox>(*page, "combo1001")->isEnabled());
}

// Deletes the middle of three accounts. The last one must move down with both of its passwords,
// and the freed last slot must be left empty.
TEST_F(SetupServerPage, DeletingTheMiddleAccountKeepsTheOthersPasswords) {
    AddAccount("a", "a-pop", "a-smtp");
    AddAccount("b", "b-pop", "b-smtp");
    AddAccount("c", "c-pop", "c-smtp");
    auto page = MakePage();
    auto* list = Find<QTreeWidget>(*page, "list1003");
    // Selecting row 1 loads account b into the fields, which the assertion confirms before
    // anything is deleted.
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_EQ(Find<QLineEdit>(*page, "edit1029")->text(), QStringLiteral("b"));

    // The first delete is declined through m_answer, yet its question is still recorded, which is
    // why two questions are counted after the second attempt.
    m_answer = false;
    page->OnDeleteAccount();
    EXPECT_EQ(CountAccounts(), 3); // the question was declined
    m_answer = true;
    page->OnDeleteAccount();
    ASSERT_EQ(m_questions.size(), 2);
    EXPECT_EQ(m_questions[1], QString::fromUtf8("サーバーの設定を削除しますか?"));
    EXPECT_EQ(list->topLevelItemCount(), 2);
    // Store runs before the slots are checked, so the checks below see what the page kept.
    EXPECT_TRUE(page->Store());

    const auto& accounts = m_settings.accounts;
    EXPECT_EQ(accounts[0].identName, "a");
    EXPECT_EQ(accounts[0].popPassword, "a-pop");
    EXPECT_EQ(accounts[0].smtpPassword, "a-smtp");
    EXPECT_EQ(accounts[1].identName, "c");
    EXPECT_EQ(accounts[1].popPassword, "c-pop");
    EXPECT_EQ(accounts[1].smtpPassword, "c-smtp");
    // The 4 set by AddAccount moved with c from slot 2 to slot 1.
    EXPECT_EQ(accounts[1].serverDeleteDays, 4);
    EXPECT_FALSE(accounts[2].IsInUse());
    EXPECT_TRUE(accounts[2].popPassword.empty());
    EXPECT_TRUE(accounts[2].smtpPassword.empty());
}

TEST_F(SetupServerPage, RefusalsAreShownAndChangeNothing) {
    AddAccount("Work", "p", "s");
    auto page = MakePage();

    // button20002 starts a new entry. Its identifier differs from the existing Work only in case
    // and is still refused as a duplicate.
    Find<QPushButton>(*page, "button20002")->click();
    Type(*page, "edit1029", QStringLiteral("work"));
    EXPECT_FALSE(page->Store());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages.last(), QString::fromUtf8("このサーバー(work)は既に登録されています"));
    EXPECT_EQ(CountAccounts(), 1);
    EXPECT_EQ(m_settings.accounts[1].options, 0u); // the free slot got no flags

    // This identifier is refused as well, adding a second message and no account.
    Type(*page, "edit1029", QStringLiteral(".."));
    EXPECT_FALSE(page->Store());
    EXPECT_EQ(m_messages.size(), 2);
    EXPECT_EQ(CountAccounts(), 1);

    // An empty identifier passes Store, but OnSaveAccount refuses it and shows a message.
    Find<QLineEdit>(*page, "edit1029")->clear();
    EXPECT_TRUE(page->Store()); // the page's OK passes over an empty identifier
    EXPECT_FALSE(page->OnSaveAccount());
    EXPECT_EQ(m_messages.last(), QString::fromUtf8("識別名が設定されていません"));

    // Fills slots 1 through kAccountCount-1, so the table is full and OnNewAccount shows the limit
    // message.
    for (int i = 1; i < common::kAccountCount; ++i)
        AddAccount("a" + std::to_string(i), "p", "s");
    page->OnNewAccount();
    EXPECT_EQ(m_messages.last(),
              QString::fromUtf8("登録できる最大数(50個）に達しています。\nこれ以上の登録はできません。"));
}

TEST_F(SetupServerPage, TheReceiveBoxAndTheRememberedRowReachTheSettings) {
    AddAccount("a", "p", "s");
    AddAccount("b", "p", "s");
    AddAccount("c", "p", "s");
    // The remembered row 2 makes the page show the third account on load, as the next check
    // confirms.
    m_settings.lastCondition[6] = 2;
    auto page = MakePage();
    auto* list = Find<QTreeWidget>(*page, "list1003");
    EXPECT_EQ(Find<QLineEdit>(*page, "edit1029")->text(), QStringLiteral("c"));
    // Unchecking a row's box clears kAccountReceives on that account at once, without Store.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(m_settings.accounts[0].options & common::kAccountReceives);
    list->setCurrentItem(list->topLevelItem(1));
    // Destroying the page writes the current row, 1, back into lastCondition[6].
    page.reset();
    EXPECT_EQ(m_settings.lastCondition[6], 1);
}

} // namespace
