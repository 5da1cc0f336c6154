#pragma once
// Running part of a test as a background job of the test's thread, as the program's workers
// run: what it asks of the window is answered while the test's thread serves the event loop.

#include <QObject>

#include <functional>

#include "platform/BackgroundJob.h"
#include "support/QtApp.h"

namespace testsupport {

// Runs `work` on a job and serves the event loop until its end came; false when it did not.
inline bool RunAsJob(const std::function<void()>& work) {
    QObject receiver;
    platform::BackgroundJob job;
    bool ended = false;
    if (!job.Start(
            receiver, [&work](platform::BackgroundJob::Context&) { work(); }, [&ended] { ended = true; }))
        return false;
    return WaitFor([&ended] { return ended; });
}

} // namespace testsupport
