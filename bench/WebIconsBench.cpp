// The web tabs' site icons: 30 sites on loopback (each its own port, a page and a "favicon.ico"),
// loaded in 30 tab pages of the web-mail profile at once; the icons come from the engine and the
// keeper writes them into the icon folder. Peer: one `curl` fetching the same 30 icon URLs.
// Reported (medians of 9 runs, in ms): the load with icons until every icon file is written, the
// same load with the engine asking for no icons (no keeper), their difference (what the icons cost),
// the time from the last page loaded to the last icon written, and curl's time; the ratios to curl.
// The keeper's own share: the time spent in its handling of the pages' icons and loads (a part of
// the icons' cost that does not wait on the engine). Also what the servers received: icon requests per site
// in a load with icons (1 is the rule) and in all the loads without. Each load has a data folder (so a
// web-mail profile) of its own: a profile keeps the icons it has seen and would give them again without a
// request. Goal: the icons' cost within 1.5 times curl's.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>
#include <vector>

#include "common/AppSettings.h"
#include "common/DataFolder.h"
#include "common/WebTables.h"
#include "reading/WebTabModel.h"
#include "reading/widgets/WebIconKeeper.h"
#include "reading/widgets/WebTabView.h"

#include "BenchApplication.h"

namespace fs = std::filesystem;
using namespace reading;

namespace {

constexpr int kSites = 30;
constexpr int kRuns = 9;

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// A data folder of its own; it goes when the run ends, since the engine writes into its profile
// folder until then.
fs::path TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "velm-webicons-bench-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    bench::RemoveAtEnd(folder);
    return folder;
}

QByteArray IcoBytes() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray ico("\0\0\1\0\1\0", 6);
    auto le16 = [&ico](int v) { ico.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    ico.append(char(16)).append(char(16)).append(char(0)).append(char(0));
    le16(1);
    le16(32);
    le16(png.size() & 0xffff);
    le16(png.size() >> 16);
    le16(22);
    le16(0);
    return ico + png;
}

// One site: "/" a page, "/favicon.ico" its icon; one answer per connection.
class Site {
public:
    // Icon requests received by all sites.
    static inline int iconRequests = 0;

