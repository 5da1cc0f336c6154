#pragma once
// The account a broadcast goes out through when its body file names none: the roster's own. A
// mail folder sends through the account it belongs to, else the account its replies go out from;
// a group list through its send account. The address list and roster files name none.

#include <filesystem>
#include <string>

#include "addressbook/BroadcastRosterFiles.h"
#include "common/AccountRecords.h"
#include "common/SecretBox.h"
#include "store/FolderTable.h"

namespace addressbook {

// The account's identifier or SMTP server name; empty when the roster names none.
std::string RosterSendAccount(const RosterChoice& roster, const store::FolderTable& folders,
                              const common::AccountTable& accounts, const std::filesystem::path& bookFolder);

// The same for a mail folder known only by its directory (a send box "doho.sdh" in it): the
// account named like the folder, else the one its settings name for replies.
std::string FolderSendAccount(const std::filesystem::path& folder, const common::AccountTable& accounts,
                              const common::SecretBox& secrets);

} // namespace addressbook
