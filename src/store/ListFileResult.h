#pragma once
// What a list-file write came to, and what the user is told of it.

#include <filesystem>
#include <string>

namespace store {

inline constexpr const char* kListFileFailedMessage = "リストファイルの作成に失敗しました。";

enum class ListFileStatus {
    kDone,          // written (or read)
    kNotDue,        // neither loaded nor changed: nothing written
    kNoListFile,    // the list has no file now (the backup view shows no folder): nothing to do
    kUnknownList,   // the id names no list this operation handles
    kNoList,        // the list does not exist
    kNoPath,        // the list's file is not known (a free folder entry, no mail root)
    kFolderMissing, // the list's folder is gone (a removed folder): nothing written
    kNoOldFile,     // the merging writer found no list file to merge with
    kFailed,        // the file could not be written (the old one stays) or read
};

struct ListFileResult {
    int listId = 0;
    ListFileStatus status = ListFileStatus::kDone;
    std::filesystem::path path;
    bool ok() const { return status == ListFileStatus::kDone || status == ListFileStatus::kNotDue; }
};

// The message for the user after a write: kListFileFailedMessage when the list or its file could
// not be found or the file could not be written; empty when there is nothing to tell.
std::string ListFileMessage(const ListFileResult& result);

} // namespace store
