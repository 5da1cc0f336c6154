#include "platform/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

DataFolderLock::DataFolderLock(std::filesystem::path dataFolder) : m_folder(std::move(dataFolder)) {}

DataFolderLock::~DataFolderLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string DataFolderLock::LockPath() const {
    return (m_folder / kFileName).string();
}

DataFolderLock::Result DataFolderLock::Take() {
    if (m_tried)
        return m_result;
    m_tried = true;
    const std::string path = LockPath();
    // Not through a link: the lock must be the folder's own, and a link must not make us create
    // a file elsewhere. Not inherited by programs we start, or they would keep the folder locked.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
        m_error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return m_result = Result::Failed;
    }
    int result;
    do {
        result = ::flock(m_fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return m_result = Result::Taken;
    const int error = errno;
    ::close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK) {
        m_error = "the data folder " + m_folder.string() + " is in use by another copy";
        return m_result = Result::InUse;
    }
    m_error = "cannot lock " + path + ": " + std::strerror(error);
    return m_result = Result::Failed;
}

} // namespace platform
