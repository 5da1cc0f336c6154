// The full-screen page window: it fills the screen less 20 pixels, keeps its browser inset after a
// resize, takes the caption it is given and shows the page address in the safe mail view; it
// always has a title, Escape closes it also from inside the page, and the engine's menu never shows.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWebEnginePage>

#include <unistd.h>

#include "reading/widgets/CFullSrcreen.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

TEST(FullScreen, FillsTheScreenShowsThePageAndKeepsTheBrowserInset) {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "page.htm", "<html><body><p>本文</p></body></html>");
    const QUrl address = QUrl::fromLocalFile(QString::fromStdString((dir / "page.htm").string()));

    reading::CFullSrcreen window;
    window.SetAddress(address);
    window.SetCaption(QStringLiteral("件名: 会議の件"));
    bool loaded = false, ok = false;
    QObject::connect(window.view()->page(), &QWebEnginePage::loadFinished, [&](bool success) {
        loaded = true;
        ok = success;
    });
    window.show();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(window.size(), screen.size() - QSize(20, 20));
    EXPECT_EQ(window.QWidget::pos(), screen.topLeft());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("件名: 会議の件"));
    EXPECT_EQ(window.view()->geometry(), QRect(10, 10, window.width() - 25, window.height() - 40));

    window.resize(400, 300);
    EXPECT_EQ(window.view()->geometry(), QRect(10, 10, 375, 260));

    ASSERT_TRUE(testsupport::WaitFor([&] { return loaded; }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(window.view()->url(), address);
}

TEST(FullScreen, KeepsATitleClosesOnEscapeFromThePageAndShowsNoEngineMenu) {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "page.htm", "<html><body><p>本文</p></body></html>");

    reading::CFullSrcreen window;
    window.SetAddress(QUrl::fromLocalFile(QString::fromStdString((dir / "page.htm").string())));
    window.SetCaption(QString()); // a mail without an information line
    EXPECT_EQ(window.windowTitle(), QStringLiteral("全画面表示"));
    EXPECT_EQ(window.view()->contextMenuPolicy(), Qt::NoContextMenu);
    bool loaded = false;
    QObject::connect(window.view()->page(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
    window.show();
    ASSERT_TRUE(testsupport::WaitFor([&] { return loaded; }));

    // The page holds the focus, as after a click into it.
    window.view()->setFocus();
    QWidget* page = window.view()->focusProxy() ? window.view()->focusProxy() : window.view();
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::WaitFor([&] { return !window.isVisible(); }));
    EXPECT_EQ(window.result(), QDialog::Rejected);
}
