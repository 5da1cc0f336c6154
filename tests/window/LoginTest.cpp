// The start-up password dialog driven by keys and clicks: the right password (and, with none
// stored, an empty field) ends it with OK; a wrong one, or one that differs only in letter case,
// shows the message, keeps it open and holds OK and Enter back for a growing while; Esc and the
// close box refuse.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/SecretBox.h"
#include "frame/widgets/ThemedButton.h"
#include "mainwnd/widgets/CLogin.h"
#include "support/QtApp.h"

using mainwnd::CLogin;

namespace {

// Exact text the result label must show after every wrong try.
const QString kWrongMessage = QStringLiteral("このパスワードは違います");

// The three dialog children the tests drive, found by object name.
struct Controls {
    QLineEdit* password;
    QPushButton* ok;
    QLabel* result;
};

// Looks the children up anew on every call, so it can be used on each fresh dialog in a loop.
Controls ControlsOf(CLogin& login) {
    return {login.findChild<QLineEdit*>("password"), login.findChild<QPushButton*>("okButton"),
            login.findChild<QLabel*>("result")};
}

// Types `text` key by key; what a keyboard has no key for comes as an input method gives it.
void Type(QLineEdit* field, const QString& text) {
    // Characters below 0x80 are sent as key clicks. Any other character is inserted straight into
    // the field. For "Secret パス", the seven characters "Secret " are clicks and the two katakana
    // are inserted.
    for (QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(field, ch.toLatin1());
        else
            field->insert(ch);
    }
}

// Types `text` into the freshly selected field and presses OK.
void TypeAndClickOk(CLogin& login, const QString& text) {
    Controls c = ControlsOf(login);
    Type(c.password, text);
    QTest::mouseClick(c.ok, Qt::LeftButton);
}

} // namespace

TEST(Login, ShowsItsCaptionsAndAnEmptyResultAndHidesWhatIsTyped) {
    testsupport::EnsureQtApp();
    // The dialog is given the hashed form of the password, never the plain text.
    CLogin login(common::HashStartupPassword("pw"));
    login.open();
    Controls c = ControlsOf(login);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("起動時の認証"));
    EXPECT_EQ(c.ok->text(), QStringLiteral("認証(&R)"));
    EXPECT_NE(qobject_cast<frame::ThemedButton*>(c.ok), nullptr);
    EXPECT_EQ(login.findChild<QLabel*>("prompt")->text(),
              QStringLiteral("このソフトを起動するための\nパスワードを入力してください"));
    EXPECT_TRUE(c.result->text().isEmpty());
    EXPECT_EQ(c.password->echoMode(), QLineEdit::Password);
    // Focus reaches the password field only after open, so it is waited for.
    EXPECT_TRUE(testsupport::WaitFor([&] { return login.focusWidget() == c.password; }));
    // Each listed control must carry a non-empty accessible name. A failure names the control by
    // its object name.
    for (QWidget* control :
         {static_cast<QWidget*>(c.password), static_cast<QWidget*>(c.ok), static_cast<QWidget*>(c.result),
          login.findChild<QWidget*>("prompt"), login.findChild<QWidget*>("loginIcon")})
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
}

