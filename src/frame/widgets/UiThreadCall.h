#pragma once
// Running work on the user-interface thread and waiting for its result, from that thread
// or from a background job of it, so a worker (receive, send, server operations) never touches a
// widget itself.

#include <QObject>

#include <cassert>
#include <type_traits>

#include "platform/BackgroundJob.h"

namespace frame {

// Runs `work` on the thread of `context` (the main window) and answers its result: at once when
// called on that thread, else through the job that runs on this thread, which a job's owner on
// that thread answers however it waits. Any other thread has no way to ask: it gets nothing.
template <typename Work> auto CallOnUiThread(QObject& context, Work work) -> decltype(work()) {
    if (platform::OnThreadOf(context))
        return work();
    platform::BackgroundJob::Context* job = platform::BackgroundJob::Context::Current();
    const bool asksThroughJob = job && job->receiverThread() == context.thread();
    assert(asksThroughJob && "a thread that asks the window is a job of it");
    if (asksThroughJob)
        return job->Ask(std::move(work));
    if constexpr (!std::is_void_v<decltype(work())>)
        return decltype(work()){};
}

} // namespace frame
