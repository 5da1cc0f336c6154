#pragma once
// How the broadcast page and its send worker meet: the process-wide state word (idle, sending,
// stop requested), a close flag, and waits that end early on a stop or a close. The clock is
// injectable so that tests pass the pacing and the pause before a reconnect without waiting.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace addressbook {

// Values of the state word.
inline constexpr int kBroadcastIdle = 0;
inline constexpr int kBroadcastSending = 1;
inline constexpr int kBroadcastStopRequested = 2;

// The process-wide state word: at most one broadcast runs at a time.
std::atomic<int>& BroadcastState();

// Time and waiting for the worker.
class BroadcastClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~BroadcastClock() = default;
    virtual TimePoint Now() = 0;
    // Waits on `wake` (with `lock` held) at most until `until`; may return early.
    virtual void WaitOn(std::condition_variable& wake, std::unique_lock<std::mutex>& lock,
                        TimePoint until) = 0;
};

// The real clock.
BroadcastClock& SteadyBroadcastClock();

class BroadcastControl {
public:
    enum class WaitEnd { kElapsed, kStopped, kClosed };

    explicit BroadcastControl(BroadcastClock& clock = SteadyBroadcastClock()) : m_clock(clock) {}

    // Takes the state word from idle to sending; false when a run is on already.
    static bool Begin();
    // Back to idle at the end of a run.
    static void End();
    // A stop asked while a run is on (before its thread started too): the mail in progress is
    // finished, then the run ends. Wakes every wait.
    void RequestStop();
    bool StopRequested() const { return BroadcastState().load() == kBroadcastStopRequested; }
    // The window goes: every wait ends at once, and `onClose` runs (it cancels the session in
    // progress).
    void Close();
    bool Closed() const { return m_closed.load(); }
    void SetOnClose(std::function<void()> onClose);

    BroadcastClock::TimePoint Now() { return m_clock.Now(); }
    // Waits until `until`; a close ends the wait, and so does a stop when `stopWakes`.
    WaitEnd WaitUntil(BroadcastClock::TimePoint until, bool stopWakes = true);

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
    };

    BroadcastClock& m_clock;
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
    std::atomic<bool> m_closed{false};
    std::function<void()> m_onClose;
};

} // namespace addressbook
