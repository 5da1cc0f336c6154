/*
 * Turns a record's account name into a slot by scanning identifiers, falling back to the settings'
 * chosen default account or to DefaultSendAccount.
 */
#include "store/AccountSlot.h"

#include "store/AccountResolve.h"

namespace store {

int AccountSlotOf(const common::AppSettings& settings, const std::string& accountName, bool needsSmtpServer) {
    // A default index outside 0 to kAccountCount-1 is ignored; for example, -1 goes to
    // DefaultSendAccount.
    if (accountName.empty())
        return settings.defaultAccountIndex >= 0 && settings.defaultAccountIndex < common::kAccountCount
                   ? settings.defaultAccountIndex
                   : DefaultSendAccount(settings.accounts).value_or(0);
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        const common::CMailAccount& account = settings.accounts[static_cast<size_t>(slot)];
        if (account.identName == accountName && (!needsSmtpServer || !account.smtpServer.empty()))
            return slot;
    }
    // The recursive call has an empty name, so it takes the first branch and never recurses again.
    return needsSmtpServer ? DefaultSendAccount(settings.accounts, true).value_or(0)
                           : AccountSlotOf(settings, std::string(), false);
}

} // namespace store
