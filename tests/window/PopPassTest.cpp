// The password prompt driven by keys and clicks: what was typed and the save choice come back after
// OK; the abort button, Esc and the close box all answer "aborted"; the corner flag moves it to (0, 0).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/QtApp.h"
#include "transport/widgets/CPopPass.h"

using transport::CPopPass;

TEST(PopPass, OkAnswersTheTypedPasswordAndTheSaveChoice) {
    testsupport::EnsureQtApp();
    for (bool save : {false, true}) {
        CPopPass prompt;
        prompt.SetServerName(QStringLiteral("pop.example.jp"));
        prompt.open();
        // Widgets are looked up by object name, so these names must match the ones the prompt
        // gives its children, or the lookups come back null.
        auto* field = prompt.findChild<QLineEdit*>("password");
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(prompt.findChild<QLabel*>("serverName")->text(), QStringLiteral("pop.example.jp"));
        auto* box = prompt.findChild<QCheckBox*>("savePassword");
        EXPECT_FALSE(box->isChecked()) << "not saved unless asked";
        QTest::keyClicks(field, QStringLiteral("s3cret pass"));
        // insert() places text at the cursor, which sits after the keyed text, so the password
        // read back is the keyed text followed by the inserted one.
        field->insert(QStringLiteral("パス")); // typed through an input method
        if (save)
            QTest::mouseClick(box, Qt::LeftButton);
        // The test clicks OK rather than calling accept(), so the button's own wiring is what must
        // produce Accepted and keep the typed values.
        QTest::mouseClick(prompt.findChild<QPushButton*>("okButton"), Qt::LeftButton);
        EXPECT_EQ(prompt.result(), QDialog::Accepted);
        EXPECT_EQ(prompt.password(), QStringLiteral("s3cret passパス"));
        EXPECT_EQ(prompt.saveChoice(), save);
        EXPECT_FALSE(prompt.aborted());
    }
}

// Each way out is tried on a fresh prompt.
TEST(PopPass, AbortButtonEscAndCloseBoxAllAbort) {
    testsupport::EnsureQtApp();
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas captures anything, so
        // each converts to one.
        void (*leave)(CPopPass&);
    } cases[] = {
        {"abort button",
         [](CPopPass& p) { QTest::mouseClick(p.findChild<QPushButton*>("abortButton"), Qt::LeftButton); }},
        {"Esc", [](CPopPass& p) { QTest::keyClick(p.findChild<QLineEdit*>("password"), Qt::Key_Escape); }},
        {"close box", [](CPopPass& p) { p.close(); }},
    };
    for (const Case& c : cases) {
        CPopPass prompt;
        prompt.open();
        QTest::keyClicks(prompt.findChild<QLineEdit*>("password"), QStringLiteral("typed"));
        // A password is typed and the save box ticked before leaving, so the empty password and
        // false choice afterwards show that aborting discards them, not that they were never set.
        QTest::mouseClick(prompt.findChild<QCheckBox*>("savePassword"), Qt::LeftButton);
        c.leave(prompt);
        EXPECT_FALSE(prompt.isVisible()) << c.name;
        EXPECT_TRUE(prompt.aborted()) << c.name;
        EXPECT_EQ(prompt.result(), QDialog::Rejected) << c.name;
        EXPECT_TRUE(prompt.password().isEmpty()) << c.name;
        EXPECT_FALSE(prompt.saveChoice()) << c.name;
    }
}

// One prompt is reused across two showings, so the abort state left by the first must not leak
// into the second.
TEST(PopPass, ShowingAgainClearsTheAbortAndTheCornerFlagMovesItToTheCorner) {
    testsupport::EnsureQtApp();
    CPopPass prompt;
    prompt.open();
    // reject() is the programmatic route to the same aborted state as the abort button.
    prompt.reject();
    ASSERT_TRUE(prompt.aborted());
    prompt.SetCornerFlag(true);
    // The prompt is moved away from the corner first, so reaching (0, 0) can only come from the
    // corner flag on the next showing.
    prompt.move(200, 150);
    prompt.open();
    EXPECT_FALSE(prompt.aborted());
    const QSize size = prompt.size();
    // The position is polled because the move may land after open() returns; the size taken just
    // before must not change with it.
    EXPECT_TRUE(testsupport::WaitFor([&] { return prompt.QWidget::pos() == QPoint(0, 0); }));
    EXPECT_EQ(prompt.size(), size);
    // Either condition passes, since hasFocus() needs an active window while focusWidget() names
    // the child that will take focus once the window is activated.
    EXPECT_TRUE(prompt.findChild<QLineEdit*>("password")->hasFocus() ||
                prompt.focusWidget() == prompt.findChild<QLineEdit*>("password"));
}
