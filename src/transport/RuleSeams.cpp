/*
 * Builds a snapshot of every in-use mail folder, along with the sorting and junk rules, then
 * answers the receive worker's per-mail questions from that snapshot. Folders sit in a fixed array
 * indexed by list id minus the first folder list id, and FindFolder is the only lookup into it. A
 * remote switch is applied to a copy of the folder's keyword state. The copy is saved through the
 * injected function or SaveForwardingSwitch, and the snapshot takes the new bit only after that
 * save succeeds.
 */
#include "transport/RuleSeams.h"

#include "store/HoldMarkers.h"
#include "store/ListIds.h"
#include "store/OwnAddressMarks.h"
#include "store/PaneSettings.h"

namespace transport {

namespace {

std::vector<std::string> JunkSendersOf(const store::ListSet& lists) {
    const store::ListPane* senders = lists.FindList(store::kJunkSenderListId);
    // With no junk-sender list, the junk rules get no senders at all.
    return senders ? JunkSenderAddresses(senders->rows) : std::vector<std::string>{};
}

} // namespace

RuleSeams::RuleSeams(const store::ListSet& lists, const common::AppSettings& settings,
                     const common::SecretBox& box, SaveSwitchFn saveSwitch)
    : m_accounts(settings.accounts), m_dataFolder(lists.paths().dataFolder),
      m_unsentShown(settings.displayItems.IsTreeItemShown(store::kPendingListId) != 0),
      m_sortRules(lists.folders(), settings.displayItems),
      m_junkRules(settings.spamRules, settings.spamExemptions, JunkSendersOf(lists),
                  settings.displayItems.IsTreeItemShown(store::kJunkListId) != 0),
      m_box(box), m_saveSwitch(std::move(saveSwitch)) {
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& pane = lists.folders().Entry(i);
        // The slot is the folder's place in m_folders: if the first folder id is F, list id F+3
        // lands in slot 3. Panes not in use or outside the array are skipped, so their slots stay
        // empty.
        const int slot = pane.listId - store::kFirstFolderListId;
        if (!pane.inUse || slot < 0 || slot >= store::kFolderCount)
            continue;
        Folder folder;
        folder.identity.listId = pane.listId;
        folder.identity.inUse = true;
        folder.identity.folderKind = pane.folderKind;
        folder.identity.accountIndex = pane.accountIndex;
        folder.identity.nestingLevel = pane.nestingLevel;
        folder.identity.folderPath = pane.folderPath;
        folder.settingsFile = store::PaneSettingsFile(lists, pane);
        const common::CAutoForwardSettings& forwarding = pane.settings.forwarding;
        folder.remote.startKeyword = forwarding.startKeyword;
        folder.remote.stopKeyword = forwarding.stopKeyword;
        folder.remote.toggle = pane.settings.forwardToggle != 0;
        folder.remote.forwardFlag = forwarding.options;
        folder.remote.forwardTo = forwarding.forwardTo;
        // An account index past the table leaves ownAddress empty, which SameAddress never
        // matches, so only the forward addresses may switch that folder.
        if (pane.accountIndex < common::kAccountCount)
            folder.remote.ownAddress = m_accounts[pane.accountIndex].senderAddress;
        m_folders[static_cast<std::size_t>(slot)] = std::move(folder);
    }
}

RuleSeams::Folder* RuleSeams::FindFolder(int listId) {
    const int slot = listId - store::kFirstFolderListId;
    // Ids outside the folder range and slots the constructor left empty both give null.
    if (slot < 0 || slot >= store::kFolderCount || !m_folders[static_cast<std::size_t>(slot)])
        return nullptr;
    return &*m_folders[static_cast<std::size_t>(slot)];
}

bool RuleSeams::ApplyRemoteSwitching(common::CMailHeader& header, int targetListId) {
    Folder* found = FindFolder(targetListId);
    // Without the pending list shown in the tree, no remote switch happens at all.
    if (!m_unsentShown || !found)
        return false;
    Folder& folder = *found;
    // Working on a copy keeps the snapshot unchanged when the save below fails.
    RemoteControlFolder switched = folder.remote;
    if (!ApplyRemoteControlKeyword(header, switched))
        return false;
    // Saved before the mail may go from the server: a switch that could not be kept leaves the
    // keyword mail there as ordinary mail.
    const bool on = (switched.forwardFlag & kForwardingOn) != 0;
    // The injected function, when given, also receives the list id; without it only the settings
    // file is rewritten.
    const bool saved = m_saveSwitch ? m_saveSwitch(targetListId, folder.settingsFile, on)
                                    : SaveForwardingSwitch(folder.settingsFile, on, m_box);
    if (!saved)
        return false;
    // Only the flag is copied back; the keywords and addresses in the copy are the same as in the
    // snapshot.
    folder.remote.forwardFlag = switched.forwardFlag;
    return true;
}

std::optional<SortTarget> RuleSeams::FindSortFolder(const common::CMailHeader& header, int account) {
    // An out-of-range account gets no sort folder instead of an index past m_accounts.
    if (account < 0 || account >= common::kAccountCount)
        return std::nullopt;
    return m_sortRules.ChooseSortFolder(header, m_accounts[static_cast<std::size_t>(account)].identName);
}

int RuleSeams::TestJunkMail(const common::CMailHeader& header, const std::string& body) {
    return m_junkRules.TestJunkMail(header, &body);
}

void RuleSeams::MarkOwnAddressRecipients(common::CMailHeader& header, int targetListId) {
    Folder* folder = FindFolder(targetListId);
    // A target that is not a known folder is passed on as a null identity.
    store::MarkOwnAddressRecipients(header, m_accounts, folder ? &folder->identity : nullptr);
}

bool RuleSeams::IsHeldOnServer(int account, const std::string& storedId) {
    // Without a data folder there are no hold marks to read, so nothing counts as held.
    if (account < 0 || account >= common::kAccountCount || m_dataFolder.empty())
        return false;
    return store::HoldMarkers(m_dataFolder)
        .IsHeldStoredId(m_accounts[static_cast<std::size_t>(account)].identName, storedId);
}

} // namespace transport
