/*
 * Scans every slot once. It remembers the first free slot but keeps scanning, because a later
 * in-use account with the preset's POP3 server must still stop the addition.
 */
#include "common/PresetAccount.h"

namespace common {

bool AddPresetAccount(AccountTable& accounts) {
    CMailAccount* freeSlot = nullptr;
    for (CMailAccount& account : accounts) {
        if (account.IsInUse() && account.popServer == kPresetPopServer)
            return false;
        if (!freeSlot && !account.IsInUse())
            freeSlot = &account;
    }
    if (!freeSlot)
        return false;
    // A new record is built and copied over the slot, so none of the slot's earlier fields
    // survive.
    CMailAccount preset;
    preset.identName = kPresetAccountName;
    preset.senderAddress = kPresetAddress;
    preset.popAccount = kPresetAddress;
    preset.authAccount = kPresetAddress;
    preset.popServer = kPresetPopServer;
    preset.smtpServer = kPresetSmtpServer;
    preset.popPort = kPresetPopPort;
    preset.smtpPort = kPresetSmtpPort;
    preset.options = kPresetOptions;
    preset.authKind = 0x1; // SMTP authentication
    *freeSlot = preset;
    return true;
}

} // namespace common
