/*
 * Writes a page file with one open and a loop of writes, creating it with mode 0600, truncating an
 * old one and refusing a symbolic link at the path.
 */
#include "parser/PageFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace parser {

bool WritePageFile(const std::filesystem::path& path, std::string_view page) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    size_t written = 0;
    while (written < page.size()) {
        ssize_t n = ::write(fd, page.data() + written, page.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write would loop forever, so it stops here like an error; the short count
        // then makes the result false.
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    bool closed = ::close(fd) == 0;
    return written == page.size() && closed;
}

} // namespace parser
