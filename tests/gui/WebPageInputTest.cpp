// Page input, site icons and preloading on real pages of the web-mail profile, against a web site
// of the test's own on loopback: a login typed with Tab and Enter posts the form with both
// fields, a page that moved to another site gets nothing, signatures and addresses go into the
// focused field without touching the clipboard, each site's icon is asked for once (a site
// without one too, also after a restart), and preloading loads the tabs in order, 100 ms apart.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QWebEngineView>

#include <memory>
#include <vector>

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "frame/widgets/SecretClipboard.h"
#include "reading/WebHistoryLogin.h"
#include "reading/WebTabModel.h"
#include "reading/widgets/WebIconKeeper.h"
#include "reading/widgets/WebPageInput.h"
#include "reading/widgets/WebPreloader.h"
#include "reading/widgets/WebTabView.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/WebTestServer.h"

using namespace reading;
using testsupport::WebResponse;
using testsupport::WebTestServer;

namespace {

QApplication& App() {
    return testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine);
}

// The tab strip as the icons, preloading and page input see it: the home tab and one tab per
// history entry, each a page of the web-mail profile made on first use.
class TestStrip : public IWebTabStrip {
public:
    explicit TestStrip(const std::filesystem::path& data) : m_data(data) { m_place.resize(800, 600); }
    ~TestStrip() override { m_views.clear(); }

    // Entry i becomes tab i + 1.
    void AddTab(const QUrl& url, const std::string& id = {}) {
        const int entry = reading::CountWebHistoryEntries(historyValue);
        historyValue.urls[entry] = url.toString().toStdString();
        historyValue.logins[entry] = id;
        historyValue.tabFlags[entry] = 1;
        AssignWebTabKeys(historyValue);
    }
    int TabCount() const override { return reading::CountWebHistoryEntries(historyValue) + 1; }
    int SelectedTab() const override { return selected; }
    IWebTabPage* Page(int position) const override {
        const auto view = m_views.find(position);
        return view == m_views.end() ? nullptr : view->second.get();
    }
    IWebTabPage* MakePage(int position) override {
        if (IWebTabPage* page = Page(position))
            return page;
        auto& view = m_views[position];
        view = std::make_unique<WebTabView>(WebMailProfile(m_data), position, &m_place);
        view->view()->resize(800, 600);
        if (events)
            events->PageMade(*this, *view);
        return view.get();
    }
    std::string TabAddress(int position) const override {
        return position == 0 ? settingsValue.webHomeUrl : GetWebTabText(historyValue, position, false);
    }
    void SetTabIcon(int, const QIcon&) override {}
    int EntryOfTab(int position) const override { return FindWebTabIndex(historyValue, position); }
    common::CUrlHistoryTable& history() override { return historyValue; }
    common::CWebTabTable& tabs() override { return tabsValue; }
    common::AppSettings& settings() override { return settingsValue; }
    void SetEvents(IWebTabEvents* made) override { events = made; }

    // Loads a tab's own address (or `url`) and waits for the end of the load.
    IWebTabPage& Load(int position, const QUrl& url = {}) {
        IWebTabPage& page = *MakePage(position);
        bool finished = false;
        auto connection = QObject::connect(&page, &IWebTabPage::loadFinished, [&] { finished = true; });
        page.Navigate(url.isEmpty() ? QUrl(QString::fromStdString(TabAddress(position))) : url);
        testsupport::WaitFor([&] { return finished; });
        QObject::disconnect(connection);
        return page;
    }
    // Every page goes, as at the end of a run.
    void DropPages() { m_views.clear(); }

    int selected = 0;
    IWebTabEvents* events = nullptr;
    common::CUrlHistoryTable historyValue;
    common::CWebTabTable tabsValue;
    common::AppSettings settingsValue;

private:
    std::filesystem::path m_data;
    QWidget m_place;
    std::map<int, std::unique_ptr<WebTabView>> m_views;
};

