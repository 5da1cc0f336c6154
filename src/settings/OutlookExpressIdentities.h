#pragma once
// The identities of a ".dbx" store's former owner and the store folder of each: one entry per
// identity and store, the default identity first. The keys come from wherever the user's
// registry was saved (an export of it); the store folders they name must already be local paths.

#include <string>
#include <vector>

namespace settings {

// One version key of one identity, as read: "Identities\<id>" with its "Username", and the
// "Store Root" of one of its version keys.
struct OutlookExpressStoreKey {
    std::string identityId;
    std::string userName;
    std::string versionKey;
    std::string storeRoot;
};

struct OutlookExpressIdentity {
    std::string identityId;
    std::string userName;
    std::string versionKey;
    std::string storeFolder; // without a trailing separator
};

// The identities in the order the tree lists them: the keys of `defaultId` first, then the
// others in their order. Keys without a user name or store folder are left out, and so is a key
// whose store folder holds no "Folders.dbx", or that repeats the entry before it (same identity,
// same store folder letter case aside).
std::vector<OutlookExpressIdentity>
CollectOutlookExpressIdentities(const std::vector<OutlookExpressStoreKey>& keys,
                                const std::string& defaultId);

} // namespace settings
