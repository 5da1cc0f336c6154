#pragma once
// One web-mail tab's page as the icon, preloading and page-input parts see it, and the tab strip
// that owns the pages. The strip makes a page's view on first use and may delete it (a rebuild, a
// deleted tab); the other parts borrow pages by position and never keep a pointer across events.
// Every call runs on the window's thread.

#include <QIcon>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <string>

class QWidget;

namespace common {
struct AppSettings;
struct CUrlHistoryTable;
struct CWebTabTable;
} // namespace common

namespace reading {

class IWebTabEvents;

// "scheme://host:port" of an address, the port always written (the scheme's default when the
// address names none); empty for an address without host. Two pages share an origin exactly when
// these texts are equal.
QString WebOrigin(const QUrl& url);

class IWebTabPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The tab position (0 the home tab) the page belongs to now; it moves down when a tab before
    // it is deleted.
    virtual int position() const = 0;
    // The address the page shows now (after redirects), and its title.
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    QString origin() const { return WebOrigin(url()); }
    // Runs script in the page's main frame, in a world of its own apart from the page's scripts;
    // `done` gets the script's last value on the window's thread, and is not called once the
    // page is gone.
    virtual void RunScript(const QString& script, std::function<void(const QVariant&)> done = {}) = 0;
    // The view that shows the page: key events sent to it reach this page and no other window.
    virtual QWidget* view() const = 0;
    // The icon the engine found for the page (fetched over the page's own scheme and connection);
    // null and empty until then.
    virtual QIcon icon() const = 0;
    virtual QUrl iconUrl() const = 0;
    virtual void Navigate(const QUrl& url) = 0;

signals:
    // The engine has the page's icon (or lost it: a null icon, an empty address).
    void iconChanged(const QIcon& icon);
    void iconUrlChanged(const QUrl& url);
    // A load ended; ok is false for a page that could not be reached.
    void loadFinished(bool ok);
};

// The tab strip of the web-mail view, as the icon, preloading and page-input parts use it.
class IWebTabStrip {
public:
    virtual ~IWebTabStrip() = default;
    // Tabs shown (the home tab counts), and the selected one (-1 when none).
    virtual int TabCount() const = 0;
    virtual int SelectedTab() const = 0;
    // A tab's page; null when its view was never made or the position is past the last tab.
    virtual IWebTabPage* Page(int position) const = 0;
    // A tab's page, made without loading anything when it is missing; null past the last tab.
    virtual IWebTabPage* MakePage(int position) = 0;
    // The address a tab starts at: the home URL for tab 0, its entry's URL for the others.
    virtual std::string TabAddress(int position) const = 0;
    // The picture a tab shows beside its caption.
    virtual void SetTabIcon(int position, const QIcon& icon) = 0;
    // The entry of the history table that a tab shows; -1 for the home tab and past the last.
    virtual int EntryOfTab(int position) const = 0;
    // The tables and settings the strip works on (the home tab's icon is the setting
    // "WebHomeIconUrl"); a change to them shows after the next rebuild.
    virtual common::CUrlHistoryTable& history() = 0;
    virtual common::CWebTabTable& tabs() = 0;
    virtual common::AppSettings& settings() = 0;
    // Where the strip reports to (null: nobody); the strip does not own it.
    virtual void SetEvents(IWebTabEvents* events) = 0;
};

// What the strip tells the icon and preloading parts; set on the strip with SetEvents.
class IWebTabEvents {
public:
    virtual ~IWebTabEvents() = default;
    // A tab's page was made, before it loads anything.
    virtual void PageMade(IWebTabStrip& /*strip*/, IWebTabPage& /*page*/) {}
    // A tab became the selected one and has a page (its icon may be asked for).
    virtual void TabShown(IWebTabStrip& strip, int position) = 0;
    // A tab's page loaded with a real title (not the page of an unreachable server).
    virtual void TabLoaded(IWebTabStrip& strip, int position) = 0;
    // The first completed load of a run that asked for every tab at start: load the others.
    virtual void StartPreloading(IWebTabStrip& strip) = 0;
    // A tab's page is about to be deleted or moved; stop using it.
    virtual void TabsChanged(IWebTabStrip& strip) = 0;
    // True while background work of these parts still runs (the end of a run waits for it).
    virtual bool IsBusy() const = 0;
};

} // namespace reading