// Runs a script in the page's world of its own and waits for its value.
QVariant Evaluate(IWebTabPage& page, const QString& script) {
    QVariant value;
    bool done = false;
    page.RunScript(script, [&](const QVariant& result) {
        value = result;
        done = true;
    });
    testsupport::WaitFor([&] { return done; });
    return value;
}

QString FieldValue(IWebTabPage& page, const char* id) {
    return Evaluate(page, QStringLiteral("document.getElementById('%1').value").arg(QLatin1String(id)))
        .toString();
}

// The user clicks into a field.
void Focus(IWebTabPage& page, const char* id) {
    const QVariant focused =
        Evaluate(page, QStringLiteral("document.getElementById('%1').focus(); document.activeElement.id")
                           .arg(QLatin1String(id)));
    ASSERT_EQ(focused.toString(), QLatin1String(id));
}

FieldResult Wait(const std::function<void(FieldDone)>& start) {
    std::optional<FieldResult> result;
    start([&](FieldResult made) { result = made; });
    testsupport::WaitFor([&] { return result.has_value(); });
    return *result;
}

class WebPageInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own clipboard"));
    }
    void ExpectClipboardKept() {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own clipboard"));
    }

    testsupport::TempDir dir;
    testsupport::RecordingPrompts prompts;
};

const testsupport::WebRequest* FindPost(testsupport::WebRequestLog& log, const QByteArray& path) {
    for (const auto& request : log.requests)
        if (request.method == "POST" && request.path == path)
            return &request;
    return nullptr;
}

TEST_F(WebPageInputTest, ALoginWithTabAndEnterPostsTheFormWithBothFields) {
    WebTestServer site;
    ASSERT_TRUE(site.ok());
    TestStrip strip(dir.path());
    strip.AddTab(site.Url(QStringLiteral("/login")), "id\\tpart\\r");
    strip.selected = 1;
    Focus(strip.Load(1), "id");
    QObject owner;
    WebLoginTyping* typing = TypeLoginIntoSelectedPage(strip, &prompts, 1, &owner);
    ASSERT_NE(typing, nullptr);
    ASSERT_TRUE(testsupport::WaitFor([&] { return FindPost(site.log(), "/login") != nullptr; }));
    EXPECT_EQ(FindPost(site.log(), "/login")->body, "id=id&pass=part");
    EXPECT_TRUE(prompts.messages.empty());
    ExpectClipboardKept();

    // Only the explicit copy puts the login on the clipboard, marked secret.
    CopyWebTabLoginToClipboard(strip, 1);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("id\\tpart\\r"));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(frame::SecretClipboard::kHintFormat), "secret");
}

TEST_F(WebPageInputTest, APageThatMovedToAnotherSiteGetsNothing) {
    auto log = std::make_shared<testsupport::WebRequestLog>();
    WebTestServer site(WebTestServer::Kind::Http, QHostAddress::LocalHost, log);
    WebTestServer lookAlike(WebTestServer::Kind::Http, QHostAddress(QStringLiteral("127.0.0.2")), log);
    ASSERT_TRUE(site.ok() && lookAlike.ok());
    site.SetPage("/login", WebResponse::Redirect(lookAlike.Url(QStringLiteral("/login"))));
    TestStrip strip(dir.path());
    strip.AddTab(site.Url(QStringLiteral("/login")), "id\\tpart\\r");
    strip.historyValue.passwords[0] = "secret\\r";
    strip.selected = 1;
    IWebTabPage& page = strip.Load(1);
    ASSERT_EQ(page.url().host(), QStringLiteral("127.0.0.2"));

    QObject owner;
    for (int kind : {1, 0}) {
        prompts.messages.clear();
        EXPECT_EQ(TypeLoginIntoSelectedPage(strip, &prompts, kind, &owner), nullptr);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.LastMessage(), reading::kWebLoginOtherSiteMessage);
    }
    // The page's own script check holds too, should the page move after typing began.
    EXPECT_EQ(Wait([&](FieldDone done) {
                  InsertIntoField(page, QStringLiteral("secret"), WebOrigin(site.Url()), done);
              }),
              FieldResult::kOtherSite);
    testsupport::WaitForQueuedCalls();
    EXPECT_EQ(FieldValue(page, "id"), QString());
    EXPECT_EQ(FieldValue(page, "pass"), QString());
    EXPECT_EQ(FindPost(*log, "/login"), nullptr);
}

