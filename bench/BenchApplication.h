#pragma once
// The application of a benchmark program that shows windows or web pages: made in main before
// the benchmarks run and ended there after them. An application kept in a function's static is
// ended during the program's exit, after the main thread's own storage is gone, where the web
// engine's clean-up of its shared graphics context crashes.

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>
#include <vector>

namespace bench {

// The folders a web profile keeps its storage in: the engine writes into them as long as it
// runs, also after the profile's pages and the profile are gone, so they go after it has ended.
inline std::vector<std::filesystem::path>& FoldersRemovedAtEnd() {
    static std::vector<std::filesystem::path> folders;
    return folders;
}
inline void RemoveAtEnd(const std::filesystem::path& folder) {
    FoldersRemovedAtEnd().push_back(folder);
}

// Runs the benchmarks named on the command line under one application on the offscreen
// platform, web engine ready (as root with its sandbox off, which refuses to start as root).
// `beforeEnd` ends what the benchmarks kept for the whole run (windows, pages) while the
// application still runs. The folders given to RemoveAtEnd go once the application, and with it
// the web engine, has ended.
inline int RunUnderApplication(int argc, char** argv, const std::function<void()>& beforeEnd = {}) {
    if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int result = 0;
    {
        QApplication application(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            result = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            if (beforeEnd)
                beforeEnd();
            benchmark::Shutdown();
        }
    }
    for (const std::filesystem::path& folder : FoldersRemovedAtEnd()) {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    return result;
}

} // namespace bench
