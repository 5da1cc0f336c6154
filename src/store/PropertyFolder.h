#pragma once
// The description of a folder-tree row as the folder properties show it: what the row is, its
// switches, where it lies on disk and how many more folders may be made.

#include <optional>
#include <string>

namespace store {

// A web-mail entry as the folder text needs it; the password only tells whether one is stored.
struct WebEntryFacts {
    std::string url;
    std::string name;
    std::string login;
    bool hasPassword = false;
};

// What is known of the row before its text is made.
struct FolderRowFacts {
    int itemId = 0;         // the tree row's item id
    int rowNumber = 0;      // web rows: the tab's number, 0 the home page
    int webNodeKind = 0;    // 1 the web-mail node, 2 a row below it
    std::string mailRoot;   // where "Recv", "Dust" and the other fixed folders lie
    std::string dataFolder; // where the broadcast folder "Doho" lies

    // A mail folder (21000-21049).
    bool receiveFolder = false; // an account's receive folder
    int folderKind = 0;         // MailFolderKind
    std::string folderPath;
    bool sortingByCondition = false;
    bool sortingByServer = false;
    bool inBulkBackup = false;
    bool broadcastRoster = false;
    bool forwardingOn = false;
    bool pendingTreeItemShown = false; // forwarding goes through the pending items

    // Settings and rows other rows name.
    std::string backupFolder;
    std::string otherStoreFolder;
    std::string selectedTreeName;    // the other program's folder row: its name
    std::string selectedTreeColumn4; // and its location
    std::string webHomeUrl;
    std::string webHomeName;
    std::optional<WebEntryFacts> webEntry; // history entry rowNumber - 1

    int foldersInUse = 0;
};

// What the disk says of the location: missing, a file, or a folder with its creation time
// ("%04d/%02d/%02d %02d:%02d:%02d", local).
struct LocationLook {
    bool exists = false;
    std::string createdText;
};

// The row's description and location; the location is empty for rows without one.
struct FolderDescription {
    std::string text;
    std::string location;
};
FolderDescription DescribeFolderRow(const FolderRowFacts& facts);

// The page's text: the description, the location with what the disk says of it (`look` is read
// only when there is a location), and the folders left of the 50.
std::string BuildFolderText(const FolderRowFacts& facts, const LocationLook& look);

} // namespace store
