/*
 * Edits a group list's members in memory for the members dialog. The public address and
 * recipientName fields hold what the dialog shows, and m_current is the selected row or -1. The
 * m_*Enabled flags say which buttons work, and m_changing says whether the fields show a member,
 * which Change applies, or a new one, which Add applies. Click selects a row, and Add, Change,
 * Delete and the moves edit m_group.members. Ok applies the pending add or change quietly and then
 * writes the whole list.
 */
#include "addressbook/GroupMembersEditor.h"

#include <utility>

#include "addressbook/EntryEditor.h"
#include "addressbook/GroupListFile.h"
#include "common/TextUtil.h"

namespace addressbook {

GroupMembersEditor::GroupMembersEditor(CAddressEntry group, std::string_view selectAddress, bool change)
    : m_group(std::move(group)) {
    // The first member whose address matches selectAddress exactly is selected; with no match the
    // first row is selected, and with no members m_current stays -1.
    for (size_t i = 0; i < m_group.members.size() && m_current < 0; ++i)
        if (m_group.members[i].address == selectAddress)
            m_current = static_cast<int>(i);
    if (m_current < 0 && !m_group.members.empty())
        m_current = 0;
    // Changing a list without members is adding to it.
    if (change && m_current >= 0) {
        m_addShown = false;
        m_addEnabled = false;
        m_changing = true;
        address = m_group.members[static_cast<size_t>(m_current)].address;
        recipientName = m_group.members[static_cast<size_t>(m_current)].recipientName;
    } else {
        EnableForNew();
    }
}

void GroupMembersEditor::EnableForNew() {
    m_changing = false;
    m_addEnabled = true;
    m_changeEnabled = false;
    m_deleteEnabled = false;
}

void GroupMembersEditor::Click(int row) {
    // A row outside the list is ignored and keeps the previous selection.
    if (row < 0 || row >= static_cast<int>(m_group.members.size()))
        return;
    m_current = row;
    address = m_group.members[static_cast<size_t>(row)].address;
    recipientName = m_group.members[static_cast<size_t>(row)].recipientName;
    m_changing = true;
    m_addEnabled = m_changeEnabled = m_deleteEnabled = true;
}

std::string GroupMembersEditor::Add() {
    if (m_changing) {
        // The fields showed a member: this press only clears them, the next one adds.
        EnableForNew();
        address.clear();
        recipientName.clear();
        return {};
    }
    // The address is stored trimmed, while the recipient name is stored as typed.
    const std::string typed = common::TrimSpaces(address);
    if (typed.empty())
        return m_quiet ? std::string() : std::string(kAddressRequiredText);
    for (const GroupMember& member : m_group.members)
        if (common::TrimSpaces(member.address) == typed)
            return m_quiet ? std::string() : std::string(kMemberAlreadyListedText);
    m_group.members.push_back({"", typed, recipientName});
    return {};
}

std::string GroupMembersEditor::Change() {
    const std::string typed = common::TrimSpaces(address);
    // This check is never quiet, so in change mode an empty address stops Ok from writing.
    if (typed.empty())
        return std::string(kAddressRequiredText);
    // With no selection there is nothing to change, and that is not a refusal.
    if (m_current < 0)
        return {};
    GroupMember& member = m_group.members[static_cast<size_t>(m_current)];
    member.address = typed;
    member.recipientName = recipientName;
    return {};
}

void GroupMembersEditor::Delete() {
    if (m_current < 0)
        return;
    m_group.members.erase(m_group.members.begin() + m_current);
    if (m_group.members.empty()) {
        m_current = -1;
        address.clear();
        recipientName.clear();
        EnableForNew();
        return;
    }
    // This selects the row that took the deleted one's place, or the new last row: deleting row 2
    // of 3 members selects row 1.
    Click(std::min(m_current, static_cast<int>(m_group.members.size()) - 1));
}

bool GroupMembersEditor::MoveUp() {
    if (m_current <= 0)
        return false;
    // The selection follows the moved member.
    std::swap(m_group.members[static_cast<size_t>(m_current)],
              m_group.members[static_cast<size_t>(m_current - 1)]);
    --m_current;
    return true;
}

bool GroupMembersEditor::MoveDown() {
    if (m_current < 0 || m_current + 1 >= static_cast<int>(m_group.members.size()))
        return false;
    std::swap(m_group.members[static_cast<size_t>(m_current)],
              m_group.members[static_cast<size_t>(m_current + 1)]);
    ++m_current;
    return true;
}

std::string GroupMembersEditor::Ok() {
    m_quiet = true;
    const std::string refusal = m_changing ? Change() : Add();
    m_quiet = false;
    if (!refusal.empty())
        return refusal;
    // The whole list is rewritten each time, and its member count is set only on success.
    if (!WriteGroupList(m_group))
        return m_group.path + " の書き込みに失敗しました";
    return {};
}

} // namespace addressbook
