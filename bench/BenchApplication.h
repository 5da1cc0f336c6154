#pragma once
// The application of a benchmark program that shows windows or web pages: made in main before
// the benchmarks run and ended there after them. An application kept in a function's static is
// ended during the program's exit, after the main thread's own storage is gone, where the web
// engine's clean-up of its shared graphics context crashes.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace bench {

// Runs the benchmarks named on the command line under one application on the offscreen
// platform, web engine ready (as root with its sandbox off, which refuses to start as root).
// `beforeEnd` ends what the benchmarks kept for the whole run (windows, pages) while the
// application still runs.
inline int RunUnderApplication(int argc, char** argv, const std::function<void()>& beforeEnd = {}) {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (beforeEnd)
        beforeEnd();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
