// The mail page in the safe view, read back from the browser's own DOM: a cid image and the
// header table show; a hostile mail runs no script and loads nothing remote, whether it passed
// the page builder or not; links go to the opener instead of navigating.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>
#include <string>
#include <unistd.h>

#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "reading/widgets/MailView.h"
#include "support/CountingHttpServer.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

namespace {

using testsupport::CountingServer;
using testsupport::PngBytes;

// Every load and wait in this file uses this bound.
constexpr int kLoadTimeoutMs = testsupport::kHangTimeoutMs;

// Returns the shared application with WebEngine support; each test's SetUp calls it before
// building a view.
QApplication& App() {
    return testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
}

// Loads a page file into a view and waits until the load ended; true when it succeeded.
bool Load(QWebEngineView& view, const std::filesystem::path& page) {
    bool finished = false;
    bool ok = false;
    // Connected before loading so an early loadFinished is not missed; disconnected afterwards so
    // later loads cannot write into this returned frame.
    auto connection = QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool success) {
        finished = true;
        ok = success;
    });
    view.load(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    // On timeout `ok` stays false.
    testsupport::WaitFor([&] { return finished; }, kLoadTimeoutMs);
    QObject::disconnect(connection);
    return ok;
}

// Runs a script in the application's own world (page script is off; this world still runs) and
// waits for its result.
QVariant Evaluate(QWebEnginePage* page, const QString& script) {
    QVariant result;
    bool done = false;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    // On timeout the result stays an invalid QVariant, which reads as an empty string or as 0.
    testsupport::WaitFor([&] { return done; }, kLoadTimeoutMs);
    return result;
}

// Each test gets a new view, a temporary directory and the list of addresses the view hands to its
// opener.
struct MailViewFixture : ::testing::Test {
    testsupport::TempDir dir;
    // Filled by the view's opener callback instead of the view navigating; the link and hostile
    // tests check it.
    QList<QUrl> opened;
    std::unique_ptr<reading::MailView> view;

    void SetUp() override {
        App();
        // The callback is the opener.
        view = std::make_unique<reading::MailView>([this](const QUrl& url) { opened << url; });
        view->resize(800, 600);
        view->show();
    }

    // Writes a page under the temporary directory and returns its path; the same name overwrites
    // the earlier page.
    std::filesystem::path WritePage(std::string_view name, std::string_view page) {
        auto path = dir / name;
        testsupport::WriteFile(path, page);
        return path;
    }
};

