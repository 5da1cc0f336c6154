#pragma once
// How long a test waits for something that is to happen. Every wait ends as soon as its condition
// holds, so this only bounds a hang: it is minutes, so that a machine loaded many times over still
// passes, and CTest's time-out per test stays the last backstop.

namespace testsupport {

constexpr int kHangTimeoutMs = 5 * 60 * 1000;

} // namespace testsupport
