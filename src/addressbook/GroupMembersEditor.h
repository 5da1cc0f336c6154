#pragma once
// The group-list members editor without its window: the member list with its current row, the two
// input fields, which buttons may be pressed, and the add, change, delete and move commands and
// the OK that applies pending input and writes the group list once.

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/AddressEntry.h"

namespace addressbook {

inline constexpr std::string_view kMemberAlreadyListedText = "既に同一のメールアドレスが存在します";

class GroupMembersEditor {
public:
    // `group` read with its members (path, header and note kept for the write). The member whose
    // address is `selectAddress` is the current row (else the first). With `change` the fields
    // show that member and the add button is hidden; without it change and delete are off.
    GroupMembersEditor(CAddressEntry group, std::string_view selectAddress, bool change);

    // The two input fields; the window copies its edits here before each command and back after.
    std::string address;
    std::string recipientName;

    const CAddressEntry& group() const { return m_group; }
    const std::vector<GroupMember>& members() const { return m_group.members; }
    int currentRow() const { return m_current; }
    bool changing() const { return m_changing; }
    bool addShown() const { return m_addShown; }
    bool addEnabled() const { return m_addEnabled; }
    bool changeEnabled() const { return m_changeEnabled; }
    bool deleteEnabled() const { return m_deleteEnabled; }

    // A member chosen in the list: it becomes current, fills the fields, and every button is on.
    void Click(int row);
    // The add button: while the fields show a member it empties them for a new one instead;
    // otherwise appends the fields as a member. Answers the refusal, empty when none.
    std::string Add();
    // The change button: the current member takes the fields (an empty address is refused).
    std::string Change();
    // Deletes the current member; the member now at its place (or the last) is clicked.
    void Delete();
    // Moves the current member one place; it stays current. False when it cannot move.
    bool MoveUp();
    bool MoveDown();
    // OK: the pending input applied (a new address added; a duplicate or empty one skipped
    // quietly; a shown member changed), then the whole list written once. Answers the message to
    // show with the window kept open, empty when the list was written.
    std::string Ok();

private:
    void EnableForNew();

    CAddressEntry m_group;
    int m_current = -1;
    bool m_changing = false;
    bool m_quiet = false;
    bool m_addShown = true;
    bool m_addEnabled = true;
    bool m_changeEnabled = true;
    bool m_deleteEnabled = true;
};

} // namespace addressbook
