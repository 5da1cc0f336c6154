#include "store/OwnAddressMarks.h"

#include <string_view>

#include "common/AddressSplit.h"
#include "store/MailState.h"

namespace store {

namespace {

bool MarksOwnAddress(const common::CMailAccount& account) {
    return account.IsInUse() && (account.options & common::kAccountMarkOwnAddress);
}

bool SameAddress(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool HoldsOwnAddress(std::string_view line, std::string_view prefix, const common::AccountTable& accounts) {
    if (line.starts_with(prefix))
        line.remove_prefix(prefix.size());
    for (const common::AddressListItem& item : common::SplitAddressList(line)) {
        if (item.address.empty())
            continue;
        for (const common::CMailAccount& account : accounts)
            if (MarksOwnAddress(account) && SameAddress(item.address, account.senderAddress))
                return true;
    }
    return false;
}

} // namespace

void MarkOwnAddressRecipients(common::CMailHeader& header, const common::AccountTable& accounts,
                              const ListPane* folder) {
    if (folder) {
        if (!folder->inUse)
            return;
        if (folder->folderKind == kFolderAccountReceive) {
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
