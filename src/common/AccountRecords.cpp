/*
 * Queries on the fixed account table that check their index before reading a slot.
 */
#include "common/AccountRecords.h"

namespace common {

int CountReceiveAccountsAfter(const AccountTable& accounts, int n) {
    // With n at 48 or more no slot is left to count; a negative n starts the count at slot 0.
    if (n > kAccountCount - 2)
        return 0;
    int count = 0;
    for (int i = n + 1; i < kAccountCount; ++i) {
        if (i < 0)
            continue;
        const CMailAccount& account = accounts[i];
        if (!account.popServer.empty() && (account.options & kAccountReceives))
            ++count;
    }
    return count;
}

bool IsImapAccount(const AccountTable& accounts, int index) {
    if (index < 0 || index >= kAccountCount)
        return false;
    int port = accounts[index].popPort;
    return port == 143 || port == 993;
}

} // namespace common
