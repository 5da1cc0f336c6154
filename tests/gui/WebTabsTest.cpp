// The web-mail tabs against a loopback site: views are made only when a tab is first shown, a
// loaded page names its tab and entry (cut, without its TAB; a redirected one its tab alone), an
// unreachable server renames nothing, a self-signed certificate is refused with a message, and
// the tab commands keep tabs, browsers and entries in step.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEngineView>

#include <memory>

#include "common/AppSettings.h"
#include "reading/WebTabModel.h"
#include "reading/widgets/WebHistoryController.h"
#include "reading/widgets/WebTabStrip.h"
#include "reading/widgets/WebTabView.h"
#include "support/QtApp.h"
#include "support/RecordingPrompts.h"
#include "support/TempDir.h"
#include "support/WebTestServer.h"

namespace reading {
namespace {

using testsupport::WaitFor;
using testsupport::WebResponse;
using testsupport::WebTestServer;

// Counts what the strip tells the icon and preloading parts.
struct RecordingEvents : IWebTabEvents {
    std::vector<int> shown, loaded;
    int preloads = 0;
    void TabShown(IWebTabStrip&, int position) override { shown.push_back(position); }
    void TabLoaded(IWebTabStrip&, int position) override { loaded.push_back(position); }
    void StartPreloading(IWebTabStrip&) override { ++preloads; }
    void TabsChanged(IWebTabStrip&) override {}
    bool IsBusy() const override { return false; }
};

class WebTabsTest : public ::testing::Test {
protected:
    WebTabsTest() : m_app(testsupport::EnsureQtApp(testsupport::QtAppKind::WithWebEngine)) {
        auto* layout = new QVBoxLayout(&window);
        tabs = new QTabBar;
        combo = new QComboBox;
        combo->setEditable(true);
        place = new QWidget;
        new QVBoxLayout(place);
        back = new QPushButton(QStringLiteral("戻る"));
        forward = new QPushButton(QStringLiteral("進む"));
        tabs->setAccessibleName(QStringLiteral("Webメールのタブ"));
        combo->setAccessibleName(QStringLiteral("URL"));
        combo->lineEdit()->setAccessibleName(QStringLiteral("URL"));
        QObject::connect(back, &QPushButton::clicked, [this] { strip->OnWebBack(); });
        QObject::connect(forward, &QPushButton::clicked, [this] { strip->OnWebForward(); });
        const std::vector<QWidget*> parts = {tabs, combo, back, forward, place};
        for (QWidget* widget : parts)
            layout->addWidget(widget);
        window.resize(800, 600);
        window.show();
        settings.webHomeUrl = site.Url("/").toString().toStdString();
    }

    WebTabStrip& Strip() {
        if (!strip) {
            WebTabStripParts parts;
            parts.tabs = tabs;
            parts.combo = combo;
            parts.place = place;
            parts.back = back;
            parts.forward = forward;
            parts.showStatus = [this](const std::string& text) { status = text; };
            strip = std::make_unique<WebTabStrip>(settings, data.path(), prompts, parts);
            strip->SetEvents(&events);
        }
        return *strip;
    }

    void AddEntry(int i, const QUrl& url, const std::string& name, int tabFlag = 1) {
        Strip().history().urls[i] = url.toString().toStdString();
        Strip().history().names[i] = name;
        Strip().history().tabFlags[i] = tabFlag;
    }

    bool WaitLoaded(int position) {
        return WaitFor(
            [&] { return strip->tabs().pagesLoaded[position] > 0 && !strip->tabs().loading[position]; });
    }

    std::string Caption(int position) const { return tabs->tabText(position).toStdString(); }

