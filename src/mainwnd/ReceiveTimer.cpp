/*
 * Decides each step of the automatic receive timer from the first options word, the check interval
 * and the busy flags, and the caller arms or drops its timer as told. The only state is whether
 * the check at start is still owed; Start sets it and Fire clears it when it starts a receive, so
 * Start must run before Fire.
 */
#include "mainwnd/ReceiveTimer.h"

#include "common/OptionBits.h"

#include <algorithm>

namespace mainwnd {

namespace {

constexpr int kMinuteMs = 60000;

bool Periodic(uint32_t options) {
    return (options & common::kOptionReceivePeriodically) != 0;
}

ReceiveTimerStep Period(int checkIntervalMinutes) {
    // A zero or negative interval leaves the timer dead; 5 minutes rearms it for 300000 ms.
    if (checkIntervalMinutes <= 0)
        return {};
    return {ReceiveTimerAction::Rearm, checkIntervalMinutes * kMinuteMs};
}

} // namespace

ReceiveTimerStep ReceiveTimer::Start(uint32_t options, int checkIntervalMinutes) {
    m_startCheckPending = (options & common::kOptionReceiveAtStart) != 0;
    if (m_startCheckPending)
        return {ReceiveTimerAction::Rearm, kStartCheckDelayMs};
    return Periodic(options) ? Period(checkIntervalMinutes) : ReceiveTimerStep{};
}

ReceiveTimerStep ReceiveTimer::Fire(uint32_t options, int checkIntervalMinutes, const BusyFlags& busy) {
    if (!Periodic(options) && !m_startCheckPending)
        return {};
    if (busy.Any()) {
        // The check at start waits its turn even when periodic checking is off.
        return Period(m_startCheckPending ? std::max(1, checkIntervalMinutes) : checkIntervalMinutes);
    }
    m_startCheckPending = false;
    return {ReceiveTimerAction::ReceiveAll, 0};
}

ReceiveTimerStep ReceiveTimer::AfterReceive(uint32_t options, int checkIntervalMinutes) const {
    return Periodic(options) ? Period(checkIntervalMinutes) : ReceiveTimerStep{};
}

} // namespace mainwnd