TEST(Login, OnlyTheExactPasswordPasses) {
    testsupport::EnsureQtApp();
    // One stored hash serves the first four cases, and the last two store an empty value.
    const std::string stored = common::HashStartupPassword("Secret パス");
    struct Case {
        const char* name;
        std::string stored;
        QString typed;
        bool passes;
    } cases[] = {
        {"right", stored, QStringLiteral("Secret パス"), true},
        {"letter case", stored, QStringLiteral("secret パス"), false},
        {"one short", stored, QStringLiteral("Secret パ"), false},
        {"empty typed", stored, QString(), false},
        {"none stored, empty typed", "", QString(), true},
        {"none stored, something typed", "", QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        // A fresh dialog for every case, so wrongTries starts from 0 each time.
        CLogin login(c.stored);
        login.open();
        TypeAndClickOk(login, c.typed);
        // A pass closes the dialog as Accepted with an empty result and no wrong try. A failure
        // stays open with the message and exactly one wrong try.
        EXPECT_EQ(login.isVisible(), !c.passes) << c.name;
        EXPECT_EQ(login.result() == QDialog::Accepted, c.passes) << c.name;
        EXPECT_EQ(ControlsOf(login).result->text(), c.passes ? QString() : kWrongMessage) << c.name;
        EXPECT_EQ(login.wrongTries(), c.passes ? 0 : 1) << c.name;
    }
}

TEST(Login, AWrongTryHoldsOkAndEnterBackUntilTheDelayIsOver) {
    testsupport::EnsureQtApp();
    CLogin login(common::HashStartupPassword("right"));
    login.open();
    Controls c = ControlsOf(login);
    TypeAndClickOk(login, QStringLiteral("wrong"));
    ASSERT_EQ(c.result->text(), kWrongMessage);
    EXPECT_FALSE(c.ok->isEnabled());
    EXPECT_EQ(c.password->selectedText(), c.password->text()) << "the wrong text is selected for retyping";
    EXPECT_TRUE(c.password->hasFocus() || login.focusWidget() == c.password);

    // Held back: even the right password with Enter does not pass yet.
    QTest::keyClicks(c.password, QStringLiteral("right"));
    QTest::keyClick(c.password, Qt::Key_Return);
    EXPECT_TRUE(login.isVisible());
    // Even a direct accept() call is held back while OK is disabled.
    login.accept();
    EXPECT_TRUE(login.isVisible());
    // Neither the Enter press nor accept() counted as a wrong try.
    EXPECT_EQ(login.wrongTries(), 1) << "a press while held back is no try";

    // Polls until the hold ends, with kHangTimeoutMs bounding the wait.
    QTRY_VERIFY_WITH_TIMEOUT(c.ok->isEnabled(), testsupport::kHangTimeoutMs);
    // Once released, Enter passes with the password typed during the hold.
    QTest::keyClick(c.password, Qt::Key_Return);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(c.password->text().isEmpty()) << "the typed password is not kept";
}

TEST(Login, TheDelayGrowsWithEachWrongTryUpToAFewSeconds) {
    // The hold doubles from 500 ms per wrong try and stops at 4000 ms from the fourth try on: 1
    // gives 500, 2 gives 1000, 3 gives 2000, 4 and 50 give 4000.
    EXPECT_EQ(CLogin::RetryDelayMs(1), 500);
    EXPECT_EQ(CLogin::RetryDelayMs(2), 1000);
    EXPECT_EQ(CLogin::RetryDelayMs(3), 2000);
    EXPECT_EQ(CLogin::RetryDelayMs(4), 4000);
    EXPECT_EQ(CLogin::RetryDelayMs(50), 4000);

    // There is no limit on tries: after two wrong ones the right one still passes.
    testsupport::EnsureQtApp();
    CLogin login(common::HashStartupPassword("right"));
    login.open();
    Controls c = ControlsOf(login);
    // OK is awaited before each try. The first wait returns at once, and the second covers the 500
    // ms hold.
    for (int i = 0; i < 2; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(c.ok->isEnabled(), testsupport::kHangTimeoutMs);
        TypeAndClickOk(login, QStringLiteral("wrong"));
    }
    EXPECT_EQ(login.wrongTries(), 2);
    // This wait covers the 1000 ms hold after the second wrong try.
    QTRY_VERIFY_WITH_TIMEOUT(c.ok->isEnabled(), testsupport::kHangTimeoutMs);
    TypeAndClickOk(login, QStringLiteral("right"));
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

TEST(Login, EscAndTheCloseBoxRefuse) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        // One way of leaving the dialog without confirming.
        void (*leave)(CLogin&);
    } cases[] = {
        {"Esc", [](CLogin& l) { QTest::keyClick(l.findChild<QLineEdit*>("password"), Qt::Key_Escape); }},
        {"close box", [](CLogin& l) { l.close(); }},
        {"close box while OK is held back",
         [](CLogin& l) {
             // Leaves during the hold that the wrong try just started.
             TypeAndClickOk(l, QStringLiteral("wrong"));
             l.close();
         }},
    };
    for (const Case& c : cases) {
        CLogin login(common::HashStartupPassword("right"));
        login.open();
        // The right password is typed but never confirmed, so every way out must refuse despite
        // it.
        QTest::keyClicks(ControlsOf(login).password, QStringLiteral("right"));
        c.leave(login);
        EXPECT_FALSE(login.isVisible()) << c.name;
        EXPECT_EQ(login.result(), QDialog::Rejected) << c.name;
        // Whichever way it is left, the dialog ends hidden and Rejected, with the typed text gone.
        EXPECT_TRUE(ControlsOf(login).password->text().isEmpty()) << c.name;
    }
}
