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
    const long long started = std::stoll(field) * 1000 / ticksPerSecond;
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - started;
}

StartTimings::StartTimings(frame::MainWindow& main) : m_main(main) {
    m_enabled = std::getenv("VELMARQUIST_QUIT_AFTER_SHOW") != nullptr;
    if (m_enabled)
        qApp->installEventFilter(this);
}

bool StartTimings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show && event->type() != QEvent::Paint)
        return false;
    if (watched == &m_main.widget() && event->type() == QEvent::Show && !m_mainShown) {
        m_mainShown = true;
        std::fprintf(stderr, "window shown after %lld ms\n", MillisecondsSinceExec());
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
    QTimer::singleShot(0, &m_main.widget(), [this] {
        std::fprintf(stderr, "start finished after %lld ms\n", MillisecondsSinceExec());
        if (m_progressShown)
            std::fprintf(stderr, "progress window painted %d times\n", m_progressPaints);
        qApp->removeEventFilter(this);
        m_main.RequestEnd();
    });
}

} // namespace app