TEST_F(MailViewFixture, HtmlMailShowsItsCidImageAndTheHeaderTable) {
    // The image goes into the mail's attachment folder. Its 7x5 size is unusual enough that
    // reading those dimensions back shows this file was loaded.
    auto logo = dir / "Attf/1/logo.png";
    std::filesystem::create_directories(logo.parent_path());
    ASSERT_TRUE(QImage::fromData(PngBytes(7, 5)).save(QString::fromStdString(logo.string())));

    common::CMailHeader header;
    header.fromName = "差出人";
    header.fromAddress = "sender@example.jp";
    header.toLine = "To: you@example.jp";
    // Markup characters in the subject are expected below as literal text in a table cell, not as
    // markup.
    header.subject = "ロゴ <b>&</b> の件";
    common::CParsedMail mail;
    mail.header = &header;
    mail.mode = parser::LMF_HTMLPAGE | parser::LMF_DISPLAY;
    mail.attachmentFolder = (dir / "Attf/1").string();
    // Part 1 is the HTML body. Part 2 is the image whose contentId matches the cid: address in the
    // body; part 0 is left empty.
    mail.parts.resize(3);
    mail.parts[1].kind = common::SubHeader::kKindHtml;
    mail.parts[2].name = logo.string();
    mail.parts[2].contentId = "logo@example.jp";
    parser::PageContext context;
    // The mail declares iso-2022-jp, yet the test expects the browser to read the built page as
    // UTF-8.
    std::string page =
        parser::BuildHtmlPage("<html><head><meta charset=iso-2022-jp></head><body><p>本文です</p>"
                              "<img id=logo src=\"cid:logo@example.jp\" alt=logo></body></html>",
                              mail, context);

    ASSERT_TRUE(Load(*view, WritePage("Temph0.htm", page)));
    // Yields an empty string until the image has finished, then its natural width and height as
    // "WxH".
    QString imageState = "(() => { const i = document.getElementById('logo');"
                         " return i && i.complete ? i.naturalWidth + 'x' + i.naturalHeight : ''; })()";
    // Polls because the image may finish after loadFinished.
    EXPECT_TRUE(testsupport::WaitFor([&] { return !Evaluate(view->page(), imageState).toString().isEmpty(); },
                                     kLoadTimeoutMs));
    EXPECT_EQ(Evaluate(view->page(), imageState).toString(), "7x5");
    QString cells = Evaluate(view->page(),
                             "Array.from(document.querySelectorAll('td')).map(c => c.textContent).join('|')")
                        .toString();
    EXPECT_TRUE(cells.contains(QString::fromUtf8("Subject|: ロゴ <b>&</b> の件"))) << cells.toStdString();
    // Name and address are expected together in one cell, with the address in angle brackets.
    EXPECT_TRUE(cells.contains(QString::fromUtf8("From|: 差出人<sender@example.jp>"))) << cells.toStdString();
    EXPECT_EQ(Evaluate(view->page(), "document.characterSet").toString(), "UTF-8");
    EXPECT_TRUE(
        Evaluate(view->page(), "document.body.innerText").toString().contains(QString::fromUtf8("本文です")));
}

// A mail that tries to run script in three ways and to load from the counting server in four.
std::string HostileMail(quint16 port) {
    // Every remote address in the mail points at the counting server on this port.
    std::string origin = "http://127.0.0.1:" + std::to_string(port);
    return "<html><head><title>t</title>"
           "<script>document.title='pwned';document.documentElement.setAttribute('data-pwned','1')</script>"
           "<link rel=stylesheet href=\"" +
           origin +
           "/style.css\"></head>"
           "<body onload=\"document.title='pwned'\">"
           "<img src=x onerror=\"document.title='pwned'\">"
           "<img id=remote src=\"" +
           origin +
           "/track.png\">"
           "<div style=\"background:url(" +
           origin +
           "/bg.png)\">x</div>"
           "<iframe src=\"" +
           origin +
           "/frame.html\"></iframe>"
           "</body></html>";
}

// Joins the title and the data-pwned attribute with '|'. An untouched page gives "t|"; the script
// tag alone would give "pwned|1".
QString PwnedState(QWebEnginePage* page) {
    return Evaluate(page,
                    "document.title + '|' + (document.documentElement.getAttribute('data-pwned') || '')")
        .toString();
}

TEST_F(MailViewFixture, HostileMailRunsAndLoadsNothing) {
    CountingServer server;
    // Port 0 would mean the server could not listen.
    ASSERT_NE(server.port(), 0);
    common::CMailHeader header;
    header.subject = "hostile";
    common::CParsedMail mail;
    mail.header = &header;
    mail.mode = parser::LMF_HTMLPAGE | parser::LMF_DISPLAY;
    parser::PageContext context;
    // The same hostile mail passed through the page builder.
    std::string built = parser::BuildHtmlPage(HostileMail(server.port()), mail, context);

    // The built page, and the raw mail with nothing removed: the view alone must hold too.
    for (const std::string& page : {built, HostileMail(server.port())}) {
        // Both passes reuse one file name.
        ASSERT_TRUE(Load(*view, WritePage("hostile.htm", page)));
        QString state = PwnedState(view->page());
        EXPECT_FALSE(state.startsWith("pwned")) << state.toStdString();
        // Ending in "|" means the data-pwned attribute was never set.
        EXPECT_TRUE(state.endsWith("|")) << state.toStdString();
        // Blocked, the remote image stays empty; the built page shows the 1x1 stand-in instead.
        EXPECT_EQ(Evaluate(view->page(), "document.getElementById('remote').naturalWidth").toInt(),
                  page == built ? 1 : 0);
        // On failure the requested paths are printed.
        EXPECT_EQ(server.PageConnections(), 0) << server.paths().join(' ').toStdString();
    }
    // Local pages may not reach remote addresses by the settings; the profile's request
    // interceptor stops them even where a page's settings would let them through.
    view->page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    ASSERT_TRUE(Load(*view, WritePage("hostile2.htm", HostileMail(server.port()))));
    // A natural width of 0 shows the remote image was still not fetched.
    EXPECT_EQ(Evaluate(view->page(), "document.getElementById('remote').naturalWidth").toInt(), 0);
    EXPECT_EQ(server.PageConnections(), 0);
    // Nothing in the hostile page reached the opener.
    EXPECT_TRUE(opened.isEmpty());
}

