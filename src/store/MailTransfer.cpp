/*
 * Copies or moves one mail file into a folder so that the mail is never absent from both places. A
 * move first tries a single rename. A copy, or a move across file systems, writes a temporary file
 * in the target folder, syncs it, and only then renames it into place. TransferMailFile checks the
 * target folder and turns away a same-folder transfer before it hands over to
 * TransferMailFileChecked, which does the work. SyncFolder forces a folder's entries to disk after
 * names change.
 */
#include "store/MailTransfer.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"

namespace store {

namespace fs = std::filesystem;

namespace {

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Copies the bytes of `source` into the open file `out`.
bool CopyBytes(const fs::path& source, int out) {
    platform::FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return false;
    char buffer[64 * 1024];
    // Reads 64 KiB at a time: a read cut short by a signal is retried, zero bytes means end of
    // file, and a failed write stops the copy.
    while (true) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        if (!platform::WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(got))))
            return false;
    }
}

} // namespace

bool SyncFolder(const fs::path& folder) {
    platform::FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

TransferResult TransferMailFile(const fs::path& source, const fs::path& targetFolder, bool move,
                                bool replace) {
    TransferResult result;
    std::error_code ec;
    if (!fs::is_directory(targetFolder, ec)) {
        result.outcome = TransferOutcome::kNoTargetFolder;
        // Even with no folder the result names the would-be target, so the caller can report it.
        result.target = targetFolder / source.filename();
        return result;
    }
    // equivalent compares the real folders, so another spelling of the same folder still counts;
    // on error it answers false and the transfer goes on.
    if (fs::equivalent(source.parent_path(), targetFolder, ec)) {
        result.outcome = TransferOutcome::kSameFolder;
        return result;
    }
    return TransferMailFileChecked(source, targetFolder, move, replace);
}

TransferResult TransferMailFileChecked(const fs::path& source, const fs::path& targetFolder, bool move,
                                       bool replace) {
    TransferResult result;
    std::error_code ec;
    result.target = targetFolder / source.filename();
    // A move's rename refuses a taken name by itself; a copy looks first, so that no bytes are
    // copied in vain.
    if (!replace && !move && fs::exists(fs::symlink_status(result.target, ec))) {
        result.outcome = TransferOutcome::kTargetExists;
        return result;
    }

    // A move inside one file system is one rename: the mail is at either place at every moment and
    // no byte is copied. Across file systems it is copied and the source removed after.
    if (move) {
        // With `replace` a plain rename overwrites the target in one step; without it,
        // MoveNoReplace can answer kTaken.
        const platform::MoveResult renamed =
            replace ? (::rename(source.c_str(), result.target.c_str()) == 0 ? platform::MoveResult::kMoved
                                                                            : platform::MoveResult::kFailed)
                    : platform::MoveNoReplace(source, result.target);
        if (renamed == platform::MoveResult::kMoved) {
            result.outcome = TransferOutcome::kDone;
            return result;
        }
        if (renamed == platform::MoveResult::kTaken) {
            result.outcome = TransferOutcome::kTargetExists;
            return result;
        }
        // Only a cross-device error falls through to the copy below; any other rename failure
        // returns the system's text with the default kFailed outcome.
        if (errno != EXDEV) {
            result.error = ErrorText(errno);
            return result;
        }
    }

    // The temporary lies in the target folder, so the final rename stays on one file system;
    // mkostemp fills in the XXXXXX of `pattern` in place.
    std::string pattern = (targetFolder / ".copy-XXXXXX").string();
    platform::FileDescriptor out(::mkostemp(pattern.data(), O_CLOEXEC));
    if (out.get() < 0) {
        result.error = ErrorText(errno);
        return result;
    }
    const fs::path temporary = pattern;
    const bool copied = CopyBytes(source, out.get()) && ::fsync(out.get()) == 0;
    // errno is saved here because closing may change it; the error reported is the copy's when the
    // copy failed, else the close's.
    const int copyError = errno;
    if (!out.Close() || !copied) {
        result.error = ErrorText(copied ? errno : copyError);
        fs::remove(temporary, ec);
        return result;
    }
    // Without `replace` the name is taken only while it is still free.
    const platform::MoveResult named =
        replace ? (::rename(temporary.c_str(), result.target.c_str()) == 0 ? platform::MoveResult::kMoved
                                                                           : platform::MoveResult::kFailed)
                : platform::MoveNoReplace(temporary, result.target);
    if (named != platform::MoveResult::kMoved) {
        // Taken before fs::remove, which may change errno.
        const int renameError = errno;
        fs::remove(temporary, ec);
        if (named == platform::MoveResult::kTaken) {
            result.outcome = TransferOutcome::kTargetExists;
            return result;
        }
        result.error = ErrorText(renameError);
        return result;
    }
    // The folder sync's answer is ignored, since the mail already has its name.
    SyncFolder(targetFolder);
    result.outcome = TransferOutcome::kDone;
    // The source goes only after the new file is named and synced; if it cannot be removed, the
    // outcome stays kDone with sourceKept set.
    if (move) {
        if (fs::remove(source, ec))
            SyncFolder(source.parent_path());
        else
            result.sourceKept = true;
    }
    return result;
}

} // namespace store
