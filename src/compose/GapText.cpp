/*
 * Keeps the text as one vector with an unused gap between `m_gapStart` and `m_gapEnd`: the text is
 * the units before the gap followed by the units after it. Replace moves the gap to the edit
 * point, lets the removed units join the gap and writes into it, so edits near each other move few
 * units.
 */
#include "compose/GapText.h"

#include <algorithm>

namespace compose {

void GapText::Assign(std::u16string_view text) {
    m_buffer.assign(text.begin(), text.end());
    m_gapStart = m_gapEnd = m_buffer.size();
}

std::u16string GapText::Substr(int position, int count) const {
    const int size = Size();
    position = std::clamp(position, 0, size);
    count = std::clamp(count, 0, size - position);
    std::u16string out;
    out.reserve(count);
    const size_t from = static_cast<size_t>(position);
    const size_t to = from + static_cast<size_t>(count);
    // The part before the gap, then the part after it.
    if (from < m_gapStart)
        out.append(m_buffer.begin() + from, m_buffer.begin() + std::min(to, m_gapStart));
    // Example: buffer "ab", a gap of 3, then "cd" (gapStart 2, gapEnd 5); Substr(1, 2) takes "b"
    // before the gap, then reads from 2+3=5 to 3+3=6 for "c", giving "bc".
    if (to > m_gapStart) {
        const size_t start = std::max(from, m_gapStart) + GapLength();
        out.append(m_buffer.begin() + start, m_buffer.begin() + to + GapLength());
    }
    return out;
}

void GapText::MoveGapTo(size_t position) {
    if (position < m_gapStart) {
        const size_t moved = m_gapStart - position;
        std::move_backward(m_buffer.begin() + position, m_buffer.begin() + m_gapStart,
                           m_buffer.begin() + m_gapEnd);
        m_gapStart -= moved;
        m_gapEnd -= moved;
    } else if (position > m_gapStart) {
        const size_t moved = position - m_gapStart;
        std::move(m_buffer.begin() + m_gapEnd, m_buffer.begin() + m_gapEnd + moved,
                  m_buffer.begin() + m_gapStart);
        m_gapStart += moved;
        m_gapEnd += moved;
    }
}

void GapText::ReserveGap(size_t length) {
    if (GapLength() >= length)
        return;
    // Grow by half the text at least, so a run of insertions reallocates rarely.
    const size_t grow = std::max(length - GapLength(), m_buffer.size() / 2 + 64);
    const size_t tail = m_buffer.size() - m_gapEnd;
    m_buffer.resize(m_buffer.size() + grow);
    // After the resize the old tail sits just before the `grow` new units; moving it to the very
    // end widens the gap by `grow`.
    std::move_backward(m_buffer.end() - grow - tail, m_buffer.end() - grow, m_buffer.end());
    m_gapEnd += grow;
}

void GapText::Replace(int position, int count, std::u16string_view with) {
    const int size = Size();
    position = std::clamp(position, 0, size);
    count = std::clamp(count, 0, size - position);
    MoveGapTo(static_cast<size_t>(position));
    // Widening the gap before ReserveGap means a replacement no longer than what it removes never
    // reallocates.
    m_gapEnd += static_cast<size_t>(count); // the removed units join the gap
    ReserveGap(with.size());
    std::copy(with.begin(), with.end(), m_buffer.begin() + m_gapStart);
    m_gapStart += with.size();
}

} // namespace compose