// Markup that parsers are known to read differently; the built page is read back from the
// browser's own DOM, so what counts is what the browser made of it.
TEST_F(MailViewFixture, BuiltPageHoldsNothingActiveAsTheBrowserReadsIt) {
    // The snippets with remote addresses point here, so any fetch is counted.
    CountingServer server;
    std::string origin = "http://127.0.0.1:" + std::to_string(server.port());
    // Each snippet is wrapped in a body, built and loaded on its own.
    const std::string snippets[] = {
        "<svg><p><style><img src=x onerror=\"document.title='pwned'\"></style></p></svg>",
        "<math><mtext><table><mglyph><style><img src=x onerror=\"document.title='pwned'\">",
        "<noscript><p title=\"</noscript><img src=x onerror=document.title='pwned'>\"></noscript>",
        "<textarea><img title=\"</textarea><img src=x onerror=document.title='pwned'>\"></textarea>",
        "<xmp><img src=x onerror=document.title='pwned'></xmp>",
        "<!--<img src=\"--><img src=x onerror=document.title='pwned'//\">",
        "<title><img src=x onerror=document.title='pwned'></title>",
        "<a href=\"&#106;avascript:document.title='pwned'\">1</a>",
        "<a href=\"jAvAsCrIpT&colon;document.title='pwned'\">2</a>",
        "<a href=\"java&Tab;script:document.title='pwned'\">3</a>",
        "<a href=\"javascript&#58document.title='pwned'\">4</a>",
        "<a href=\"&#x6A;&#x61;&#x76;&#x61;&#x73;&#x63;&#x72;&#x69;&#x70;&#x74;&#x3A;x\">5</a>",
        "<a href=\"data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==\">6</a>",
        "<a href=\" \x01javascript:x\">7</a>",
        "<div/onclick=x>8</div><details open ontoggle=\"document.title='pwned'\">9</details>",
        "<form><button formaction=javascript:x>10</button></form>",
        "<isindex action=javascript:x type=image>",
        "<object data=\"data:text/html;base64,PHNjcmlwdD5hbGVydCgxKTwvc2NyaXB0Pg==\"></object>",
        "<svg><use href=\"data:image/svg+xml;base64,PHN2Zy8+#x\"/></svg>",
        "<svg><a><animate attributeName=href values=javascript:x /><text x=20 y=20>X</text></a></svg>",
        "<svg><set attributeName=onmouseover to=x /></svg>",
        "<svg><script href=data:,x /></svg>",
        "<math href=\"javascript:x\">11</math>",
        "<img src=x:alert(alt) onerror=eval(src) alt=0>",
        "<img src=x onerror&#x3d;x>",
        "<iframe src=javascript:x></iframe><embed src=javascript:x>",
        "<meta http-equiv=\"refresh\" content=\"0;javascript:x\"><base href=\"javascript:/\">",
        "<table background=\"javascript:x\"><tr><td>12</td></tr></table>",
        "<div style=\"background-image: url(javascript:x)\">13</div>",
        "<img dynsrc=\"javascript:x\"><input type=image src=javascript:x>",
        "<video><source onerror=\"document.title='pwned'\"></video>",
        "<svg><image xlink:href=\"" + origin + "/svg.png\"/></svg>",
        "<link rel=import href=\"" + origin + "/import.html\">",
        "<img srcset=\"" + origin + "/set.png 1x\"><video poster=\"" + origin + "/poster.png\"></video>",
        "<div style=\"background:url(&quot;" + origin + "/css.png&quot;)\">14</div>",
        "<plaintext><img src=x onerror=document.title='pwned'>",
    };
    const QString check = R"JS((() => {
        const bad = [];
        const urls = ['href', 'src', 'xlink:href', 'background', 'action', 'formaction', 'data', 'poster',
                      'srcset', 'dynsrc', 'lowsrc', 'codebase', 'ping', 'to', 'values'];
        for (const element of document.querySelectorAll('*')) {
            const tag = element.localName;
            if (['script', 'iframe', 'object', 'embed', 'form', 'base', 'link', 'style', 'frame', 'frameset',
                 'animate', 'set', 'applet', 'isindex'].includes(tag))
                bad.push('element ' + tag);
            if (tag === 'meta' && (element.getAttribute('http-equiv') || '').toLowerCase() !== 'content-type')
                bad.push('meta ' + element.outerHTML);
            for (const attribute of element.attributes) {
                const name = attribute.name.toLowerCase();
                const value = attribute.value.replace(/[\u0000-\u0020]/g, '').toLowerCase();
                if (name.startsWith('on'))
                    bad.push(tag + ' ' + name);
                if (/^(javascript|vbscript|data:text)/.test(value))
                    bad.push(tag + ' ' + name + '=' + attribute.value);
                if (urls.includes(name)) {
                    const fine = value.startsWith('file:') || value.startsWith('data:image/') ||
                                 value.startsWith('cid:') || value.startsWith('#') ||
                                 ((tag === 'a' || tag === 'area') && /^(https?|ftp|mailto|news|nntp):/.test(value));
                    if (!fine)
                        bad.push(tag + ' ' + name + '=' + attribute.value);
                }
                if (name === 'style' && value.includes('url(') && !/url\("(file|data:image)/.test(value))
                    bad.push(tag + ' style=' + attribute.value);
            }
        }
        return bad.join(' ');
    })())JS";
    // One empty mail and one context serve every snippet.
    common::CParsedMail mail;
    parser::PageContext context;
    for (const std::string& snippet : snippets) {
        std::string html = "<html><body>" + snippet + "</body></html>";
        ASSERT_TRUE(Load(*view, WritePage("tricky.htm", parser::BuildHtmlPage(html, mail, context))));
        // The snippet is printed on failure.
        EXPECT_EQ(Evaluate(view->page(), check).toString().toStdString(), "") << snippet;
        EXPECT_FALSE(PwnedState(view->page()).startsWith("pwned")) << snippet;
    }
    // Checked once, after all the snippets have loaded.
    EXPECT_EQ(server.PageConnections(), 0) << server.paths().join(' ').toStdString();
}

