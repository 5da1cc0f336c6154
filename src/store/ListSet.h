#pragma once
// Every list pane of the main window by list id: the 50-entry folder table, the special lists
// (trash, junk, drafts, sent, pending, junk senders, address and group lists, backup, other
// mail programs) and the two broadcast lists that exist only while the broadcast page does.
// The lookups from an id, a view or a file path to its pane.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/AccountRecords.h"
#include "store/FolderTable.h"
#include "store/ListPane.h"

namespace store {

// Where the lists keep their files, besides each folder's own path.
struct StorePaths {
    std::filesystem::path dataFolder;
    std::filesystem::path mailRoot;       // "<data>/Mail"
    std::string backupFolder;             // the chosen backup folder ("BackupDir"); empty: none
    std::string otherStoreFolder;         // the other mail program's store ("WindowsMailDir"); empty: none
    std::string otherMirrorRoot;          // where this program mirrors that store's folders; empty: none
    bool otherStoreIsPlainFolders = true; // the store is a tree of folders of mail files
    std::string rosterFolder;             // the broadcast roster folder; empty: none
};

// What the main window shows: the view kind and the current folder.
struct ListViewState {
    int viewKind = kViewMailFolder;
    int currentFolderOrdinal = 0; // -1: none chosen yet
    int currentFolderListId = kFirstFolderListId;
};

class ListSet {
public:
    // The special panes carry their list ids; the folder table is empty.
    ListSet();
    ListSet(const ListSet&) = delete;
    ListSet& operator=(const ListSet&) = delete;

    FolderTable& folders() { return m_folders; }
    const FolderTable& folders() const { return m_folders; }
    StorePaths& paths() { return m_paths; }
    const StorePaths& paths() const { return m_paths; }

    // The broadcast page's lists (1817 the rosters, 1036 the send box); null while it is closed.
    void SetBroadcastPanes(ListPane* roster, ListPane* sendBox);

    // The pane of a list id: a folder id gives its in-use entry, else the table's first entry
    // (never null); the special ids their panes; 43000 the same as 42000; 40001 the first
    // folder; 1036 and 1817 the broadcast panes or null; any other id null.
    ListPane* FindList(int listId);
    const ListPane* FindList(int listId) const;
    // The lookup for an id that may be a folder's: the same as FindList.
    ListPane* FindFolderList(int listId) { return FindList(listId); }
    const ListPane* FindFolderList(int listId) const { return FindList(listId); }

    // The pane that holds the mails of `folder` (give it the folder of a mail file), never null:
    // the folder with that path; else the list whose store folder it lies in, by prefix without
    // regard to case ("Dust" trash, "Spam" junk, "Send" and "Resv" both the sent list, "Ysnd"
    // drafts, the backup folder, the other program's store or mirror); else the first folder.
    ListPane& FindListByPath(std::string_view folder);

    // The list the view shows. An unset current ordinal (-1) becomes 0 first. View kind 0: the
    // current folder's pane's id (21000 when there is none); 9: 0; out of 0-10: 21000.
    int GetCurrentListId(ListViewState& view) const;

    // True when the shown list is an account's top-level receive folder and that account's
    // receive port is IMAP (143, 993).
    bool IsShownListImapFolder(ListViewState& view, const common::AccountTable& accounts) const;

private:
    FolderTable m_folders;
    StorePaths m_paths;
    ListPane m_trash, m_junk, m_drafts, m_sent, m_pending, m_junkSenders, m_addressList, m_groupList,
        m_backup, m_otherPrograms;
    ListPane* m_broadcastRoster = nullptr;
    ListPane* m_broadcastBox = nullptr;
};

} // namespace store
