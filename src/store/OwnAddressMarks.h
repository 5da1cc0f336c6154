#pragma once
// Marks a mail whose recipients hold one of the user's own account addresses (To 0x2000, Cc
// 0x4000), so its row shows "◎" or "○".

#include "common/AccountRecords.h"
#include "common/MailRecords.h"
#include "store/ListPane.h"

namespace store {

// Sets kFlagOwnAddressInTo when an address of the To line, kFlagOwnAddressInCc when one of the Cc
// line, equals (without regard to case) the address of an account that has a name and the
// option kAccountMarkOwnAddress. `folder` is the pane of the mail folder the mail goes into (none
// for the other lists): nothing is marked for a folder not in use, nor for an account's receive
// folder whose own account lacks that option.
void MarkOwnAddressRecipients(common::CMailHeader& header, const common::AccountTable& accounts,
                              const ListPane* folder);

} // namespace store
