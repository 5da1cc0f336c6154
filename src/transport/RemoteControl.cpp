/*
 * Decides whether a received keyword mail may switch a folder's forwarding, applies the switch to
 * the folder's keyword state, and makes it last on disk. ApplyRemoteControlKeyword first asks
 * MaySwitchRemotely, which compares the sender with the account's own address and with each
 * forward address. The two save functions then write the resulting bit. They write it into the
 * settings file directly, or through the folder's pane when that pane still uses the same file.
 */
#include "transport/RemoteControl.h"

#include "common/AddressSplit.h"
#include "common/TextUtil.h"
#include "store/FolderSettings.h"
#include "store/ListSet.h"
#include "store/PaneSettings.h"

namespace transport {

namespace {

bool SameAddress(std::string_view a, std::string_view b) {
    // An empty first address never matches, so an empty own address or list item cannot let anyone
    // switch. Equal lengths plus a match over the whole length make this an equality test in the
    // way MatchPrefixNoCase compares.
    return !a.empty() && a.size() == b.size() && common::MatchPrefixNoCase(a, b) != 0;
}

} // namespace

bool MaySwitchRemotely(const RemoteControlFolder& folder, const std::string& address) {
    if (address.empty())
        return false;
    std::string own, name;
    // Only the split-out `own` part is compared; `name` is not used.
    common::SplitNameAndAddress(folder.ownAddress, own, name);
    if (SameAddress(own, address))
        return true;
    for (const common::AddressListItem& item : common::SplitAddressList(folder.forwardTo)) {
        if (SameAddress(item.address, address))
            return true;
    }
    return false;
}

bool ApplyRemoteControlKeyword(const common::CMailHeader& header, RemoteControlFolder& folder) {
    // An empty Subject can never equal a keyword, and a sender who may not switch leaves the mail
    // as ordinary mail, so both give false before any keyword is looked at.
    if (header.subject.empty() || !MaySwitchRemotely(folder, header.fromAddress))
        return false;
    // The start keyword is tested first, so when both keywords are the same text the stop branch
    // is never reached. In toggle mode only the forwarding bit is inverted: forwardFlag 0x3
    // becomes 0x2.
    if (!folder.startKeyword.empty() && header.subject == folder.startKeyword) {
        if (folder.toggle)
            folder.forwardFlag ^= kForwardingOn;
        else
            folder.forwardFlag |= kForwardingOn;
        return true;
    }
    if (!folder.stopKeyword.empty() && header.subject == folder.stopKeyword) {
        folder.forwardFlag &= ~kForwardingOn;
        return true;
    }
    return false;
}

bool SaveForwardingSwitch(const std::filesystem::path& settingsFile, bool forwardingOn,
                          const common::SecretBox& box) {
    store::FolderSettings settings;
    // Every other setting is written back as loaded, so only the forwarding bit changes.
    store::LoadFolderSettings(settingsFile, settings, box);
    if (forwardingOn)
        settings.forwarding.options |= kForwardingOn;
    else
        settings.forwarding.options &= ~kForwardingOn;
    return store::SaveFolderSettings(settingsFile, settings, box);
}

bool SaveFolderForwardingSwitch(store::ListSet& lists, int listId, const std::filesystem::path& settingsFile,
                                bool forwardingOn, const common::SecretBox& box) {
    store::ListPane* pane = lists.folders().FindInUseByListId(listId);
    // When the folder is gone, or its pane now uses a different settings file, the switch is
    // written to the file alone and no pane is touched.
    if (!pane || store::PaneSettingsFile(lists, *pane) != settingsFile)
        return SaveForwardingSwitch(settingsFile, forwardingOn, box);
    uint32_t& options = pane->settings.forwarding.options;
    const uint32_t before = options;
    options = forwardingOn ? (options | kForwardingOn) : (options & ~kForwardingOn);
    // On a failed save the pane's bit is restored, so the pane never holds a switch that its file
    // lacks.
    if (!store::SavePaneSettings(*pane, lists, box)) {
        options = before;
        return false;
    }
    return true;
}

} // namespace transport
