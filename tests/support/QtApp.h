#pragma once
// One QApplication for the tests of a program, on the offscreen platform, made on first use.

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace testsupport {

inline QApplication& EnsureQtApp() {
    static int argc = 1;
    static char name[] = "velm-test";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until `done` holds or `timeoutMs` passed; answers `done()`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs the event loop until every call queued on this thread before has run: a queued call of
// its own comes after them.
inline bool WaitForQueuedCalls(int timeoutMs = 30000) {
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return WaitFor([&] { return *reached; }, timeoutMs);
}

} // namespace testsupport
