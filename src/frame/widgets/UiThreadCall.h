#pragma once
// Running a piece of work on the user-interface thread from any thread and waiting for its result,
// so a worker (receive, send, broadcast) never touches a widget itself.

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>

#include "platform/BackgroundJob.h"

namespace frame {

// Runs `work` on the thread of `context` (the main window) and answers its result: at once when
// called on that thread, else through a blocking queued call. A background job's work asks through
// its job, so a Wait for the job on that thread answers the call instead of deadlocking.
template <typename Work> auto CallOnUiThread(QObject& context, Work work) -> decltype(work()) {
    if (QThread::currentThread() == context.thread())
        return work();
    if (platform::BackgroundJob::Context* job = platform::BackgroundJob::Context::Current();
        job && job->receiverThread() == context.thread())
        return job->Ask(std::move(work));
    if constexpr (std::is_void_v<decltype(work())>) {
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    } else {
        decltype(work()) result{};
        QMetaObject::invokeMethod(
            &context, [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

} // namespace frame
