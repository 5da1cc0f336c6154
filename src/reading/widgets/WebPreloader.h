#pragma once
// Loads every tab's page at start, one every 100 ms in tab order, on a timer of the window's
// thread (the browsers belong to it); the tab the user looks at is passed over.

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

#include "reading/WebPreloadSchedule.h"
#include "reading/widgets/WebTabPage.h"

namespace reading {

class WebPreloader : public QObject {
    Q_OBJECT
public:
    // `closing` is the tab table's close flag: once set, nothing more is loaded.
    WebPreloader(IWebTabStrip& strip, const std::atomic<int>& closing, QObject* parent = nullptr);

    // Starts loading the tabs unless a run already started; a lone home tab loads nothing.
    void Start();
    // True while tabs are left to load (not once the window closes).
    bool running() const { return m_timer.isActive() && !m_closing; }
    // Told each tab as its page is asked to load (tests and benchmarks follow the order).
    std::function<void(int position)> loading;

private:
    void LoadNext();

    IWebTabStrip& m_strip;
    const std::atomic<int>& m_closing;
    WebPreloadSchedule m_schedule{0};
    QTimer m_timer;
};

} // namespace reading
