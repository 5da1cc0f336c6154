// The explicit copies of a login or signature: the clipboard holds the text marked secret for
// clipboard managers, and after the wait it is emptied, unless the user copied something else.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "frame/widgets/SecretClipboard.h"
#include "support/QtApp.h"

namespace {

using frame::SecretClipboard;

TEST(SecretClipboardTest, ASecretCopyIsMarkedAndClearedWhenUnchanged) {
    testsupport::EnsureQtApp();
    QClipboard* clipboard = QGuiApplication::clipboard();
    SecretClipboard secret(50);
    secret.Copy(QStringLiteral("pass\\r"));
    ASSERT_NE(clipboard->mimeData(), nullptr);
    EXPECT_EQ(clipboard->text(), QStringLiteral("pass\\r"));
    EXPECT_EQ(clipboard->mimeData()->data(SecretClipboard::kHintFormat), QByteArray("secret"));
    EXPECT_TRUE(testsupport::WaitFor([&] { return clipboard->text().isEmpty(); }));

    // The user copies something else meanwhile: it stays.
    secret.Copy(QStringLiteral("署名"));
    clipboard->setText(QStringLiteral("the user's own"));
    ASSERT_TRUE(testsupport::WaitFor([&] { return !secret.pending(); }));
    EXPECT_EQ(clipboard->text(), QStringLiteral("the user's own"));
}

} // namespace
