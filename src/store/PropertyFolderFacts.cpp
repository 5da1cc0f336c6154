/*
 * Fills a FolderRowFacts from a tree row, the ListSet's paths and folders, and the app settings,
 * and reads the time stamp of a location for the page. Every row gets the shared paths, the web
 * home settings and the folder count. The folder fields are filled only when an in-use folder pane
 * carries the row's item id. The row's extra text serves twice: as a number (rowNumber) and,
 * unchanged, as the other program's folder location.
 */
#include "store/PropertyFolderFacts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "store/ListIds.h"

namespace store {

namespace {

// Sorting by condition is kind 1, by the receiving server kind 2 (with a server named).
constexpr int kSortByCondition = 1;
constexpr int kSortByServer = 2;
constexpr uint32_t kForwardingOnBit = 0x1;

std::string FormatLocalTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

} // namespace

FolderRowFacts GatherFolderRowFacts(const FolderTreeRowRef& row, const ListSet& lists,
                                    const common::AppSettings& settings) {
    FolderRowFacts facts;
    facts.itemId = row.itemId;
    facts.webNodeKind = row.webNodeKind;
    // atoi gives 0 when the extra text has no leading number, so such a row reads as row 0, the
    // home page.
    facts.rowNumber = std::atoi(row.extra.c_str());
    facts.mailRoot = lists.paths().mailRoot.string();
    facts.dataFolder = lists.paths().dataFolder.string();
    facts.backupFolder = lists.paths().backupFolder;
    facts.otherStoreFolder = lists.paths().otherStoreFolder;
    facts.selectedTreeName = row.name;
    facts.selectedTreeColumn4 = row.extra;
    facts.webHomeUrl = settings.webHomeUrl;
    facts.webHomeName = settings.webHomeName;
    facts.pendingTreeItemShown = settings.displayItems.IsTreeItemShown(kPendingListId) != 0;
    facts.foldersInUse = lists.folders().CountFolders();
    if (const ListPane* folder = lists.folders().FindInUseByListId(row.itemId)) {
        const FolderSettings& s = folder->settings;
        facts.receiveFolder = folder->folderKind == kFolderAccountReceive;
        facts.folderKind = folder->folderKind;
        facts.folderPath = folder->folderPath;
        facts.sortingByCondition = s.sorting.kind == kSortByCondition;
        // Server sorting counts only when a server is named; kind 2 with an empty server text
        // shows as no sorting.
        facts.sortingByServer = s.sorting.kind == kSortByServer && !s.sorting.serverText.empty();
        facts.inBulkBackup = s.inBulkBackup;
        facts.broadcastRoster = s.broadcastRoster;
        facts.forwardingOn = (s.forwarding.options & kForwardingOnBit) != 0;
    }
    return facts;
}

LocationLook LookAtLocation(const std::string& path) {
    LocationLook look;
    std::error_code error;
    // The error_code overload keeps an unreadable path from throwing: it counts as missing.
    look.exists = !path.empty() && std::filesystem::exists(path, error);
    if (!look.exists)
        return look;
    struct statx birth {};
    // The birth time is used only when statx reports it in stx_mask, else the last change time. If
    // statx fails, exists stays true while createdText stays empty.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &birth) == 0)
        look.createdText =
            FormatLocalTime((birth.stx_mask & STATX_BTIME) ? birth.stx_btime.tv_sec : birth.stx_mtime.tv_sec);
    return look;
}

} // namespace store
