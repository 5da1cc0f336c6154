/*
 * Implements the run state and the waits. Begin, End and RequestStop move the process-wide atomic
 * so at most one run is sending and a stop is recorded only during a run. Close and RequestStop
 * notify the shared condition variable while holding its mutex, and WaitUntil rechecks close, stop
 * and time under that mutex after every wake.
 */
#include "addressbook/BroadcastControl.h"

namespace addressbook {

namespace {

class SteadyClock : public BroadcastClock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void WaitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock, TimePoint until) override {
        wake.wait_until(lock, until);
    }
};

} // namespace

std::atomic<int>& BroadcastState() {
    static std::atomic<int> state{kBroadcastIdle};
    return state;
}

BroadcastClock& SteadyBroadcastClock() {
    static SteadyClock clock;
    return clock;
}

bool BroadcastControl::Begin() {
    int idle = kBroadcastIdle;
    // This fails while the state is sending or stop-requested, so a second Begin returns false.
    return BroadcastState().compare_exchange_strong(idle, kBroadcastSending);
}

void BroadcastControl::End() {
    BroadcastState().store(kBroadcastIdle);
}

void BroadcastControl::RequestStop() {
    int sending = kBroadcastSending;
    // Only sending becomes stop-requested, so a stop while idle changes nothing. The notify under
    // the mutex cannot fall between a waiter's check and its wait.
    BroadcastState().compare_exchange_strong(sending, kBroadcastStopRequested);
    std::lock_guard lock(m_shared->mutex);
    m_shared->wake.notify_all();
}

void BroadcastControl::Close() {
    std::function<void()> onClose;
    {
        std::lock_guard lock(m_shared->mutex);
        // The flag is set under the mutex that WaitUntil checks under, so the wake is never
        // missed. The callback is copied here and run after unlocking, so it may call back into
        // this object without relocking the mutex.
        m_closed.store(true);
        onClose = m_onClose;
        m_shared->wake.notify_all();
    }
    if (onClose)
        onClose();
}

void BroadcastControl::SetOnClose(std::function<void()> onClose) {
    std::lock_guard lock(m_shared->mutex);
    m_onClose = std::move(onClose);
}

BroadcastControl::WaitEnd BroadcastControl::WaitUntil(BroadcastClock::TimePoint until, bool stopWakes) {
    std::unique_lock lock(m_shared->mutex);
    // Looping covers early or spurious returns from WaitOn. A close wins over a stop, and a stop
    // wins over elapsed time.
    while (true) {
        if (m_closed.load())
            return WaitEnd::kClosed;
        if (stopWakes && StopRequested())
            return WaitEnd::kStopped;
        if (m_clock.Now() >= until)
            return WaitEnd::kElapsed;
        m_clock.WaitOn(m_shared->wake, lock, until);
    }
}

} // namespace addressbook
