#pragma once
// What a rebuild of the lists needs of the send items: the drafts, pending and sent lists read
// from their record files, and the files each record refers to (kept by the purge).

#include <filesystem>
#include <vector>

#include "common/MailRecords.h"
#include "store/ListRebuild.h"
#include "store/SendItemRecordFile.h"

namespace store {

// The files a record refers to: its attachments and its redirected mail.
std::vector<std::filesystem::path> ReferencedFilesOf(const common::SendItemRecord& record);

// Sets the rebuild's send-item loader and referenced-files hooks, reading records with `env`.
void AddSendItemHooks(RebuildHooks& hooks, const SendItemFileEnv& env);

} // namespace store
