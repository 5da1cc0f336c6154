/*
 * Times a start for benchmarks when the environment variable is set. An application-wide event
 * filter watches Show and Paint events to report the progress window and the main window's first
 * paint. StartFinished reports the end of the start. The run is ended once both the main paint and
 * the finish have happened, in either order.
 */
#include "app/StartTimings.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "frame/widgets/MainWindow.h"

namespace app {

// Takes the process start time, in clock ticks since boot, from field 22 of /proc/self/stat and
// subtracts it from CLOCK_BOOTTIME. Fields are parsed after the last ')' so a command name holding
// spaces or parentheses cannot shift them.
long long MillisecondsSinceExec() {
    std::ifstream stat("/proc/self/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22 && fields >> field; ++index) {
    }
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (field.empty() || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    // Ticks are multiplied before the division, so 250 ticks at 100 per second gives 2500 ms
    // without losing the fraction.
    const long long started = std::stoll(field) * 1000 / ticksPerSecond;
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - started;
}

StartTimings::StartTimings(frame::MainWindow& main) : m_main(main) {
    m_enabled = std::getenv("VELMARQUIST_QUIT_AFTER_SHOW") != nullptr;
    if (m_enabled)
        qApp->installEventFilter(this);
}

// Every path returns false, so each event still reaches its widget.
bool StartTimings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show && event->type() != QEvent::Paint)
        return false;
    // The main window counts as shown once it or one of its parts painted: what the user sees.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && event->type() == QEvent::Paint && !m_mainShown && widget->window() == &m_main.widget()) {
        m_mainShown = true;
        std::fprintf(stderr, "window shown after %lld ms\n", MillisecondsSinceExec());
        EndWhenSeen();
    } else if (watched->objectName() == QLatin1String("progressWindow")) {
        if (event->type() == QEvent::Paint)
            ++m_progressPaints;
        else if (!m_progressShown) {
            m_progressShown = true;
            std::fprintf(stderr, "progress window shown after %lld ms\n", MillisecondsSinceExec());
        }
    }
    return false;
}

void StartTimings::StartFinished() {
    if (!m_enabled)
        return;
    std::fprintf(stderr, "start finished after %lld ms\n", MillisecondsSinceExec());
    if (m_progressShown)
        std::fprintf(stderr, "progress window painted %d times\n", m_progressPaints);
    m_finished = true;
    EndWhenSeen();
}

void StartTimings::EndWhenSeen() {
    // The run ends once the start is done and the window was painted, whichever comes last.
    if (!m_finished || !m_mainShown || m_ending)
        return;
    // Set before scheduling so a second call cannot schedule a second end.
    m_ending = true;
    // The end is deferred to the event loop with a zero-delay timer rather than requested from
    // inside the filter or StartFinished; the filter is removed before RequestEnd.
    QTimer::singleShot(0, &m_main.widget(), [this] {
        qApp->removeEventFilter(this);
        m_main.RequestEnd();
    });
}

} // namespace app
