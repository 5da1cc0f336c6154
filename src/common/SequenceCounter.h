#pragma once
// The one-byte counter ("SeqNo") that new mail file names take two hex digits from: the receive
// run and the copies of imported mails draw from the same counter, from different threads, so
// it is atomic. Incrementing 255 gives 0. A copy of the settings takes the value it has then.

#include <atomic>
#include <cstdint>

namespace common {

class SequenceCounter {
public:
    SequenceCounter() = default;
    explicit SequenceCounter(int value) : m_value(static_cast<uint8_t>(value & 0xFF)) {}
    SequenceCounter(const SequenceCounter& other) : m_value(other.m_value.load()) {}
    SequenceCounter& operator=(const SequenceCounter& other) {
        m_value.store(other.m_value.load());
        return *this;
    }

    // Moves the counter on by one and answers its new value.
    uint8_t Next() { return static_cast<uint8_t>(m_value.fetch_add(1) + 1); }
    uint8_t Value() const { return m_value.load(); }
    // Keeps the low 8 bits of `value`.
    void Set(int value) { m_value.store(static_cast<uint8_t>(value & 0xFF)); }

private:
    std::atomic<uint8_t> m_value{0};
};

} // namespace common
