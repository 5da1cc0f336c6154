/*
 * Finds the account a roster sends through. RosterSendAccount switches on the roster kind: a mail
 * folder is looked up by list id, and a group list by reading the header of its ".txt" file in the
 * book folder. FolderSendAccount handles folders known only by path: it matches the directory name
 * against account identifiers before falling back to the folder's settings file.
 */
#include "addressbook/BroadcastRosterAccount.h"

#include "addressbook/AddressEntry.h"
#include "addressbook/GroupListFile.h"
#include "store/FolderSettings.h"
#include "store/ListPane.h"

namespace addressbook {

std::string RosterSendAccount(const RosterChoice& roster, const store::FolderTable& folders,
                              const common::AccountTable& accounts, const std::filesystem::path& bookFolder) {
    switch (roster.kind) {
    case RosterChoice::Kind::MailFolder:
        if (const store::ListPane* folder = folders.FindInUseByListId(roster.listId)) {
            // The index is bounds-checked before the table is read. A folder tied to no account in
            // use falls back to its reply server.
            if (folder->accountIndex < common::kAccountCount && accounts[folder->accountIndex].IsInUse())
                return accounts[folder->accountIndex].identName;
            return folder->settings.replyServer;
        }
        return {};
    case RosterChoice::Kind::GroupList: {
        CAddressEntry group;
        // The group file is the roster name plus ".txt" in the book folder; an unreadable header
        // gives an empty result.
        group.path = (bookFolder / (roster.name + ".txt")).string();
        return ReadGroupListHeader(group, AddressEntryDefaults{}) ? group.sendAccount : std::string();
    }
    default:
        return {};
    }
}

std::string FolderSendAccount(const std::filesystem::path& folder, const common::AccountTable& accounts,
                              const common::SecretBox& secrets) {
    const std::string name = folder.filename().string();
    // An exact, case-sensitive match against the directory's last path component.
    for (const common::CMailAccount& account : accounts)
        if (account.IsInUse() && account.identName == name)
            return account.identName;
    store::FolderSettings settings;
    return store::LoadFolderSettings(folder, settings, secrets) ? settings.replyServer : std::string();
}

} // namespace addressbook
