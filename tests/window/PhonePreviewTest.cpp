// The phone-screen preview: where it opens, what it remembers, the sender line, the body wrapped
// inside words, and the held page buttons' repeat.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>

#include "compose/widgets/CKeitai.h"
#include "support/QtApp.h"

using compose::CKeitai;

namespace {

compose::KeitaiMail PhoneMail(const std::string& from, const std::string& body = "本文") {
    return compose::MakeKeitaiMail(from, "件名", body);
}

std::string ManyLines() {
    std::string body;
    for (int i = 0; i < 200; ++i)
        body += "line " + std::to_string(i) + "\r\n";
    return body;
}

} // namespace

TEST(PhonePreview, OpensAtARememberedRectangleOnlyWhenItIsLargeEnough) {
    testsupport::EnsureQtApp();
    struct Row {
        const char* name;
        common::StoredRect saved;
        QSize size;
    };
    const Row rows[] = {
        {"first run", {0, 0, 0, 0}, QSize(227, 350)},
        {"100 wide is too small", {10, 10, 110, 400}, QSize(227, 350)},
        {"a usable rectangle", {100, 120, 400, 620}, QSize(300, 500)},
    };
    for (const Row& row : rows) {
        common::StoredRect saved = row.saved;
        CKeitai dialog(PhoneMail("taro@example.jp"), &saved);
        EXPECT_EQ(dialog.size(), row.size) << row.name;
    }

    // Moving it by program is not the user's move: the remembered rectangle stays and goes back.
    common::StoredRect saved{100, 120, 400, 620};
    CKeitai dialog(PhoneMail("taro@example.jp"), &saved);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kHangTimeoutMs));
    dialog.move(300, 300);
    dialog.resize(260, 420);
    QCoreApplication::processEvents();
    saved = {};
    dialog.reject();
    EXPECT_EQ(saved, (common::StoredRect{100, 120, 400, 620}));
}

TEST(PhonePreview, SenderLineShowsTheNameOrTheWholeFrom) {
    testsupport::EnsureQtApp();
    CKeitai named(PhoneMail("山田 太郎 <taro@example.jp>"), nullptr);
    EXPECT_EQ(named.senderField()->text(), QStringLiteral("山田 太郎"));
    CKeitai bare(PhoneMail("taro@example.jp"), nullptr);
    EXPECT_EQ(bare.senderField()->text(), QStringLiteral("taro@example.jp"));
    EXPECT_FALSE(bare.downButton()->accessibleName().isEmpty());
    EXPECT_FALSE(bare.upButton()->accessibleName().isEmpty());
}

TEST(PhonePreview, ALongWordWrapsAtTheLastCharacterThatFits) {
    testsupport::EnsureQtApp();
    // With word wrapping the first line would hold "ab " alone.
    CKeitai dialog(PhoneMail("taro@example.jp", "ab " + std::string(400, 'c')), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kHangTimeoutMs));
    const QTextBlock block = dialog.bodyView()->document()->firstBlock();
    ASSERT_TRUE(testsupport::WaitFor([&] { return block.layout() && block.layout()->lineCount() > 1; }));
    EXPECT_GT(block.layout()->lineAt(0).textLength(), 10);
}

TEST(PhonePreview, AHeldButtonRepeatsFasterDownTo50Ms) {
    testsupport::EnsureQtApp();
    CKeitai dialog(PhoneMail("taro@example.jp", ManyLines()), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, testsupport::kHangTimeoutMs));
    QScrollBar* bar = dialog.bodyView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 30);
    QTest::mousePress(dialog.downButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.repeatDirection(), 1);
    EXPECT_EQ(dialog.repeatPeriod(), 300);
    EXPECT_TRUE(dialog.IsRepeating());
    std::vector<int> periods;
    for (int tick = 0; tick < 15; ++tick) {
        dialog.OnRepeat();
        periods.push_back(dialog.repeatPeriod());
    }
    EXPECT_EQ(periods,
              (std::vector<int>{280, 260, 240, 220, 200, 180, 160, 140, 120, 100, 80, 60, 50, 50, 50}));
    EXPECT_EQ(bar->value(), 15);
    EXPECT_EQ(dialog.repeatDirection(), 1);
    // Releasing stops at once; the click itself scrolls one line more.
    QTest::mouseRelease(dialog.downButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsRepeating());
    EXPECT_EQ(dialog.repeatDirection(), 0);
    EXPECT_EQ(bar->value(), 16);
    // The up button goes the other way.
    QTest::mouseClick(dialog.upButton(), Qt::LeftButton);
    EXPECT_EQ(bar->value(), 15);
    dialog.OnRepeat(); // nothing held: nothing moves
    EXPECT_EQ(bar->value(), 15);
    // The wheel: a turn toward the user (a negative delta) is one line up, away one line down.
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(dialog.bodyView()->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), 14);
    wheel(120);
    wheel(120);
    EXPECT_EQ(bar->value(), 16);
}