    QApplication& m_app;
    testsupport::TempDir data;
    WebTestServer site;
    common::AppSettings settings;
    testsupport::RecordingPrompts prompts;
    RecordingEvents events;
    QWidget window;
    QTabBar* tabs;
    QComboBox* combo;
    QWidget* place;
    QPushButton* back;
    QPushButton* forward;
    std::string status;
    std::unique_ptr<WebTabStrip> strip;
};

TEST_F(WebTabsTest, RegisteredTabsMakeNoViewsUntilShownAndLoadedPagesNameThem) {
    ASSERT_TRUE(site.ok());
    AddEntry(0, site.Url("/"), "one");
    AddEntry(1, site.Url("/login"), "plain address", 0);
    AddEntry(2, site.Url("/tab"), "two");
    AddEntry(3, site.Url("/go"), "three");
    site.SetPage("/go", WebResponse::Redirect(site.Url("/")));
    Strip().RebuildWebTabs(false);
    ASSERT_EQ(strip->TabCount(), 4);
    EXPECT_EQ(Caption(1), "one");
    EXPECT_EQ(Caption(2), "two");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(strip->Page(i), nullptr) << i;
    EXPECT_TRUE(site.log().requests.empty());

    tabs->setCurrentIndex(2);
    ASSERT_NE(strip->Page(2), nullptr);
    EXPECT_EQ(strip->Page(1), nullptr);
    ASSERT_TRUE(WaitLoaded(2));
    // A right click on the page shows no engine menu (English, with save and page source).
    EXPECT_EQ(strip->Page(2)->view()->contextMenuPolicy(), Qt::NoContextMenu);
    // The TAB of the title becomes a space in the caption and the stored name.
    EXPECT_TRUE(WaitFor([&] { return Caption(2) == "件名 タブ入り"; })) << Caption(2);
    EXPECT_EQ(strip->history().names[2], "件名 タブ入り");
    EXPECT_EQ(strip->history().names[0], "one");
    EXPECT_EQ(events.loaded, std::vector<int>{2});
    EXPECT_EQ(tabs->tabToolTip(2).toStdString(),
              site.Url("/tab").toString().toStdString() + "　⇒件名 タブ入り");
    EXPECT_EQ(site.Count("/tab"), 1);
    // Nothing but the page and its icon was asked for.
    for (const testsupport::WebRequest& request : site.log().requests)
        EXPECT_TRUE(request.path == "/tab" || request.path == "/favicon.ico") << request.path.toStdString();

    // A page reached by a redirect names its tab, but not the entry of another address.
    tabs->setCurrentIndex(3);
    ASSERT_TRUE(WaitLoaded(3));
    EXPECT_TRUE(WaitFor([&] { return Caption(3) == "受信箱 - ウェブメール"; })) << Caption(3);
    EXPECT_EQ(strip->history().names[3], "three");
}

TEST_F(WebTabsTest, BackAndForwardFollowTheSelectedPageAndTheFirstLoadStartsPreloading) {
    AddEntry(0, site.Url("/"), "one");
    Strip().RebuildWebTabs(false);
    strip->SetPreloadPending(true);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded(1));
    EXPECT_EQ(events.preloads, 1); // the first completed load asks for the other tabs, once
    EXPECT_FALSE(back->isEnabled());
    strip->NavigateCurrentTab(site.Url("/login").toString().toStdString());
    ASSERT_TRUE(WaitFor([&] { return back->isEnabled(); }));
    EXPECT_FALSE(forward->isEnabled());
    strip->OnWebBack();
    ASSERT_TRUE(WaitFor([&] { return forward->isEnabled(); }));
    EXPECT_EQ(events.preloads, 1);
    EXPECT_TRUE(WaitFor([&] { return strip->Page(1)->url() == site.Url("/"); }));
}

TEST_F(WebTabsTest, AnUnreachableServerRenamesNothingAndAsksForNoIcon) {
    QUrl gone;
    {
        WebTestServer closed;
        gone = closed.Url("/");
    }
    AddEntry(0, gone, "my mail");
    Strip().RebuildWebTabs(false);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] {
        auto* view = strip->View(1);
        return view && view->lastLoadFailed() && !strip->tabs().loading[1];
    }));
    EXPECT_EQ(Caption(1), "my mail");
    EXPECT_EQ(strip->history().names[0], "my mail");
    EXPECT_TRUE(events.loaded.empty());
}

