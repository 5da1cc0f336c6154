#include "store/ListSet.h"

#include "common/DataFolder.h"
#include "common/PathUtil.h"

namespace store {

ListSet::ListSet() {
    for (int listId : kSpecialListIds)
        FindList(listId)->listId = listId;
}

void ListSet::SetBroadcastPanes(ListPane* roster, ListPane* sendBox) {
    m_broadcastRoster = roster;
    m_broadcastBox = sendBox;
}

const ListPane* ListSet::FindList(int listId) const {
    if (IsFolderListId(listId)) {
        const ListPane* entry = m_folders.FindInUseByListId(listId);
        return entry ? entry : &m_folders.Entry(0);
    }
    switch (listId) {
    case kTrashListId:
        return &m_trash;
    case kJunkListId:
        return &m_junk;
    case kDraftsListId:
        return &m_drafts;
    case kSentListId:
        return &m_sent;
    case kPendingListId:
        return &m_pending;
    case kJunkSenderListId:
        return &m_junkSenders;
    case kAddressListId:
        return &m_addressList;
    case kGroupListId:
        return &m_groupList;
    case kBackupListId:
        return &m_backup;
    case kOtherProgramsListId:
    case kOtherProgramsListId2:
        return &m_otherPrograms;
    case kBroadcastRosterListId:
        return m_broadcastRoster;
    case kBroadcastBoxListId:
        return m_broadcastBox;
    case kTreeReceiveGroupId:
        return FindList(kFirstFolderListId);
    default:
        return nullptr;
    }
}

ListPane* ListSet::FindList(int listId) {
    return const_cast<ListPane*>(static_cast<const ListSet&>(*this).FindList(listId));
}

ListPane& ListSet::FindListByPath(std::string_view folder) {
    if (ListPane* entry = m_folders.FindFolderByPath(folder))
        return *entry;
    const std::filesystem::path& root = m_paths.mailRoot;
    if (!root.empty()) {
        // "Resv" gives the sent list, not the pending list.
        const std::pair<const char*, ListPane*> storeFolders[] = {
            {common::kDustFolder, &m_trash}, {common::kSpamFolder, &m_junk},   {common::kSendFolder, &m_sent},
            {common::kResvFolder, &m_sent},  {common::kYsndFolder, &m_drafts},
        };
        for (const auto& [name, pane] : storeFolders)
            if (common::IsPathInFolderNoCase(folder, (root / name).string()))
                return *pane;
    }
    if (common::IsPathInFolderNoCase(folder, m_paths.backupFolder))
        return m_backup;
    if (common::IsPathInFolderNoCase(folder, m_paths.otherStoreFolder) ||
        common::IsPathInFolderNoCase(folder, m_paths.otherMirrorRoot))
        return m_otherPrograms;
    return m_folders.Entry(0);
}

int ListSet::GetCurrentListId(ListViewState& view) const {
    if (view.currentFolderOrdinal == -1)
        view.currentFolderOrdinal = 0;
    if (view.viewKind != kViewMailFolder)
        return ViewKindListId(view.viewKind, view.currentFolderListId);
    const ListPane* pane = FindFolderList(view.currentFolderListId);
    return pane ? pane->listId : kFirstFolderListId;
}

bool ListSet::IsShownListImapFolder(ListViewState& view, const common::AccountTable& accounts) const {
    const ListPane* pane = FindList(GetCurrentListId(view));
    return pane && pane->accountIndex != kNoAccount && pane->nestingLevel == 0 &&
           common::IsImapAccount(accounts, pane->accountIndex);
}

} // namespace store
