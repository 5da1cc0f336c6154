#include "addressbook/widgets/BroadcastJob.h"

#include "platform/WorkerThreads.h"

namespace addressbook {

bool BroadcastJob::Start(BroadcastWorker& worker) {
    if (m_job.IsRunning() || !BroadcastControl::Begin())
        return false;
    return m_job.Start(m_window, [&worker](platform::BackgroundJob::Context&) {
        // The window and everything else the user does come first.
        platform::RunAtIdlePriority();
        worker.Run();
    });
}

void BroadcastJob::Close(BroadcastWorker& worker) {
    worker.Close();
    m_job.Stop();
}

} // namespace addressbook
