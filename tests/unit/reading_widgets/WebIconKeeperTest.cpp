// The site icons on pages of the test's own (no engine): the icon a page brings is saved as an
// image file under the tab's name and recorded once; a page that brings none is recorded as
// "None" after the wait and not asked again; an icon of another site is not taken; the home tab
// records only its home page's icon.

#include <gtest/gtest.h>

#include <QPainter>
#include <QPixmap>

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "reading/widgets/WebIconKeeper.h"
#include "store/widgets/FaviconLoader.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

using namespace reading;

namespace {

// A page with no engine behind it. Its address, title, icon and icon address are public fields
// that the tests set directly, and BringIcon plays the part of an icon arriving.
class FakePage : public IWebTabPage {
public:
    explicit FakePage(int position) : m_position(position) {}
    int position() const override { return m_position; }
    QUrl url() const override { return pageUrl; }
    QString title() const override { return pageTitle; }
    // The script is ignored and the callback is never called, so no script result ever reaches the
    // keeper.
    void RunScript(const QString&, std::function<void(const QVariant&)>) override {}
    QWidget* view() const override { return nullptr; }
    QIcon icon() const override { return pageIcon; }
    QUrl iconUrl() const override { return pageIconUrl; }
    // Only the stored address changes; no load and no iconChanged follow.
    void Navigate(const QUrl& url) override { pageUrl = url; }

    // The engine found an icon for the page.
    void BringIcon(const QIcon& icon, const QUrl& from) {
        pageIcon = icon;
        pageIconUrl = from;
        // The fields are set before the signal, so a slot that reads icon() or iconUrl() during
        // the emit sees the new icon and its address.
        emit iconChanged(icon);
    }

    QUrl pageUrl;
    QString pageTitle = QStringLiteral("受信箱");
    QIcon pageIcon;
    QUrl pageIconUrl;

private:
    int m_position;
};

// A two-tab strip. Tab 0 is the home tab, whose address comes from the settings, and tab n ≥ 1
// maps to history entry n − 1. shownIcons records each icon the keeper puts on a tab.
class FakeStrip : public IWebTabStrip {
public:
    int TabCount() const override { return static_cast<int>(pages.size()); }
    int SelectedTab() const override { return 0; }
    IWebTabPage* Page(int position) const override {
        return position < TabCount() ? pages[static_cast<size_t>(position)].get() : nullptr;
    }
    // No page is ever created: an existing position returns its page and any other returns
    // nullptr.
    IWebTabPage* MakePage(int position) override { return Page(position); }
    std::string TabAddress(int position) const override {
        return position == 0 ? settingsValue.webHomeUrl
                             : historyValue.urls[static_cast<size_t>(position - 1)];
    }
    void SetTabIcon(int position, const QIcon& icon) override { shownIcons[position] = icon; }
    // The home tab has no history entry, so it gets -1. Tab 1 maps to entry 0, which is why the
    // tests check iconFiles[0] after requesting tab 1.
    int EntryOfTab(int position) const override { return position >= 1 ? position - 1 : -1; }
    common::CUrlHistoryTable& history() override { return historyValue; }
    common::CWebTabTable& tabs() override { return tabsValue; }
    common::AppSettings& settings() override { return settingsValue; }
    void SetEvents(IWebTabEvents*) override {}

    std::vector<std::unique_ptr<FakePage>> pages;
    common::CUrlHistoryTable historyValue;
    common::CWebTabTable tabsValue;
    common::AppSettings settingsValue;
    std::map<int, QIcon> shownIcons;
};

// A filled pixmap gives a non-null icon with real pixels to write to disk.
QIcon RedIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

class WebIconKeeperTest : public ::testing::Test {
protected:
    // A Qt application has to exist before any pixmap is made. History entry 0 is filled before
    // the pages are built, because each page takes its first address from TabAddress. The keeper
    // is built after the pages, so that AttachPage can hook every one of them.
    void SetUp() override {
        testsupport::EnsureQtApp();
        folder = common::GetIconTempFolder(dir.path());
        strip.settingsValue.webHomeUrl = "http://home.example/";
        strip.historyValue.urls[0] = "http://a.example/login";
        strip.historyValue.tabKeys[0] = 1;
        strip.historyValue.tabFlags[0] = 1;
        for (int position = 0; position < 2; ++position) {
            strip.pages.push_back(std::make_unique<FakePage>(position));
            strip.pages.back()->pageUrl = QUrl(QString::fromStdString(strip.TabAddress(position)));
        }
        keeper = std::make_unique<WebIconKeeper>(strip, folder, 50);
        for (auto& page : strip.pages)
            keeper->AttachPage(*page);
    }
    FakePage& page(int position) { return *strip.pages[static_cast<size_t>(position)]; }

