#include "store/AccountSlot.h"

namespace store {

int AccountSlotOf(const common::AppSettings& settings, const std::string& accountName, bool needsSmtpServer) {
    if (accountName.empty())
        return settings.defaultAccountIndex >= 0 && settings.defaultAccountIndex < common::kAccountCount
                   ? settings.defaultAccountIndex
                   : 0;
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        const common::CMailAccount& account = settings.accounts[static_cast<size_t>(slot)];
        if (account.identName == accountName && (!needsSmtpServer || !account.smtpServer.empty()))
            return slot;
    }
    return needsSmtpServer ? 0 : AccountSlotOf(settings, std::string(), false);
}

} // namespace store
