/*
 * Deletes a send item's files for good. PurgeSendItem first removes the saved mail that a pending
 * or sent record names, then the record, then the item folder through RemoveEmptyItemFolders. Each
 * file deletion goes through RemoveFile, which retries after clearing the read-only attribute.
 */
#include "store/TrashItemFiles.h"

#include <system_error>

#include "common/MailRecords.h"
#include "platform/FileAttributes.h"
#include "store/ListIds.h"
#include "store/SendItemPaths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

bool RemoveFile(const fs::path& path) {
    std::error_code ec;
    if (fs::remove(path, ec))
        return true;
    platform::SetReadOnly(path, false);
    // A path that no longer exists counts as removed, so a file that is already gone is no
    // failure. symlink_status makes a dangling link still count as present.
    return fs::remove(path, ec) || !fs::exists(fs::symlink_status(path, ec));
}

} // namespace

void RemoveEmptyItemFolders(const fs::path& recordPath) {
    // Example: "/x/S01.txt" gives the folder "/x/S01".
    const fs::path folder = recordPath.parent_path() / recordPath.stem();
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(folder, ec)))
        return;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_directory(typeError) || it->is_symlink(typeError))
            RemoveFile(it->path());
    }
    // Subfolders are left in place. Removing a folder that still holds one fails quietly into ec,
    // so that folder stays.
    fs::remove(folder, ec);
}

ItemPurge PurgeSendItem(const fs::path& recordPath, int listId, const SendItemFileEnv& env) {
    std::error_code ec;
    if (listId == kPendingListId || listId == kSentListId) {
        common::SendItemRecord record;
        ReadSendItemRecord(recordPath.string(), record, env);
        if (!record.mailFile.empty()) {
            const fs::path mail = record.mailFile;
            const fs::path itemFolder = recordPath.parent_path() / recordPath.stem();
            // A reply or a forward names the received mail it answers: only a copy kept beside
            // the record (the pending folder's copies) or in its item folder is the item's own.
            std::error_code mailError, recordError;
            const bool beside = fs::weakly_canonical(mail.parent_path(), mailError) ==
                                    fs::weakly_canonical(recordPath.parent_path(), recordError) &&
                                !mailError && !recordError;
            const bool allowed = IsPathInside(mail, itemFolder) || beside;
            // The mail goes first, so a failure returns before the record is touched, leaving a
            // record that still names its mail.
            if (allowed && fs::exists(fs::symlink_status(mail, ec)) && !RemoveFile(mail))
                return ItemPurge::kMailNotDeleted;
        }
    }
    if (!RemoveFile(recordPath))
        return ItemPurge::kRecordNotDeleted;
    platform::SetFileHidden(recordPath, true); // a hidden name leaves the folder's list
    RemoveEmptyItemFolders(recordPath);
    return ItemPurge::kDone;
}

} // namespace store
