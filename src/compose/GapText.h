#pragma once
// The text of an edit field kept beside the field, in the field's own units (UTF-16 code units,
// the positions a text cursor reports). A gap buffer: a change costs the distance from the last
// change plus its own length, so typing in a long body does not copy the body on every key.

#include <string>
#include <string_view>
#include <vector>

namespace compose {

class GapText {
public:
    GapText() = default;
    explicit GapText(std::u16string_view text) { Assign(text); }

    void Assign(std::u16string_view text);
    void Clear() { Assign({}); }
    int Size() const { return static_cast<int>(m_buffer.size() - GapLength()); }

    // `count` units from `position`, both clamped to the text.
    std::u16string Substr(int position, int count) const;
    // Replaces `count` units at `position` (clamped to the text) by `with`.
    void Replace(int position, int count, std::u16string_view with);
    std::u16string ToString() const { return Substr(0, Size()); }

private:
    size_t GapLength() const { return m_gapEnd - m_gapStart; }
    void MoveGapTo(size_t position);
    void ReserveGap(size_t length);

    std::vector<char16_t> m_buffer;
    size_t m_gapStart = 0;
    size_t m_gapEnd = 0;
};

} // namespace compose
