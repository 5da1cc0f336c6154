/*
 * Sets the own-address flags of a mail header when its To or Cc line holds the sender address of
 * an in-use account that has the mark option, compared without regard to case.
 * MarkOwnAddressRecipients first stops when no account marks at all, or when the target folder
 * pane is free or is a receive folder whose account does not mark. Only then does it call
 * HoldsOwnAddress once per line, and each call splits the line into addresses and compares every
 * address with every marking account.
 */
#include "store/OwnAddressMarks.h"

#include <algorithm>
#include <string_view>

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "store/MailState.h"

namespace store {

namespace {

bool MarksOwnAddress(const common::CMailAccount& account) {
    return account.IsInUse() && (account.options & common::kAccountMarkOwnAddress);
}

// The prefix is removed only when the line starts with it, so a line without "To: " or "Cc: " is
// still split as a whole. The search stops at the first match.
bool HoldsOwnAddress(std::string_view line, std::string_view prefix, const common::AccountTable& accounts) {
    if (line.starts_with(prefix))
        line.remove_prefix(prefix.size());
    for (const common::AddressListItem& item : common::SplitAddressList(line)) {
        if (item.address.empty())
            continue;
        for (const common::CMailAccount& account : accounts)
            if (MarksOwnAddress(account) && common::EqualsNoCase(item.address, account.senderAddress))
                return true;
    }
    return false;
}

} // namespace

void MarkOwnAddressRecipients(common::CMailHeader& header, const common::AccountTable& accounts,
                              const ListPane* folder) {
    // Without an account that marks its address there is nothing to look for in the lines.
    if (std::none_of(accounts.begin(), accounts.end(), MarksOwnAddress))
        return;
    if (folder) {
        if (!folder->inUse)
            return;
        if (folder->folderKind == kFolderAccountReceive) {
            // An account index past the table counts as an account that does not mark, so nothing
            // is read outside `accounts` and the header stays unmarked.
            if (folder->accountIndex >= accounts.size() || !MarksOwnAddress(accounts[folder->accountIndex]))
                return;
        }
    }
    if (HoldsOwnAddress(header.toLine, "To: ", accounts))
        header.flags |= kFlagOwnAddressInTo;
    if (HoldsOwnAddress(header.ccLine, "Cc: ", accounts))
        header.flags |= kFlagOwnAddressInCc;
}

} // namespace store
