#pragma once
// What the folder properties need to know of a folder-tree row, gathered from the run's lists and
// settings, and what the disk says of a location.

#include <string>

#include "common/AppSettings.h"
#include "store/ListSet.h"
#include "store/PropertyFolder.h"

namespace store {

// A folder-tree row as the tree holds it: its id, its shown name and its hidden extra value (a web
// tab's number, the other program's folder).
struct FolderTreeRowRef {
    int itemId = 0;
    std::string name;
    std::string extra;
    int webNodeKind = 0; // 1 the web-mail node, 2 a row below it
};

FolderRowFacts GatherFolderRowFacts(const FolderTreeRowRef& row, const ListSet& lists,
                                    const common::AppSettings& settings);

// Whether `path` exists and, for a folder, when it was made (its birth time where the file
// system keeps one, else its last change), in local time.
LocationLook LookAtLocation(const std::string& path);

} // namespace store