TEST_F(WebPageInputTest, SignaturesAndAddressesGoIntoTheFocusedFieldAndTheClipboardStays) {
    WebTestServer site;
    site.SetPage("/compose", WebResponse::Page(QStringLiteral("作成"), QStringLiteral(R"(
        <input id="to"><textarea id="body"></textarea>)")));
    TestStrip strip(dir.path());
    strip.AddTab(site.Url(QStringLiteral("/compose")));
    IWebTabPage& page = strip.Load(1);
    Focus(page, "to");

    // An empty field takes the address alone; one with text gets a "," first.
    EXPECT_EQ(Wait([&](FieldDone done) { AppendToField(page, QStringLiteral("a@example.jp"), done); }),
              FieldResult::kDone);
    EXPECT_EQ(FieldValue(page, "to"), QStringLiteral("a@example.jp"));
    EXPECT_EQ(Wait([&](FieldDone done) { AppendToField(page, QStringLiteral("山田 <b@example.jp>"), done); }),
              FieldResult::kDone);
    EXPECT_EQ(FieldValue(page, "to"), QStringLiteral("a@example.jp,山田 <b@example.jp>"));

    // Tab moves on to the body, where a signature goes in at the cursor.
    EXPECT_EQ(Wait([&](FieldDone done) { MoveToNextField(page, QString(), done); }), FieldResult::kDone);
    EXPECT_EQ(Wait([&](FieldDone done) {
                  InsertIntoField(page, QStringLiteral("--\n署名 \"一行目\"\n</textarea>"), QString(), done);
              }),
              FieldResult::kDone);
    EXPECT_EQ(FieldValue(page, "body"), QStringLiteral("--\n署名 \"一行目\"\n</textarea>"));
    ExpectClipboardKept();

    // Nothing editable in focus: nothing goes anywhere.
    Evaluate(page, QStringLiteral("document.activeElement.blur(); true"));
    EXPECT_EQ(Wait([&](FieldDone done) { InsertIntoField(page, QStringLiteral("x"), QString(), done); }),
              FieldResult::kNoField);
}

TEST_F(WebPageInputTest, EachSitesIconIsAskedForOnceAlsoAfterARestart) {
    auto log = std::make_shared<testsupport::WebRequestLog>();
    WebTestServer withIco(WebTestServer::Kind::Http, QHostAddress::LocalHost, log);
    WebTestServer withoutIcon(WebTestServer::Kind::Http, QHostAddress::LocalHost, log);
    WebTestServer withPng(WebTestServer::Kind::Http, QHostAddress::LocalHost, log);
    withoutIcon.SetPage("/favicon.ico", WebResponse::NotFound());
    withPng.SetPage("/", WebResponse::Page(QStringLiteral("PNG"), {},
                                           QStringLiteral(R"(<link rel="icon" href="/i.png">)")));
    withPng.SetPage("/i.png", WebResponse::Bytes("image/png", testsupport::WebTestPng()));
    const std::filesystem::path icons = common::GetIconTempFolder(dir.path());
    std::array<std::string, common::kWebSlotCount> saved; // the entries' icon names between runs

    auto run = [&](int pass) {
        TestStrip strip(dir.path());
        strip.AddTab(withIco.Url());
        strip.AddTab(withoutIcon.Url());
        strip.AddTab(withPng.Url());
        if (pass > 0) {
            // A restart: the names come back from the history file as the tab rebuild puts them.
            strip.historyValue.iconFiles = saved;
            for (int tab = 1; tab <= 3; ++tab)
                strip.tabsValue.iconFileNames[tab] = saved[static_cast<size_t>(tab - 1)];
        }
        WebIconKeeper keeper(strip, icons);
        struct Events : IWebTabEvents {
            WebIconKeeper& keeper;
            explicit Events(WebIconKeeper& k) : keeper(k) {}
            void PageMade(IWebTabStrip&, IWebTabPage& page) override { keeper.AttachPage(page); }
            void TabShown(IWebTabStrip&, int) override {}
            void TabLoaded(IWebTabStrip&, int position) override { keeper.RequestIcon(position); }
            void StartPreloading(IWebTabStrip&) override {}
            void TabsChanged(IWebTabStrip&) override {}
            bool IsBusy() const override { return false; }
        } events(keeper);
        strip.SetEvents(&events);
        for (int load = 0; load < 2; ++load)
            for (int tab = 1; tab <= 3; ++tab) {
                strip.Load(tab);
                events.TabLoaded(strip, tab);
                ASSERT_TRUE(testsupport::WaitFor([&] { return !keeper.waiting(); }));
            }
        saved = strip.historyValue.iconFiles;
        strip.DropPages();
    };
    run(0);
    EXPECT_EQ(saved[0], "1.ico");
    EXPECT_EQ(saved[1], "None");
    EXPECT_EQ(saved[2], "3.ico");
    EXPECT_TRUE(std::filesystem::is_regular_file(icons / "1.ico"));
    EXPECT_FALSE(std::filesystem::exists(icons / "2.ico"));
    EXPECT_TRUE(std::filesystem::is_regular_file(icons / "3.ico"));
    run(1);
    EXPECT_EQ(saved[1], "None");
    EXPECT_EQ(withIco.Count("/favicon.ico"), 1);
    EXPECT_EQ(withoutIcon.Count("/favicon.ico"), 1);
    EXPECT_EQ(withPng.Count("/i.png"), 1);
    EXPECT_EQ(withPng.Count("/favicon.ico"), 0);
}

TEST_F(WebPageInputTest, PreloadingLoadsTheTabsInOrderAHundredMillisecondsApart) {
    WebTestServer site;
    TestStrip strip(dir.path());
    for (int tab = 1; tab <= 5; ++tab) {
        const QByteArray path = "/t" + QByteArray::number(tab);
        site.SetPage(path, WebResponse::Page(QStringLiteral("タブ%1").arg(tab)));
        strip.AddTab(site.Url(QString::fromLatin1(path)));
    }
    // As in a run: the first completed load (the home tab's, which stays selected) starts it.
    strip.settingsValue.webHomeUrl = site.Url().toString().toStdString();
    strip.Load(0);
    site.log().requests.clear();
    std::atomic<int> closing{0};
    WebPreloader preloader(strip, closing);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<int, qint64>> asked; // tab, when (ns)
    preloader.loading = [&](int tab) { asked.emplace_back(tab, clock.nsecsElapsed()); };
    preloader.Start();
    auto pagesAsked = [&] {
        int count = 0;
        for (const auto& request : site.log().requests)
            count += request.path != "/favicon.ico";
        return count;
    };
    ASSERT_TRUE(testsupport::WaitFor([&] { return pagesAsked() >= 5 && !preloader.running(); }));

    ASSERT_EQ(asked.size(), 5u);
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].first, static_cast<int>(i) + 1);
        const qint64 previous = i == 0 ? 0 : asked[i - 1].second;
        EXPECT_GE(asked[i].second - previous, 100'000'000) << "load " << i;
    }
    // The site saw the pages in tab order, spread out, and nothing but pages and icons.
    std::vector<QByteArray> pages;
    for (const auto& request : site.log().requests) {
        if (request.path == "/favicon.ico")
            continue;
        EXPECT_EQ(request.method, "GET");
        pages.push_back(request.path);
    }
    EXPECT_EQ(pages, (std::vector<QByteArray>{"/t1", "/t2", "/t3", "/t4", "/t5"}));
    std::vector<qint64> times;
    for (const auto& request : site.log().requests)
        if (request.path != "/favicon.ico")
            times.push_back(request.atMs);
    EXPECT_GE(times.back() - times.front(), 300);
}

} // namespace
