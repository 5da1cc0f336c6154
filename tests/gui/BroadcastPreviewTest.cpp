// The broadcast preview of an HTML body in the safe mail view: it opens on the page, which shows
// the recipient's name, runs no script and loads nothing from the network; the text tab has the
// tags taken out; the page is written beside the body file.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QWebEnginePage>

#include <filesystem>
#include <string>

#include "addressbook/widgets/CPreview.h"
#include "common/AtomicFile.h"
#include "reading/widgets/MailView.h"
#include "support/CountingHttpServer.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/Waits.h"

namespace fs = std::filesystem;

namespace {

std::string PageText(QWebEnginePage& page) {
    bool done = false;
    QString text;
    page.toPlainText([&](const QString& result) {
        text = result;
        done = true;
    });
    testsupport::WaitFor([&] { return done; });
    return text.toStdString();
}

TEST(BroadcastPreviewTest, AnHtmlBodyShowsTheNameRunsNothingAndLoadsNothing) {
    testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
    testsupport::CountingServer server;
    testsupport::TempDir dir;
    const fs::path body = dir.path() / "Text" / "お知らせ.txt";
    fs::create_directories(body.parent_path());

    common::SendItemRecord record;
    record.to = "山田様 <yamada@example.jp>";
    record.subject = "山田様へのお知らせ";
    record.priority = "X-Priority: 2";
    record.body = "<html><head><script>document.title='ran'</script></head><body>"
                  "<p>山田様 こんにちは</p><img src=\"http://127.0.0.1:" +
                  std::to_string(server.port()) + "/remote.png\"></body></html>";
    addressbook::CPreview preview(record, true, body);
    preview.show();

    ASSERT_NE(preview.htmlView(), nullptr);
    EXPECT_EQ(preview.tabs()->currentIndex(), 1) << "an HTML body opens on its page";
    EXPECT_EQ(preview.tabs()->tabText(1), QStringLiteral("HTMLｲﾒｰｼﾞ"));
    EXPECT_TRUE(fs::exists(dir.path() / "Text" / "お知らせ" / "Tempp.htm"));
    QWebEnginePage& page = *preview.htmlView()->page();
    ASSERT_TRUE(
        testsupport::WaitFor([&] { return PageText(page).find("山田様 こんにちは") != std::string::npos; }));
    EXPECT_NE(page.title(), QStringLiteral("ran"));
    EXPECT_EQ(server.PageConnections(), 0);

    const QString text = preview.textView()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("山田様 こんにちは")));
    EXPECT_FALSE(text.contains(QStringLiteral("<p>")));
    EXPECT_EQ(preview.field("宛先")->text(), QStringLiteral("山田様 <yamada@example.jp>"));
}

} // namespace
