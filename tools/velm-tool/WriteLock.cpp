/*
 * Takes the data folder's lock and returns it unless Take reports InUse; in that case it prints
 * why on standard error and returns null.
 */
#include "WriteLock.h"

#include <cstdio>

namespace tool {

std::unique_ptr<platform::DataFolderLock> LockForWriting(const std::filesystem::path& dataFolder) {
    auto lock = std::make_unique<platform::DataFolderLock>(dataFolder);
    if (lock->Take() != platform::DataFolderLock::Result::InUse)
        return lock;
    std::fprintf(stderr,
                 "the data folder %s is in use by a running copy of the program or another command; "
                 "end it and try again\n",
                 dataFolder.c_str());
    return nullptr;
}

} // namespace tool