TEST_F(WebTabsTest, ASelfSignedCertificateIsRefusedWithAMessage) {
    WebTestServer tls(WebTestServer::Kind::SelfSignedHttps);
    ASSERT_TRUE(tls.ok());
    AddEntry(0, tls.Url("/"), "secure");
    Strip().RebuildWebTabs(false);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(WaitFor([&] { return !prompts.messages.empty(); }));
    EXPECT_NE(prompts.LastMessage().find("証明書"), std::string::npos) << prompts.LastMessage();
    ASSERT_TRUE(WaitFor([&] { return strip->View(1)->lastLoadFailed(); }));
    EXPECT_TRUE(tls.log().requests.empty()); // no request went over the refused connection
    EXPECT_EQ(Caption(1), "secure");
}

TEST_F(WebTabsTest, AddingDeletingAndTheHomePosition) {
    settings.webHomeName = "home";
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("tab%1").arg(i);
        site.SetPage("/p" + QByteArray::number(i), WebResponse::Page(name));
        AddEntry(i, site.Url(QStringLiteral("/p%1").arg(i)), name.toStdString());
    }
    Strip().RebuildWebTabs(false);
    ASSERT_EQ(strip->TabCount(), 4);
    Strip().OnSelchangeWebTab(); // the home tab loads "/"
    ASSERT_TRUE(WaitLoaded(0));
    EXPECT_EQ(Caption(0), "受信箱 - ウェブメール");

    // The home tab's page becomes tab 4, selected, with a view made for it.
    strip->OnAddWebTab();
    ASSERT_EQ(strip->TabCount(), 5);
    EXPECT_EQ(strip->SelectedTab(), 4);
    EXPECT_EQ(Caption(4), "受信箱 - ウェブメール");
    EXPECT_EQ(strip->EntryOfTab(4), 3);
    EXPECT_NE(strip->Page(4), nullptr);

    // The home tab is never deleted.
    tabs->setCurrentIndex(0);
    strip->DeleteWebTab(-1);
    EXPECT_EQ(prompts.LastMessage(), "このタブは削除できません");
    EXPECT_EQ(strip->TabCount(), 5);

    // A cancelled question keeps the tab; deleting the last, selected tab selects the one before.
    tabs->setCurrentIndex(4);
    prompts.answers = {false, true};
    strip->DeleteWebTab(-1);
    EXPECT_EQ(strip->TabCount(), 5);
    strip->DeleteWebTab(-1);
    EXPECT_EQ(strip->TabCount(), 4);
    EXPECT_EQ(strip->SelectedTab(), 3);
    EXPECT_EQ(prompts.LastQuestion(), "このタブを削除します \n受信箱 - ウェブメール");

    // Deleting a middle tab moves the later browsers and entries down with their tabs.
    tabs->setCurrentIndex(3);
    IWebTabPage* third = strip->Page(3);
    ASSERT_NE(third, nullptr);
    tabs->setCurrentIndex(1);
    strip->DeleteWebTab(2);
    ASSERT_EQ(strip->TabCount(), 3);
    EXPECT_EQ(strip->Page(2), third);
    EXPECT_EQ(third->position(), 2);
    EXPECT_EQ(Caption(2), "tab2");
    EXPECT_EQ(strip->history().urls[1], site.Url("/p2").toString().toStdString());
    EXPECT_TRUE(strip->history().urls[2].empty());
    EXPECT_EQ(strip->SelectedTab(), 1);

    // The selected page becomes the home position; the home tab shows it.
    const int loads = strip->tabs().pagesLoaded[1];
    strip->NavigateCurrentTab(site.Url("/tab").toString().toStdString());
    ASSERT_TRUE(WaitFor([&] { return strip->tabs().pagesLoaded[1] > loads && !strip->tabs().loading[1]; }));
    strip->SetHomePosition();
    EXPECT_EQ(settings.webHomeUrl, site.Url("/tab").toString().toStdString());
    EXPECT_EQ(settings.webHomeName, "件名 タブ入り");
    EXPECT_EQ(strip->SelectedTab(), 0);
    EXPECT_EQ(Caption(0), "件名 タブ入り");
    EXPECT_EQ(combo->itemText(0).toStdString(), settings.webHomeUrl);
}

