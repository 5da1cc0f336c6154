#include "platform/FileMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

MoveResult MoveNoReplaceAt(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0)
        return MoveResult::kMoved;
    if (errno == EEXIST)
        return MoveResult::kTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return MoveResult::kFailed;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0)
        return errno == EEXIST ? MoveResult::kTaken : MoveResult::kFailed;
    if (::unlinkat(fromFolder, from, 0) != 0) {
        // Two names for one file would show it twice; take the new name back.
        int saved = errno;
        ::unlinkat(toFolder, to, 0);
        errno = saved;
        return MoveResult::kFailed;
    }
    return MoveResult::kMoved;
}

MoveResult MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    return MoveNoReplaceAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
}

} // namespace platform
