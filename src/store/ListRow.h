#pragma once
// One row of a list pane: the texts of its cells back to back in one buffer with where each cell
// ends, its icon and the caller's number. A list holds up to a hundred thousand rows, so a row
// costs one allocation for its texts however many columns it has; the ends of the usual number
// of cells are kept in the row itself.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace store {

class ListRow {
public:
    ListRow() = default;
    // A row of the given cells (small lists, tests).
    ListRow(const std::vector<std::string>& cells, int image = 0, int64_t itemData = 0);

    int CellCount() const { return static_cast<int>(m_count); }
    // The bytes of every cell's text together.
    std::size_t TextBytes() const { return m_text.size(); }
    // The text of a cell; empty for a cell the row does not have. Valid until the row changes.
    std::string_view Cell(int column) const;
    // Sets a cell, adding empty cells before it when the row is shorter; `text` may be a cell of
    // this very row.
    void SetCell(int column, std::string_view text);
    // Drops every cell; the room for their texts stays for the next ones.
    void ClearCells() { AssignCells({}); }
    // Replaces every cell.
    void AssignCells(std::initializer_list<std::string_view> cells);
    // Pads with empty cells or drops the cells from `count` on.
    void ResizeCells(int count);
    void AppendCell(std::string_view text);
    // Builds the next cell in place: append its text to the answer, then CloseCell().
    std::string& OpenCell() { return m_text; }
    void CloseCell() { PushEnd(m_text.size()); }
    // Room for `bytes` of cell text, so that a row built cell by cell allocates once.
    void ReserveText(std::size_t bytes) { m_text.reserve(bytes); }
    // The cells as separate texts (a snapshot that outlives the row).
    std::vector<std::string> Cells() const;
    bool SameCells(const ListRow& other) const {
        return m_count == other.m_count && m_text == other.m_text && EndsEqual(other);
    }

    int image = 0;        // index into the row image list
    int64_t itemData = 0; // the caller's number (the sort uses it to find rows again)

private:
    static constexpr uint32_t kInlineEnds = 12; // the received-mail list has 11 with its UTF-8 cell

    uint32_t End(uint32_t i) const { return i < kInlineEnds ? m_ends[i] : m_moreEnds[i - kInlineEnds]; }
    uint32_t& End(uint32_t i) { return i < kInlineEnds ? m_ends[i] : m_moreEnds[i - kInlineEnds]; }
    uint32_t Begin(uint32_t i) const { return i == 0 ? 0 : End(i - 1); }
    void PushEnd(std::size_t end);
    bool EndsEqual(const ListRow& other) const;

    std::string m_text;
    std::array<uint32_t, kInlineEnds> m_ends{};
    std::vector<uint32_t> m_moreEnds; // the ends of cells past kInlineEnds; rarely used
    uint32_t m_count = 0;
};

} // namespace store
