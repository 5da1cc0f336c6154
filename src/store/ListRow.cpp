#include "store/ListRow.h"

namespace store {

ListRow::ListRow(const std::vector<std::string>& cells, int image, int64_t itemData)
    : image(image), itemData(itemData) {
    std::size_t bytes = 0;
    for (const std::string& cell : cells)
        bytes += cell.size();
    m_text.reserve(bytes);
    for (const std::string& cell : cells)
        AppendCell(cell);
}

std::string_view ListRow::Cell(int column) const {
    if (column < 0 || static_cast<uint32_t>(column) >= m_count)
        return {};
    const auto i = static_cast<uint32_t>(column);
    const uint32_t begin = Begin(i);
    return std::string_view(m_text).substr(begin, End(i) - begin);
}

void ListRow::PushEnd(std::size_t end) {
    if (m_count < kInlineEnds)
        m_ends[m_count] = static_cast<uint32_t>(end);
    else
        m_moreEnds.push_back(static_cast<uint32_t>(end));
    ++m_count;
}

void ListRow::AppendCell(std::string_view text) {
    m_text.append(text);
    PushEnd(m_text.size());
}

void ListRow::SetCell(int column, std::string_view text) {
    if (column < 0)
        return;
    const auto i = static_cast<uint32_t>(column);
    if (i >= m_count) {
        ResizeCells(column);
        AppendCell(text);
        return;
    }
    // A cell of this row as the text: the replacement below would move it.
    const char* data = m_text.data();
    if (text.data() >= data && text.data() < data + m_text.size()) {
        const std::string copy(text);
        SetCell(column, copy);
        return;
    }
    const uint32_t begin = Begin(i);
    const uint32_t oldSize = End(i) - begin;
    m_text.replace(begin, oldSize, text);
    const auto delta = static_cast<uint32_t>(text.size() - oldSize); // wraps alike for a shrink
    for (uint32_t j = i; j < m_count; ++j)
        End(j) += delta;
}

void ListRow::AssignCells(std::initializer_list<std::string_view> cells) {
    m_text.clear();
    m_moreEnds.clear();
    m_count = 0;
    for (std::string_view cell : cells)
        AppendCell(cell);
}

void ListRow::ResizeCells(int count) {
    const auto wanted = static_cast<uint32_t>(count < 0 ? 0 : count);
    if (wanted < m_count) {
        m_text.resize(Begin(wanted));
        m_moreEnds.resize(wanted > kInlineEnds ? wanted - kInlineEnds : 0);
        m_count = wanted;
        return;
    }
    while (m_count < wanted)
        PushEnd(m_text.size());
}

std::vector<std::string> ListRow::Cells() const {
    std::vector<std::string> cells;
    cells.reserve(m_count);
    for (int i = 0; i < CellCount(); ++i)
        cells.emplace_back(Cell(i));
    return cells;
}

bool ListRow::EndsEqual(const ListRow& other) const {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (End(i) != other.End(i))
            return false;
    }
    return true;
}

} // namespace store