TEST_F(MailViewFixture, AnUnprotectedViewWouldHaveRunAndLoadedIt) {
    // The control: the same raw mail in a view with the defaults runs its script and fetches,
    // so the checks above can see a failure.
    CountingServer server;
    // A separate default profile, with none of MailView's request handling.
    QWebEngineProfile profile;
    QWebEngineView plain;
    // The page is parented to the plain view, and the view is given it at once.
    auto* page = new QWebEnginePage(&profile, &plain);
    // Lets the local file reach the server, so the fetch can happen.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    plain.setPage(page);
    ASSERT_TRUE(Load(plain, WritePage("control.htm", HostileMail(server.port()))));
    // Polls because the scripts may run after loadFinished.
    EXPECT_TRUE(testsupport::WaitFor([&] { return PwnedState(page).startsWith("pwned"); }, kLoadTimeoutMs));
    EXPECT_TRUE(testsupport::WaitFor([&] { return server.paths().contains("/track.png"); }, kLoadTimeoutMs));
    // Deleted here, while the profile it was made with still exists.
    delete page;
}

TEST_F(MailViewFixture, LinksGoToTheOpener) {
    auto file = dir / "Attf/report.pdf";
    testsupport::WriteFile(file, "pdf");
    common::CParsedMail mail;
    // Part 1 has a saved file, which the builder adds to the page as an attachment link.
    mail.parts.resize(2);
    mail.parts[1].savedPath = file.string();
    parser::PageContext context;
    std::string page = parser::BuildHtmlPage(
        "<body><a id=web href=\"https://example.com/x?y=1\">web</a></body>", mail, context);
    auto path = WritePage("links.htm", page);
    ASSERT_TRUE(Load(*view, path));
    // Kept to show that neither click below navigated the view.
    const QUrl shown = view->url();

    // Finds the element's box by script and clicks 3 pixels in from its left edge at mid-height,
    // in view coordinates. A failed ASSERT inside the lambda returns only from the lambda.
    auto clickAt = [&](const QString& selector) {
        QVariant box = Evaluate(
            view->page(), "(() => { const r = document.querySelector(\"" + selector +
                              "\").getBoundingClientRect(); return [r.x + 3, r.y + r.height / 2]; })()");
        QVariantList xy = box.toList();
        ASSERT_EQ(xy.size(), 2);
        QPoint point(static_cast<int>(xy[0].toDouble()), static_cast<int>(xy[1].toDouble()));
        // The click goes to the focus proxy when there is one, since that child receives the
        // view's input.
        QWidget* target = view->focusProxy() ? view->focusProxy() : view.get();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, point);
    };
    clickAt("#web");
    ASSERT_TRUE(testsupport::WaitFor([&] { return opened.size() == 1; }, kLoadTimeoutMs));
    // The address reaches the opener unchanged, query included.
    EXPECT_EQ(opened[0], QUrl("https://example.com/x?y=1"));
    // The attachment link has a target: it asks for a new window, which goes to the opener too.
    clickAt("a[target=blank]");
    ASSERT_TRUE(testsupport::WaitFor([&] { return opened.size() == 2; }, kLoadTimeoutMs));
    // The attachment opens as a file URL of its saved path.
    EXPECT_EQ(opened[1], QUrl::fromLocalFile(QString::fromStdString(file.string())));
    // The view still shows the same page after both clicks.
    EXPECT_EQ(view->url(), shown);
}

// Table-driven checks of the rule deciding which requests the mail view lets through.
TEST(MailViewRequests, OnlyLocalFilesForLocalPagesAndInlineData) {
    const QUrl page("file:///tmp/Temph0.htm");
    struct Case {
        const char* request;
        QUrl firstParty;
        bool allowed;
    } cases[] = {
        {"file:///tmp/Attf/logo.png", page, true},
        {"data:image/png;base64,iVBO", page, true},
        {"http://127.0.0.1/x.png", page, false},
        {"https://example.com/x.png", page, false},
        {"ftp://example.com/x", page, false},
        {"ws://example.com/", page, false},
        {"wss://example.com/", page, false},
        {"blob:file:///x", page, false},
        {"cid:logo", page, false},
        {"file:///etc/passwd", QUrl("https://example.com/"), false},
        {"data:text/html,x", QUrl("https://example.com/"), true},
    };
    // For the local page, only file: and data:image requests pass. The last two cases show the
    // answer also depends on the first party: an https page may not reach a local file, yet gets
    // the data:text/html request.
    for (const Case& c : cases)
        EXPECT_EQ(reading::IsAllowedMailViewRequest(QUrl(c.request), c.firstParty), c.allowed) << c.request;
}

} // namespace
