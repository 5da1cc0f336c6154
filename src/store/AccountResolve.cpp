/*
 * Maps an account name, a stored mail's folder or a sender address to one of the account slots,
 * and picks the slot a new mail goes out from. Each lookup scans the slots in order. The fallbacks
 * go through FirstFinished, which returns the first finished account that qualifies and keeps the
 * first unfinished one in reserve. ResolveAccountIndex chooses a resolver by key kind and always
 * answers a slot. ChooseComposeAccount adds the view kind on top of it and accepts only an account
 * with an SMTP server. Nothing here changes the tables it reads.
 */
#include "store/AccountResolve.h"

#include <cctype>
#include <filesystem>

#include "common/PathUtil.h"
#include "common/PresetAccount.h"
#include "common/TextUtil.h"
#include "store/ListIds.h"

namespace store {

namespace {

// Indexes without a bounds check; every caller keeps `slot` within 0 to kAccountCount-1.
const common::CMailAccount& Slot(const common::AccountTable& accounts, int slot) {
    return accounts[static_cast<size_t>(slot)];
}

int ReceivingOrZero(const common::AccountTable& accounts) {
    return FirstReceivingAccount(accounts).value_or(0);
}

int ResolveByFolder(std::string_view mailFile, const common::AccountTable& accounts,
                    const FolderTable& folders) {
    // Only the last component of the folder that holds the mail is compared; an empty one gives
    // slot 0 at once.
    const std::string folderName = common::GetFileNameOfPath(common::GetFolderOfPath(mailFile));
    if (folderName.empty())
        return 0;
    for (int slot = 0; slot < common::kAccountCount; ++slot)
        if (Slot(accounts, slot).identName == folderName)
            return slot;
    // A user folder names the account its replies go out from in its "Server" setting.
    for (int ordinal = folders.CountServerFolders(); ordinal < kFolderCount; ++ordinal) {
        const ListPane* folder = folders.FindFolderByOrdinal(ordinal);
        if (!folder || folder->displayName != folderName)
            continue;
        const std::string& server = folder->settings.replyServer;
        if (server.empty())
            return 0;
        for (int slot = 0; slot < common::kAccountCount; ++slot)
            if (Slot(accounts, slot).identName == server)
                return slot;
        return 0;
    }
    // Unlike the name and address keys, an unmatched mail file falls back to slot 0, not to the
    // first receiving account.
    return 0;
}

std::string_view DomainOf(std::string_view address) {
    const size_t at = address.find('@');
    return at == std::string_view::npos ? std::string_view() : address.substr(at);
}

int ResolveByAddress(std::string_view key, const common::AccountTable& accounts) {
    std::optional<int> found;
    if (key.empty()) {
        found = FirstReceivingAccount(accounts);
    } else {
        // Exact sender-address match, letter case aside, among slots in use; the loop stops at the
        // first hit.
        for (int slot = 0; slot < common::kAccountCount && !found; ++slot) {
            const common::CMailAccount& account = Slot(accounts, slot);
            if (account.IsInUse() && common::EqualsNoCase(account.senderAddress, key))
                found = slot;
        }
    }
    // A hit counts only when its sender address is non-empty; this can fail only on the empty-key
    // path, where FirstReceivingAccount may pick an account without an address.
    if (found && !Slot(accounts, *found).senderAddress.empty())
        return *found;
    if (key.find('@') != std::string_view::npos) {
        const std::string_view domain = DomainOf(key);
        for (int slot = 0; slot < common::kAccountCount; ++slot) {
            const common::CMailAccount& account = Slot(accounts, slot);
            if (!account.IsInUse())
                continue;
            const std::string_view own = DomainOf(account.senderAddress);
            if (own.empty()) {
                // An account without a domain ends the pass; its address is taken when it has one.
                if (!account.senderAddress.empty())
                    return slot;
                break;
            }
            if (common::EqualsNoCase(own, domain))
                return slot;
        }
    }
    // A key without '@', and a domain pass with no match, end here.
    return ReceivingOrZero(accounts);
}

// Empty, or still the preset's placeholder address.
bool IsPlaceholderUser(const std::string& user) {
    return user.empty() || user == common::kPresetAddress;
}

// The first slot in use that `counts` admits; an account the user finished before one they did not.
template <typename Counts>
std::optional<int> FirstFinished(const common::AccountTable& accounts, Counts counts) {
    // The first unfinished candidate waits until the whole scan has found no finished one. For
    // example, with slot 0 unfinished and slot 2 finished, the answer is 2.
    std::optional<int> unfinished;
    for (int slot = 0; slot < common::kAccountCount; ++slot) {
        const common::CMailAccount& account = Slot(accounts, slot);
        if (!account.IsInUse() || !counts(account))
            continue;
        if (!IsUnfinishedAccount(account))
            return slot;
        if (!unfinished)
            unfinished = slot;
    }
    return unfinished;
}

} // namespace

bool IsUnfinishedAccount(const common::CMailAccount& account) {
    // All conditions must hold, so a single password or a real user name makes the account
    // finished.
    return account.IsInUse() && IsPlaceholderUser(account.popAccount) &&
           IsPlaceholderUser(account.authAccount) && account.popPassword.empty() &&
           account.smtpPassword.empty();
}

std::optional<int> DefaultSendAccount(const common::AccountTable& accounts, bool needsSmtpServer) {
    return FirstFinished(accounts, [needsSmtpServer](const common::CMailAccount& account) {
        // Without `needsSmtpServer`, every account in use counts.
        return !needsSmtpServer || !account.smtpServer.empty();
    });
}

std::string DefaultSendAccountName(const common::AccountTable& accounts) {
    // Both name helpers use the same default slot, so the name and the server they give belong to
    // one account.
    const std::optional<int> slot = DefaultSendAccount(accounts);
    return slot ? accounts[static_cast<size_t>(*slot)].identName : std::string();
}

std::string DefaultSmtpServerName(const common::AccountTable& accounts) {
    const std::optional<int> slot = DefaultSendAccount(accounts);
    return slot ? accounts[static_cast<size_t>(*slot)].smtpServer : std::string();
}

std::optional<int> FindAccountByName(const common::AccountTable& accounts, std::string_view key) {
    if (key.empty())
        return std::nullopt;
    // Case-sensitive, and slots not in use are checked too. All names are tried before any server,
    // so a name in slot 5 beats a server in slot 0.
    for (int slot = 0; slot < common::kAccountCount; ++slot)
        if (Slot(accounts, slot).identName == key)
            return slot;
    for (int slot = 0; slot < common::kAccountCount; ++slot)
        if (Slot(accounts, slot).smtpServer == key)
            return slot;
    return std::nullopt;
}

std::optional<int> FirstReceivingAccount(const common::AccountTable& accounts, bool needsSmtpServer) {
    return FirstFinished(accounts, [needsSmtpServer](const common::CMailAccount& account) {
        // The receive bit is required; an account in use with that bit cleared never counts.
        return (account.options & common::kAccountReceives) &&
               (!needsSmtpServer || !account.smtpServer.empty());
    });
}

int ResolveAccountIndex(std::string_view key, int kind, const common::AccountTable& accounts,
                        const FolderTable& folders) {
    switch (kind) {
    case kKeyAccountName:
        if (std::optional<int> slot = FindAccountByName(accounts, key))
            return *slot;
        return ReceivingOrZero(accounts);
    case kKeyMailFile:
        return ResolveByFolder(key, accounts, folders);
    // Any kind value besides the two named ones is treated as a mail address.
    default:
        return ResolveByAddress(key, accounts);
    }
}

int ChooseComposeAccount(std::string_view serverName, const std::string& rowFile,
                         const ComposeAccountContext& context, const common::AccountTable& accounts,
                         const FolderTable& folders) {
    std::optional<int> slot;
    std::error_code error;
    // Drafts and sent lists go by the stored account name. Otherwise an existing mail file is
    // used, and a failed existence check counts as missing. Only then is the selected folder's
    // account used.
    if (context.viewKind == kViewDrafts || context.viewKind == kViewSent)
        slot = ResolveAccountIndex(serverName, kKeyAccountName, accounts, folders);
    else if (!rowFile.empty() && std::filesystem::exists(rowFile, error))
        slot = ResolveAccountIndex(rowFile, kKeyMailFile, accounts, folders);
    else if (context.viewKind == kViewMailFolder)
        slot = context.selectedFolderAccount;
    // A candidate outside the slot range or without an SMTP server is dropped.
    if (slot && *slot >= 0 && *slot < common::kAccountCount && !Slot(accounts, *slot).smtpServer.empty())
        return *slot;
    // The chain runs through the first receiving account with a server, then any default account
    // with a server, then slot 0.
    return FirstReceivingAccount(accounts, true).value_or(DefaultSendAccount(accounts, true).value_or(0));
}

} // namespace store
