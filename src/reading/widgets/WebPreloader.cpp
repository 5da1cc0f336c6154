#include "reading/widgets/WebPreloader.h"

namespace reading {

WebPreloader::WebPreloader(IWebTabStrip& strip, const std::atomic<int>& closing, QObject* parent)
    : QObject(parent), m_strip(strip), m_closing(closing) {
    // One shot at a time, started again after each load: the loads stay 100 ms apart even when
    // the window's thread was held up, where a repeating timer would catch up at once.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(WebPreloadSchedule::kSpacingMs);
    connect(&m_timer, &QTimer::timeout, this, &WebPreloader::LoadNext);
}

void WebPreloader::Start() {
    if (running())
        return;
    m_schedule = WebPreloadSchedule(m_strip.TabCount());
    if (!m_schedule.finished() && !m_closing)
        m_timer.start();
}

void WebPreloader::LoadNext() {
    if (m_closing)
        return;
    const std::optional<int> position = m_schedule.Next(m_strip.SelectedTab());
    if (!position)
        return;
    if (IWebTabPage* page = m_strip.MakePage(*position)) {
        if (loading)
            loading(*position);
        page->Navigate(QUrl::fromUserInput(QString::fromStdString(m_strip.TabAddress(*position))));
    }
    if (!m_schedule.finished())
        m_timer.start();
}

} // namespace reading
