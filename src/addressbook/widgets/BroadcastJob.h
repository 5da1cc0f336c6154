#pragma once
// A broadcast worker's run as a background job of the window's thread, at idle priority: the
// worker's questions go to the window through the job, and a close ends the run, drops the
// questions not put yet and returns once the job has ended.

#include <QObject>

#include "addressbook/BroadcastWorker.h"
#include "platform/BackgroundJob.h"

namespace addressbook {

class BroadcastJob {
public:
    // `window` lives on the thread the questions are asked on.
    explicit BroadcastJob(QObject& window) : m_window(window) {}
    ~BroadcastJob() { m_job.Stop(); }
    BroadcastJob(const BroadcastJob&) = delete;
    BroadcastJob& operator=(const BroadcastJob&) = delete;

    // Takes the state word to sending and runs `worker`; false when a run is on already. The
    // worker lives until Close.
    bool Start(BroadcastWorker& worker);
    void Close(BroadcastWorker& worker);
    bool IsRunning() const { return m_job.IsRunning(); }

private:
    QObject& m_window;
    platform::BackgroundJob m_job;
};

} // namespace addressbook