    testsupport::TempDir dir;
    std::filesystem::path folder;
    FakeStrip strip;
    std::unique_ptr<WebIconKeeper> keeper;
};

TEST_F(WebIconKeeperTest, AnIconThatComesLaterIsSavedAndRecordedOnce) {
    keeper->RequestIcon(1);
    EXPECT_TRUE(keeper->waiting());
    // While the keeper waits, tab 1's file name is already set in the tab table.
    EXPECT_EQ(strip.tabsValue.iconFileNames[1], "1.ico");
    page(1).BringIcon(RedIcon(), QUrl("http://a.example/favicon.ico"));
    EXPECT_FALSE(keeper->waiting());
    // A PNG under the name ".ico": the tree's safe decoder reads it by its content.
    EXPECT_FALSE(store::LoadFavicon(QString::fromStdString((folder / "1.ico").string())).isNull());
    EXPECT_EQ(strip.historyValue.iconFiles[0], "1.ico");
    // Once the file is written, the tab's pending name is cleared and the history entry carries
    // the name instead.
    EXPECT_TRUE(strip.tabsValue.iconFileNames[1].empty()); // done: the file tells from now on
    EXPECT_EQ(strip.tabsValue.fetchedFaviconUrls[1], "http://a.example/favicon.ico");
    EXPECT_FALSE(strip.shownIcons[1].isNull());

    // The next load of the tab finds the file: nothing is waited for.
    keeper->RequestIcon(1);
    // The file from the first request now exists, so the request finishes at once and only sets
    // the tab's file name again.
    EXPECT_FALSE(keeper->waiting());
    EXPECT_EQ(strip.tabsValue.iconFileNames[1], "1.ico");
}

TEST_F(WebIconKeeperTest, AnIconAlreadyThereIsTakenAtOnce) {
    // The icon is present before the request, so no iconChanged is needed for it to be saved.
    page(1).pageIcon = RedIcon();
    keeper->RequestIcon(1);
    EXPECT_FALSE(keeper->waiting());
    EXPECT_TRUE(std::filesystem::exists(folder / "1.ico"));
}

TEST_F(WebIconKeeperTest, ASiteWithoutIconIsRecordedAsNoneAndNotAskedAgain) {
    keeper->RequestIcon(1);
    // WaitFor keeps spinning until the keeper gives up waiting. Only after that are both tables
    // set to "None".
    ASSERT_TRUE(testsupport::WaitFor([&] { return !keeper->waiting(); }));
    EXPECT_EQ(strip.historyValue.iconFiles[0], "None");
    EXPECT_EQ(strip.tabsValue.iconFileNames[1], "None");
    EXPECT_FALSE(std::filesystem::exists(folder / "1.ico"));
    keeper->RequestIcon(1);
    // With "None" recorded, a second request starts no new wait.
    EXPECT_FALSE(keeper->waiting());
    // An icon that comes late after all replaces "None".
    page(1).BringIcon(RedIcon(), QUrl("http://a.example/late.png"));
    EXPECT_EQ(strip.historyValue.iconFiles[0], "1.ico");
    EXPECT_TRUE(std::filesystem::exists(folder / "1.ico"));
}

TEST_F(WebIconKeeperTest, AnIconOfAnotherSiteIsNotTaken) {
    keeper->RequestIcon(1);
    // The page moves to another host before its icon arrives. The keeper ignores that host's icon,
    // keeps waiting and leaves the history entry empty.
    page(1).pageUrl = QUrl("http://127.0.0.2:8080/look-alike");
    page(1).BringIcon(RedIcon(), QUrl("http://127.0.0.2:8080/favicon.ico"));
    EXPECT_TRUE(keeper->waiting());
    EXPECT_TRUE(strip.historyValue.iconFiles[0].empty());
}

TEST_F(WebIconKeeperTest, TheHomeTabRecordsOnlyItsHomePagesIcon) {
    strip.settingsValue.webHomeIconUrl = "0.ico";
    // Away from the home address, the icon goes to "T0.ico" and the home icon setting stays as it
    // was.
    page(0).pageUrl = QUrl("http://other.example/");
    page(0).pageIcon = RedIcon();
    keeper->RequestIcon(0);
    EXPECT_TRUE(std::filesystem::exists(folder / "T0.ico"));
    EXPECT_EQ(strip.settingsValue.webHomeIconUrl, "0.ico");

    // The host differs only in case and the trailing slash is missing, yet this still counts as
    // the home page, so the icon is written as "0.ico".
    page(0).pageUrl = QUrl("http://HOME.example");
    keeper->RequestIcon(0);
    EXPECT_TRUE(std::filesystem::exists(folder / "0.ico"));
    EXPECT_EQ(strip.settingsValue.webHomeIconUrl, "0.ico");
    // With the setting cleared and the file gone, the next request writes both the file and the
    // setting again.
    strip.settingsValue.webHomeIconUrl.clear();
    std::filesystem::remove(folder / "0.ico");
    keeper->RequestIcon(0);
    EXPECT_EQ(strip.settingsValue.webHomeIconUrl, "0.ico");
}

} // namespace
