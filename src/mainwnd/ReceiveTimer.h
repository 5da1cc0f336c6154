#pragma once
// When the automatic receive timer is armed and what it does when it fires: receive from all
// accounts, wait for the busy work to end, or nothing.

#include <cstdint>

namespace mainwnd {

constexpr int kStartCheckDelayMs = 100;

struct BusyFlags {
    bool list = false;
    bool send = false;
    bool receive = false;
    bool broadcast = false;
    bool forward = false;
    bool Any() const { return list || send || receive || broadcast || forward; }
};

enum class ReceiveTimerAction {
    None,       // the timer stays dead
    ReceiveAll, // start a receive of all accounts
    Rearm,      // arm again with `milliseconds`
};

struct ReceiveTimerStep {
    ReceiveTimerAction action = ReceiveTimerAction::None;
    int milliseconds = 0;
    bool operator==(const ReceiveTimerStep&) const = default;
};

// The timer's plan for one run. `options` is the first options word.
class ReceiveTimer {
public:
    // At start: the check at start after 100 ms (0x4), else the first period (0x2), else nothing.
    ReceiveTimerStep Start(uint32_t options, int checkIntervalMinutes);
    // The timer fired (it is dead now).
    ReceiveTimerStep Fire(uint32_t options, int checkIntervalMinutes, const BusyFlags& busy);
    // A receive run ended: the next period, when periodic checking is on.
    ReceiveTimerStep AfterReceive(uint32_t options, int checkIntervalMinutes) const;

private:
    bool m_startCheckPending = false;
};

} // namespace mainwnd
