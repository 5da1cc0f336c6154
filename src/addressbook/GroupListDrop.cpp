/*
 * Merges dropped recipients into a group's members as one step. All changes go into a copy, and
 * the copy replaces members only at the end. A no from confirm therefore returns with members
 * untouched and every count cleared.
 */
#include "addressbook/GroupListDrop.h"

#include <algorithm>

namespace addressbook {

GroupDropResult AddDroppedMembers(std::vector<GroupMember>& members, const std::vector<GroupMember>& dropped,
                                  const std::function<bool()>& confirm) {
    GroupDropResult result;
    std::vector<GroupMember> merged = members;
    bool asked = false;
    for (const GroupMember& recipient : dropped) {
        if (recipient.address.empty())
            continue;
        ++result.handled;
        // This finds the first member with exactly the same address.
        auto same = std::find_if(merged.begin(), merged.end(), [&](const GroupMember& member) {
            return member.address == recipient.address;
        });
        // A recipient the list already holds is counted in handled but asks nothing; the mark is
        // not compared.
        if (same != merged.end() && same->recipientName == recipient.recipientName)
            continue;
        if (!asked) {
            asked = true;
            if (!confirm()) {
                // The result is cleared, so handled reads 0 after a cancel.
                result = {};
                result.cancelled = true;
                return result;
            }
        }
        if (same != merged.end()) {
            same->recipientName = recipient.recipientName;
            same->markSymbol = recipient.markSymbol;
        } else {
            // Appending to merged lets a later copy of the same address in dropped update this
            // member instead of adding it twice.
            merged.push_back(recipient);
            result.grew = true;
        }
    }
    members = std::move(merged);
    return result;
}

} // namespace addressbook
