#pragma once
// One QApplication for the tests of a program, on the offscreen platform, made on first use.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "support/Waits.h"

namespace testsupport {

enum class QtAppKind {
    Widgets,
    // Qt WebEngine views will be made: its set-up must come before the application.
    WithWebEngine,
};

// What the support files linked into a test program set up on the application when it is made
// (a check every window goes through, say); each adds itself before main runs.
using QtAppHook = void (*)(QApplication&);
inline std::vector<QtAppHook>& QtAppHooks() {
    static std::vector<QtAppHook> hooks;
    return hooks;
}

// The application; `kind` counts only for the call that makes it, so a program whose tests use
// WebEngine asks for it in each of them.
inline QApplication& EnsureQtApp(QtAppKind kind = QtAppKind::Widgets) {
    static int argc = 1;
    static char name[] = "velm-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (!std::getenv("QT_QPA_PLATFORM"))
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (kind == QtAppKind::WithWebEngine) {
            // As root WebEngine needs its sandbox off; the test's environment says so, this
            // covers a run by hand.
            if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
                ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        }
    }
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        for (QtAppHook hook : QtAppHooks())
            hook(*made);
        return made;
    }();
    return *app;
}

// A window whose run ended asked the application to quit; with no application loop running, the
// request stays and every dialog's loop made later in the process would end at once. Runs the
// application's loop, as the program does after its window, so that the request is taken.
inline void TakeQuitRequest() {
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Runs the event loop until `done` holds; answers `done()`. The time-out only bounds a hang.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs = kHangTimeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs the event loop until every call queued on this thread before has run: a queued call of
// its own comes after them.
inline bool WaitForQueuedCalls(int timeoutMs = kHangTimeoutMs) {
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    return WaitFor([&] { return *reached; }, timeoutMs);
}

} // namespace testsupport
