// Web mail in the real program, on a private X display and through the accessibility bus: a
// hand-made history file of three pages of a loopback site gives three tabs in the tree and the
// tab strip; a page opened through the URL box becomes a tab, and deleting that selected last
// tab selects the one before; the stored login goes into the login page, whose form reaches the
// site with both fields; after a redirect to another address nothing is typed and a message says
// why; a self-signed HTTPS site is refused with a message. The walk itself is web_mail_walk.py
// beside this file; this test makes the sites, the data folder and the display, serves the pages
// while the walk runs, and judges what the sites were asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "common/AtomicFile.h"
#include "platform/Codepage.h"
#include "support/DataFolderBuilder.h"
#include "support/DesktopTools.h"
#include "support/Process.h"
#include "support/QtApp.h"
#include "support/TempDir.h"
#include "support/WebTestServer.h"
#include "support/XvfbDisplay.h"

namespace fs = std::filesystem;
using testsupport::WebResponse;
using testsupport::WebTestServer;

namespace {

constexpr int kWalkTimeoutMs = 15 * 60 * 1000;
const fs::path kDriver = fs::path(VELM_FIXTURES).parent_path() / "e2e" / "web_mail_walk.py";

std::string Text(const QUrl& url) {
    return url.toString().toStdString();
}

// Every request so far, one a line: method, port, path and body, for the walk to wait on.
std::string RequestLines(const testsupport::WebRequestLog& log) {
    std::string lines;
    for (const testsupport::WebRequest& request : log.requests)
        lines += (request.method + ' ' + QByteArray::number(request.port) + ' ' + request.path + ' ' +
                  request.body + '\n')
                     .toStdString();
    return lines;
}

int CountRequests(const testsupport::WebRequestLog& log, const QByteArray& method, quint16 port) {
    int count = 0;
    for (const testsupport::WebRequest& request : log.requests)
        count += request.method == method && request.port == port;
    return count;
}

} // namespace

TEST(WebMailWalkTest, TabsLoginsAndRefusedSitesThroughTheBus) {
    VELM_SKIP_WHEN_MISSING(testsupport::MissingAccessibilityBusPrograms({"/usr/bin/xdotool"}));
    testsupport::EnsureQtApp();
    auto log = std::make_shared<testsupport::WebRequestLog>();
    WebTestServer site(WebTestServer::Kind::Http, QHostAddress::LocalHost, log);
    WebTestServer foreign(WebTestServer::Kind::Http, QHostAddress(QStringLiteral("127.0.0.2")), log);
    WebTestServer selfSigned(WebTestServer::Kind::SelfSignedHttps, QHostAddress::LocalHost, log);
    ASSERT_TRUE(site.ok() && foreign.ok() && selfSigned.ok());
    // Each page's title differs from the name its tab starts with: the walk sees a page loaded by
    // its tab taking the title.
    site.SetPage("/home", WebResponse::Page(QStringLiteral("ホームページ")));
    site.SetPage("/new", WebResponse::Page(QStringLiteral("新しいページ")));
    site.SetPage("/away", WebResponse::Redirect(foreign.Url(QStringLiteral("/login"))));
    foreign.SetPage("/login", WebResponse::Page(QStringLiteral("よそのログイン"), QStringLiteral(R"(
        <form method="post" action="/login">
          <input id="id" name="id" autofocus><input id="pass" name="pass" type="password">
          <input type="submit" value="login"></form>)")));

    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    testsupport::DataFolderBuilder folder(data);
    folder.settings.webHomeUrl = Text(site.Url(QStringLiteral("/home")));
    folder.settings.webHomeName = "ホーム";
    folder.WriteSettings().WriteViewSettings();
    // The login page's entry holds its ID with a Tab to the password field and Return to send.
    ASSERT_TRUE(common::WriteFileAtomically(
        data / "whist.txt",
        platform::Utf8ToCp932(Text(site.Url()) + "\t\t\t1\t受信箱\t\r\n" +
                              Text(site.Url(QStringLiteral("/tab"))) + "\t\t\t1\tタブ入り\t\r\n" +
                              Text(site.Url(QStringLiteral("/login"))) +
                              "\tid\\tpart\\r\t\t1\tログイン画面\t\r\n")));

    testsupport::XvfbDisplay display;
    ASSERT_TRUE(display.ok()) << display.Log();
    const fs::path requests = dir / "requests.txt";
    const fs::path output = dir / "walk.txt";
    testsupport::Process walk(
        {"/usr/bin/dbus-run-session", "--", "/usr/bin/python3", kDriver.string(), "--program", VELM_PROGRAM,
         "--data", data.string(), "--logs", (dir / "logs").string(), "--requests", requests.string(),
         "--site", Text(site.Url(QStringLiteral("/"))), "--foreign",
         Text(foreign.Url(QStringLiteral("/login"))), "--self-signed",
         Text(selfSigned.Url(QStringLiteral("/")))},
        {.env = {{"DISPLAY", display.display()}, {"XDG_CONFIG_HOME", (dir / "config").string()}},
         .output = output});
    // The sites answer on this thread: the walk runs while the loop serves them and writes down
    // what they were asked.
    std::size_t written = 0;
    const bool ended = testsupport::WaitFor(
        [&] {
            if (log->requests.size() != written) {
                written = log->requests.size();
                common::WriteFileAtomically(requests, RequestLines(*log));
            }
            return !walk.Running();
        },
        kWalkTimeoutMs);
    std::cout << testsupport::ReadFile(output) << std::flush;
    ASSERT_TRUE(ended) << "the walk did not end";
    EXPECT_EQ(walk.WaitExit(0), 0) << "the walk failed; its output is above";

    // The login went to its own site only; the other address and the refused site got no form.
    int loginPosts = 0;
    for (const testsupport::WebRequest& request : log->requests)
        if (request.method == "POST" && request.port == site.port() && request.path == "/login") {
            ++loginPosts;
            EXPECT_EQ(request.body, "id=id&pass=part");
        }
    EXPECT_EQ(loginPosts, 1) << RequestLines(*log);
    EXPECT_EQ(CountRequests(*log, "POST", foreign.port()), 0) << RequestLines(*log);
    EXPECT_GE(foreign.Count("/login"), 1) << RequestLines(*log);
    EXPECT_EQ(selfSigned.log().Count("/", selfSigned.port()), 0) << RequestLines(*log);
}
