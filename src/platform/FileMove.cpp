#include "platform/FileMove.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

MoveResult MoveNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return MoveResult::kMoved;
    if (errno == EEXIST)
        return MoveResult::kTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return MoveResult::kFailed;
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno == EEXIST ? MoveResult::kTaken : MoveResult::kFailed;
    if (::unlink(from.c_str()) != 0) {
        // Two names for one file would show it twice; take the new name back.
        int saved = errno;
        ::unlink(to.c_str());
        errno = saved;
        return MoveResult::kFailed;
    }
    return MoveResult::kMoved;
}

} // namespace platform
