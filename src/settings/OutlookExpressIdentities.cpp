/*
 * Builds the identity list in two passes over the keys: first the keys of the default identity,
 * then the rest, each pass keeping input order. AddIdentity filters every key by user name, a
 * store folder left non-empty after trimming, a repeat of the last entry, and the presence of
 * "Folders.dbx" in that folder.
 */
#include "settings/OutlookExpressIdentities.h"

#include <filesystem>
#include <string_view>

#include "common/TextUtil.h"
#include "settings/OutlookExpressFolders.h"

namespace settings {

namespace {

std::string WithoutTrailingSeparators(std::string path) {
    // Removes any number of separators: "C:\Store\\" gives "C:\Store", and a path made only of
    // separators becomes empty and is dropped.
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

void AddIdentity(std::vector<OutlookExpressIdentity>& identities, const OutlookExpressStoreKey& key) {
    if (key.userName.empty())
        return;
    std::string store = WithoutTrailingSeparators(key.storeRoot);
    if (store.empty())
        return;
    // Only the entry just before is compared, so a repeat separated by another entry is kept.
    if (!identities.empty() && identities.back().identityId == key.identityId &&
        common::EqualsNoCase(identities.back().storeFolder, store))
        return;
    std::error_code error;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!std::filesystem::is_regular_file(std::filesystem::path(store) / kDbxFolderListName, error))
        return;
    identities.push_back({key.identityId, key.userName, key.versionKey, std::move(store)});
}

} // namespace

std::vector<OutlookExpressIdentity>
CollectOutlookExpressIdentities(const std::vector<OutlookExpressStoreKey>& keys,
                                const std::string& defaultId) {
    std::vector<OutlookExpressIdentity> identities;
    for (const OutlookExpressStoreKey& key : keys)
        if (key.identityId == defaultId)
            AddIdentity(identities, key);
    for (const OutlookExpressStoreKey& key : keys)
        if (key.identityId != defaultId)
            AddIdentity(identities, key);
    return identities;
}

} // namespace settings
