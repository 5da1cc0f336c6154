#pragma once
// One QApplication for the tests of a program, on the offscreen platform, made on first use.

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <functional>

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
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace testsupport