TEST_F(WebTabsTest, TheThirtyFirstTabIsRefused) {
    // Thirty tab entries: the home tab and 29 of them fill the strip; the last gets no tab.
    for (int i = 0; i < common::kWebSlotCount; ++i)
        AddEntry(i, site.Url(QStringLiteral("/p%1").arg(i)), "t" + std::to_string(i));
    Strip().RebuildWebTabs(false);
    ASSERT_EQ(strip->TabCount(), kMaxWebTabs);
    EXPECT_EQ(Caption(kMaxWebTabs - 1), "t28");
    strip->OnSelchangeWebTab();
    ASSERT_TRUE(WaitLoaded(0));
    strip->OnAddWebTab();
    EXPECT_EQ(prompts.LastMessage(), "タブに登録できる最大数を超えました");
    EXPECT_EQ(strip->TabCount(), kMaxWebTabs);
    // Only the shown tab made a view.
    for (int i = 1; i < kMaxWebTabs; ++i)
        EXPECT_EQ(strip->Page(i), nullptr) << i;
}

TEST_F(WebTabsTest, TheUrlComboOpensAddressesInTheirTabs) {
    AddEntry(0, site.Url("/"), "one");
    AddEntry(1, site.Url("/login"), "", 0); // an address of the history, not a tab
    Strip().RebuildWebTabs(false);
    strip->FillUrlCombo();
    ASSERT_EQ(combo->count(), 2); // the home URL and "/" share a row
    EXPECT_EQ(strip->history().comboRows[0], 0);
    EXPECT_EQ(strip->history().comboRows[1], 1);

    // A typed address goes on top of the list and into the selected tab.
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded(1));
    combo->setFocus();
    combo->setEditText(site.Url("/tab").toString());
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(combo->count(), 3); // the strip's row, and no second one the combo added itself
    EXPECT_EQ(combo->itemText(0), site.Url("/tab").toString());
    EXPECT_EQ(strip->history().comboRows[1], 2);
    ASSERT_TRUE(WaitFor([&] { return strip->Page(1)->url() == site.Url("/tab"); }));

    // The plain address opens in the home tab, which takes its caption.
    strip->OnUrlComboSelect(2);
    EXPECT_EQ(strip->SelectedTab(), 0);
    EXPECT_EQ(Caption(0), site.Url("/login").toString().toStdString());
}

TEST_F(WebTabsTest, ALoginSetOnTheHomeTabGivesItsPageATabOfItsOwn) {
    AddEntry(0, site.Url("/tab"), "one");
    Strip().RebuildWebTabs(false);
    strip->FillUrlCombo();
    strip->OnSelchangeWebTab();
    ASSERT_TRUE(WaitLoaded(0));
    prompts.answerDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>()->setText(QStringLiteral("me"));
        dialog.accept();
        return dialog.result();
    };
    WebHistoryController history(*strip, prompts, data.path());
    history.SetWebTabLogin(1);
    ASSERT_EQ(strip->TabCount(), 3);
    EXPECT_EQ(strip->SelectedTab(), 2);
    const int entry = strip->EntryOfTab(2);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(strip->history().logins[entry], "me");
    EXPECT_EQ(strip->history().urls[entry], settings.webHomeUrl);
    EXPECT_NE(strip->Page(2), nullptr);
    EXPECT_EQ(strip->Page(1), nullptr); // the tab before keeps its state: never shown, no page
    EXPECT_EQ(combo->count(), 2);       // the home URL's row serves the new entry too
}

TEST_F(WebTabsTest, TheFindBarSearchesTheSelectedPageAndEscapeClosesIt) {
    AddEntry(0, site.Url("/"), "one");
    Strip().RebuildWebTabs(false);
    tabs->setCurrentIndex(1);
    ASSERT_TRUE(WaitLoaded(1));
    strip->FindInWebTab();
    ASSERT_TRUE(strip->findBar()->isVisible());
    bool found = false;
    QObject::connect(strip->View(1)->engineView()->page(), &QWebEnginePage::findTextFinished,
                     [&](const QWebEngineFindTextResult& result) { found = result.numberOfMatches() == 1; });
    strip->findText()->setText(QStringLiteral("ようこそ"));
    strip->FindNext();
    EXPECT_TRUE(WaitFor([&] { return found; }));
    QTest::keyClick(strip->findText(), Qt::Key_Escape);
    EXPECT_FALSE(strip->findBar()->isVisible());
}

} // namespace
} // namespace reading
