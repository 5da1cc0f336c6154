#include "frame/CommandTable.h"

#include <utility>

namespace frame {

namespace {

int LastOf(const CommandRow& row) {
    return row.lastId > row.id ? row.lastId : row.id;
}

} // namespace

bool CommandTable::Add(CommandRow row) {
    for (int id = row.id; id <= LastOf(row); ++id)
        if (Find(id))
            return false;
    m_rows.push_back(std::move(row));
    return true;
}

bool CommandTable::Add(int id, std::string owner, std::function<void()> handler) {
    CommandRow row;
    row.id = id;
    row.owner = std::move(owner);
    row.handler = [handler = std::move(handler)](int) { handler(); };
    return Add(std::move(row));
}

const CommandRow* CommandTable::Find(int id) const {
    for (const CommandRow& row : m_rows)
        if (id >= row.id && id <= LastOf(row))
            return &row;
    return nullptr;
}

bool CommandTable::Dispatch(int id) const {
    const CommandRow* row = Find(id);
    if (!row || !row->handler)
        return false;
    row->handler(id);
    return true;
}

bool CommandTable::IsDisabled(int id, const ButtonState& state) const {
    const CommandRow* row = Find(id);
    if (row && row->enabled)
        return !row->enabled(state);
    return m_defaultDisabled && m_defaultDisabled(id, state);
}

} // namespace frame