    Site() {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString Url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
    }

private:
    void Answer(QTcpSocket* socket) {
        QByteArray& pending = m_pending[socket];
        pending += socket->readAll();
        if (!pending.contains("\r\n\r\n"))
            return;
        const QByteArray path = pending.split(' ').value(1);
        m_pending.erase(socket);
        static const QByteArray ico = IcoBytes();
        const bool icon = path == "/favicon.ico";
        iconRequests += icon ? 1 : 0;
        const QByteArray body = icon ? ico : QByteArray("<!DOCTYPE html><title>site</title><p>mail</p>");
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " +
                      QByteArray(icon ? "image/x-icon" : "text/html; charset=utf-8") +
                      "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::map<QTcpSocket*, QByteArray> m_pending;
};

// The tab strip of 30 site tabs, each page made at once.
class Strip : public IWebTabStrip {
public:
    // The first site is the home tab's, the others are registered tabs 1 to 29.
    Strip(const fs::path& data, const std::vector<std::unique_ptr<Site>>& sites) : m_data(data) {
        settingsValue.webHomeUrl = sites[0]->Url("/").toStdString();
        for (size_t i = 1; i < sites.size(); ++i) {
            historyValue.urls[i - 1] = sites[i]->Url("/").toStdString();
            historyValue.tabFlags[i - 1] = 1;
        }
        AssignWebTabKeys(historyValue);
    }
    // Every tab's icon recorded.
    bool AllRecorded() const {
        if (settingsValue.webHomeIconUrl.empty())
            return false;
        for (int entry = 0; entry < kSites - 1; ++entry)
            if (historyValue.iconFiles[static_cast<size_t>(entry)].empty())
                return false;
        return true;
    }
    bool AnyMissed() const {
        if (settingsValue.webHomeIconUrl == "None")
            return true;
        for (int entry = 0; entry < kSites - 1; ++entry)
            if (historyValue.iconFiles[static_cast<size_t>(entry)] == "None")
                return true;
        return false;
    }
    int TabCount() const override { return reading::CountWebHistoryEntries(historyValue) + 1; }
    int SelectedTab() const override { return 0; }
    IWebTabPage* Page(int position) const override {
        const auto view = m_views.find(position);
        return view == m_views.end() ? nullptr : view->second.get();
    }
    IWebTabPage* MakePage(int position) override {
        auto& view = m_views[position];
        if (!view)
            view = std::make_unique<WebTabView>(WebMailProfile(m_data), position, &m_place);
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
    void SetEvents(IWebTabEvents*) override {}

    common::CUrlHistoryTable historyValue;
    common::CWebTabTable tabsValue;
    common::AppSettings settingsValue;

private:
    fs::path m_data;
    QWidget m_place;
    std::map<int, std::unique_ptr<WebTabView>> m_views;
};

struct LoadTimes {
    double pagesMs = 0;  // the last page loaded
    double iconsMs = 0;  // the last icon file written (0 without icons)
    double keeperMs = 0; // in the keeper's handlers of icons and loads
};

LoadTimes LoadSites(const std::vector<std::unique_ptr<Site>>& sites, bool icons) {
    const fs::path data = TempFolder();
    LoadTimes times;
    {
        Strip strip(data, sites);
        WebIconKeeper keeper(strip, common::GetIconTempFolder(data));
        int loaded = 0;
        QElapsedTimer clock;
        QElapsedTimer inKeeper;
        qint64 keeperNs = 0;
        for (int tab = 0; tab < kSites; ++tab) {
            IWebTabPage& page = *strip.MakePage(tab);
            // Without icons no keeper watches the page: it would ask again for the icons missing.
            if (icons) {
                // Slots run in the order they were connected: these two enclose the keeper's.
                QObject::connect(&page, &IWebTabPage::iconChanged, [&] { inKeeper.start(); });
                keeper.AttachPage(page);
                QObject::connect(&page, &IWebTabPage::iconChanged,
                                 [&] { keeperNs += inKeeper.nsecsElapsed(); });
            } else {
                WebIconKeeper::SetIconsWanted(page, false);
            }
            QObject::connect(&page, &IWebTabPage::loadFinished, &keeper, [&, tab] {
                ++loaded;
                if (icons) {
                    inKeeper.start();
                    keeper.RequestIcon(tab);
                    keeperNs += inKeeper.nsecsElapsed();
                }
            });
        }
        clock.start();
        for (int tab = 0; tab < kSites; ++tab)
            strip.Page(tab)->Navigate(QUrl(QString::fromStdString(strip.TabAddress(tab))));
        WaitFor([&] { return loaded == kSites; });
        times.pagesMs = clock.nsecsElapsed() / 1e6;
        if (icons) {
            WaitFor([&] { return strip.AllRecorded(); });
            times.iconsMs = clock.nsecsElapsed() / 1e6;
            if (strip.AnyMissed())
                times.iconsMs = -1; // a site's icon was missed: the run does not count
            times.keeperMs = keeperNs / 1e6;
        }
    }
    return times;
}

double CurlMs(const std::vector<std::unique_ptr<Site>>& sites) {
    QStringList arguments{QStringLiteral("-s")};
    for (const auto& site : sites)
        arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << site->Url("/favicon.ico");
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), arguments);
    WaitFor([&] { return curl.state() == QProcess::NotRunning; });
    return clock.nsecsElapsed() / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_WebIcons(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    std::vector<std::unique_ptr<Site>> sites;
    for (int i = 0; i < kSites; ++i)
        sites.push_back(std::make_unique<Site>());
    LoadSites(sites, true); // the engine's processes start once
    std::vector<double> withIcons, lastPageToLastIcon, withoutIcons, curl, keeper;
    int iconRequestsWith = 0;
    int iconRequestsWithout = 0;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            Site::iconRequests = 0;
            const LoadTimes on = LoadSites(sites, true);
            iconRequestsWith += Site::iconRequests;
            if (on.iconsMs < 0) {
                state.SkipWithError("a site's icon was missed");
                return;
            }
            withIcons.push_back(on.iconsMs);
            lastPageToLastIcon.push_back(on.iconsMs - on.pagesMs);
            keeper.push_back(on.keeperMs);
            Site::iconRequests = 0;
            withoutIcons.push_back(LoadSites(sites, false).pagesMs);
            iconRequestsWithout += Site::iconRequests;
            curl.push_back(CurlMs(sites));
        }
    }
    const double iconsCost = Median(withIcons) - Median(withoutIcons);
    state.counters["with_icons_ms"] = Median(withIcons);
    state.counters["without_icons_ms"] = Median(withoutIcons);
    state.counters["icons_cost_ms"] = iconsCost;
    state.counters["after_last_page_ms"] = Median(lastPageToLastIcon);
    state.counters["curl_ms"] = Median(curl);
    state.counters["cost_to_curl"] = iconsCost / Median(curl);
    state.counters["after_last_page_to_curl"] = Median(lastPageToLastIcon) / Median(curl);
    state.counters["keeper_ms"] = Median(keeper);
    state.counters["keeper_to_curl"] = Median(keeper) / Median(curl);
    state.counters["icon_requests_per_site"] = double(iconRequestsWith) / (kRuns * kSites);
    state.counters["icon_requests_without"] = iconRequestsWithout;
}
BENCHMARK(BM_WebIcons)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunUnderApplication(argc, argv);
}
