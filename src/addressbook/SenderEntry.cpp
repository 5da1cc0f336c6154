/*
 * Turns a mail sender into a new address entry, and maps a mail file to an account slot by the
 * name of the folder holding it. A receive-folder match is preferred over an identity-name match,
 * and slot 0 is the fallback.
 */
#include "addressbook/SenderEntry.h"

#include <filesystem>

#include "common/PathUtil.h"
#include "common/PersonName.h"

namespace addressbook {

NewAddressEntry BuildSenderEntry(const std::string& name, const std::string& address,
                                 const std::string& accountName) {
    const common::PersonName parts = common::SplitPersonName(name);
    NewAddressEntry entry;
    entry.address = address;
    entry.recipientName = name;
    entry.displayName = name;
    entry.familyName = parts.family;
    entry.givenName = parts.given;
    entry.sendAccount = accountName;
    return entry;
}

int AccountSlotOfMailFile(const common::AccountTable& accounts, std::string_view mailPath) {
    const std::string folderName = common::GetFileNameOfPath(common::GetFolderOfPath(mailPath));
    // Without this return, an empty folder name could match an in-use account whose receive folder
    // and identName are both empty.
    if (folderName.empty())
        return 0;
    for (size_t slot = 0; slot < accounts.size(); ++slot) {
        const common::CMailAccount& account = accounts[slot];
        if (!account.IsInUse())
            continue;
        // Only the receive folder's last component is compared; an account without one is matched
        // by identName in this pass.
        const std::string outside = account.receiveFolder.empty()
                                        ? std::string()
                                        : std::filesystem::path(account.receiveFolder).filename().string();
        if (outside == folderName || (outside.empty() && account.identName == folderName))
            return static_cast<int>(slot);
    }
    // This pass reaches an account whose receive folder has another name but whose identName
    // matches.
    for (size_t slot = 0; slot < accounts.size(); ++slot)
        if (accounts[slot].IsInUse() && accounts[slot].identName == folderName)
            return static_cast<int>(slot);
    return 0;
}

} // namespace addressbook
