#pragma once
// An open file descriptor that closes itself, and a write that goes on until every byte is
// written (a signal or a short write does not lose the rest).

#include <string_view>

namespace platform {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes it now; false when the close reported an error (a write that did not reach the disk).
    bool Close();

private:
    int m_fd;
};

// Writes all of `bytes` to `fd`, retrying after a signal; false on an error.
bool WriteAll(int fd, std::string_view bytes);

} // namespace platform
