#pragma once
// Which of the 50 account slots applies to an account name, a stored mail file or a mail address,
// and which account a new mail is sent from. Where nothing names an account (new address-book
// entries and group lists, imports, a new mail, a broadcast), an account the user never finished
// (the preset row before its user name and password were filled in) is offered only when no
// other account is in use.

#include <optional>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "store/FolderTable.h"

namespace store {

// What the key of ResolveAccountIndex is.
enum AccountKeyKind {
    kKeyMailAddress = 0, // a sender address, then its domain
    kKeyMailFile = 1,    // a stored mail, by the folder that holds it
    kKeyAccountName = 2, // an account name or an SMTP server name
};

// The first slot whose account name equals `key` exactly, else the first whose SMTP server name
// does; none for an empty key or no match.
std::optional<int> FindAccountByName(const common::AccountTable& accounts, std::string_view key);

// An account in use that holds neither a user name of its own (empty, or still the preset's
// placeholder address) nor a password.
bool IsUnfinishedAccount(const common::CMailAccount& account);

// The first account in use that the user finished, else the first account in use; with
// `needsSmtpServer` only accounts that have a send server count. None when no account counts.
std::optional<int> DefaultSendAccount(const common::AccountTable& accounts, bool needsSmtpServer = false);

// The identifier of the default account; empty when no account is in use.
std::string DefaultSendAccountName(const common::AccountTable& accounts);
// The SMTP server name of the default account, which group lists made by an import name.
std::string DefaultSmtpServerName(const common::AccountTable& accounts);

// The first in-use slot that receives (and, with `needsSmtpServer`, has a send server); an
// account the user never finished only when no other one does.
std::optional<int> FirstReceivingAccount(const common::AccountTable& accounts, bool needsSmtpServer = false);

// The account slot 0-49 for a key; always a slot: what nothing matches falls back to the first
// receiving account (names and addresses) or to slot 0.
int ResolveAccountIndex(std::string_view key, int kind, const common::AccountTable& accounts,
                        const FolderTable& folders);

// What ChooseComposeAccount reads of the window.
struct ComposeAccountContext {
    int viewKind = 0;
    // The account of the folder selected in the folder tree; none when no folder row is.
    std::optional<int> selectedFolderAccount;
};

// The account a new mail goes out from: the stored item's account name in the drafts and sent
// lists, the mail file's folder, or the selected folder's account; the answer must have an SMTP
// server, else the first receiving account with one, else the default send account, else slot 0.
int ChooseComposeAccount(std::string_view serverName, const std::string& rowFile,
                         const ComposeAccountContext& context, const common::AccountTable& accounts,
                         const FolderTable& folders);

} // namespace store
