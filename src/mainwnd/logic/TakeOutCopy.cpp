/*
 * Copies the files of one folder into another, keeping each file's permission bits and access and
 * modification times. Names listed in the folder's hidden list are skipped. A context can rewrite
 * a file's bytes, for example to strip passwords. CopyFolderFiles picks the files, can remove
 * stale target files, and reuses earlier unchanged copies. It reports each CopiedFile and the
 * progress, and can be cancelled. CopyFileKeepingTimes does one copy and records whether the
 * written bytes begin with the sealed-text mark. The Strip and Blank functions are rewrites that
 * work line by line.
 */
#include "mainwnd/logic/TakeOutCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "common/SecretBox.h"
#include "platform/FileAttributes.h"

namespace mainwnd {

namespace fs = std::filesystem;

namespace {

// Owns one descriptor and closes it on destruction unless close() has already run. Copying is
// deleted so it cannot be closed twice.
class FileHandle {
public:
    explicit FileHandle(int fd) : m_fd(fd) {}
    ~FileHandle() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failed close is seen.
    bool close() {
        // The member is cleared before closing, so the destructor does not close the descriptor
        // again.
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// Joins the path and the system message for errno on two lines.
std::string SystemError(const fs::path& path, int error) {
    return path.string() + "\n" + std::strerror(error);
}

// Handles partial writes by advancing through the buffer, and retries after EINTR. Any other error
// stops with false.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int OpenTarget(const fs::path& target, mode_t mode) {
    // O_NOFOLLOW makes the open fail when the target is a symlink. The unlink below then removes
    // the link itself, not what it points to.
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    // Owner write is added so that the file can be written even if the source is read-only. The
    // exact bits are set later with fchmod.
    int fd = ::open(target.c_str(), flags, mode | S_IWUSR);
    if (fd < 0) {
        // A read-only or otherwise stuck copy from an earlier run: replace it.
        ::unlink(target.c_str());
        fd = ::open(target.c_str(), flags, mode | S_IWUSR);
    }
    return fd;
}

bool ReadWhole(int fd, std::string& out) {
    // Reads in 64 KiB blocks until end of file, retrying after EINTR.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Lowers only ASCII A-Z, so other bytes pass through unchanged.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

// An empty list matches every name. Otherwise the extension without its dot is compared
// case-insensitively, so "A.TXT" matches "txt", and a name with no extension never matches.
bool ExtensionMatches(const fs::path& name, const std::vector<std::string>& extensions) {
    if (extensions.empty())
        return true;
    std::string ext = name.extension().string();
    if (ext.empty())
        return false;
    ext = Lower(ext.substr(1));
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& e) { return Lower(e) == ext; });
}

// A missing or unreadable list file gives an empty set. CR before LF is dropped and blank lines
// are ignored.
std::set<std::string> ReadHiddenNames(const fs::path& folder) {
    std::set<std::string> names;
    std::ifstream in(folder / platform::kHiddenListName, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.insert(line);
    }
    return names;
}

bool IsRegularFile(const fs::directory_entry& entry) {
    std::error_code ec;
    // symlink_status keeps symlinks out, and an error counts as not regular.
    return entry.symlink_status(ec).type() == fs::file_type::regular;
}

// Calls `keep` for each line (without its line end) and keeps the lines it answers true for, with
// their own line ends. Splitting at LF is safe on CP932 text: no trail byte is below 0x40.
template <typename Edit> std::string EditLines(std::string_view bytes, Edit edit) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        // For example, "a\r\n" splits into the body "a" and the ending "\r\n". A last line with no
        // LF keeps an empty ending.
        std::string_view whole = bytes.substr(pos, end - pos);
        std::string_view ending;
        std::string_view body = whole;
        const size_t cut = body.find_last_not_of("\r\n");
        body = cut == std::string_view::npos ? std::string_view() : body.substr(0, cut + 1);
        ending = whole.substr(body.size());
        std::string line(body);
        if (edit(line))
            out.append(line).append(ending);
        pos = end;
    }
    return out;
}

// "<prefix><digits>=" at the start of the line.
bool IsNumberedKey(std::string_view line, std::string_view prefix) {
    if (line.substr(0, prefix.size()) != prefix)
        return false;
    size_t i = prefix.size();
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    // At least one digit is needed before the '=', so "SvrPopPass3=x" matches and "SvrPopPass=x"
    // does not.
    return i > prefix.size() && i < line.size() && line[i] == '=';
}

// A copy an earlier run made that still has the source's size, time and permission bits stays:
// a take-out onto its own copy then writes only what changed.
bool SameCopyThere(const fs::path& source, const fs::path& target, CopiedFile& copied) {
    struct stat from {
    }, to{};
    // The modification times must match to the nanosecond, and the mode must match in all 07777
    // bits.
    if (::lstat(source.c_str(), &from) != 0 || ::lstat(target.c_str(), &to) != 0 || !S_ISREG(to.st_mode) ||
        from.st_size != to.st_size || from.st_mtim.tv_sec != to.st_mtim.tv_sec ||
        from.st_mtim.tv_nsec != to.st_mtim.tv_nsec || (from.st_mode & 07777) != (to.st_mode & 07777))
        return false;
    copied.target = target;
    copied.size = static_cast<uintmax_t>(to.st_size);
    // For example, 2 s and 5 ns give 2000000005.
    copied.mtimeNs = static_cast<int64_t>(to.st_mtim.tv_sec) * 1000000000 + to.st_mtim.tv_nsec;
    copied.sealed = false; // the earlier run took the key along when it copied a sealed mail
    return true;
}

} // namespace

bool CopyFileKeepingTimes(const fs::path& source, const fs::path& target, CopiedFile& copied,
                          std::string& error, CopyRewrite rewrite) {
    // A source that is a symlink fails to open here.
    FileHandle in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) {
        error = SystemError(source, errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        // A source that is not a regular file is reported with EINVAL's message.
        error = SystemError(source, EINVAL);
        return false;
    }
    FileHandle out(OpenTarget(target, st.st_mode & 0777));
    if (out.get() < 0) {
        error = SystemError(target, errno);
        return false;
    }
    std::string head;
    uintmax_t written = 0;
    bool ok = true;
    if (rewrite) {
        std::string bytes;
        ok = ReadWhole(in.get(), bytes);
        if (ok) {
            const std::string result = rewrite(bytes);
            ok = WriteAll(out.get(), result.data(), result.size());
            written = result.size();
            // With a rewrite, the sealed check looks at the rewritten bytes. A result shorter than
            // the mark never counts as sealed.
            head = result.substr(0, common::SecretBox::kSealedTextMark.size());
        }
    } else {
        char buffer[1 << 16];
        for (;;) {
            const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            // Only the first mark-length bytes are kept for the sealed check.
            if (head.size() < common::SecretBox::kSealedTextMark.size())
                head.append(buffer,
                            std::min<size_t>(static_cast<size_t>(n),
                                             common::SecretBox::kSealedTextMark.size() - head.size()));
            if (!WriteAll(out.get(), buffer, static_cast<size_t>(n))) {
                ok = false;
                break;
            }
            written += static_cast<uintmax_t>(n);
        }
    }
    // The times and the full permission bits, including the 07000 bits, are applied to the open
    // descriptor after the data is written. The close is checked as the last step.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (!ok || ::fchmod(out.get(), st.st_mode & 07777) != 0 || ::futimens(out.get(), times) != 0 ||
        !out.close()) {
        error = SystemError(target, errno);
        return false;
    }
    copied.target = target;
    // The size is the count of bytes written, so after a rewrite it can differ from the source
    // size.
    copied.size = written;
    copied.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    copied.sealed = head == common::SecretBox::kSealedTextMark;
    return true;
}

bool CopyFolderFiles(const fs::path& source, const fs::path& target,
                     const std::vector<std::string>& extensions, bool dropStale,
                     const FolderCopyContext& context, std::string& error) {
    std::error_code ec;
    std::vector<fs::path> files;
    // The file list is gathered before anything is removed or copied. A directory that cannot be
    // read gives an empty list, and the error is not reported.
    const std::set<std::string> hidden = ReadHiddenNames(source);
    for (const auto& entry : fs::directory_iterator(source, ec)) {
        const fs::path name = entry.path().filename();
        if (IsRegularFile(entry) && ExtensionMatches(name, extensions) && !hidden.count(name.string()))
            files.push_back(name);
    }
    if (dropStale) {
        // Stale means a matching regular file in the target with no name in the list. A
        // hidden-listed name is not in the list, so its old copy is removed.
        const std::set<fs::path> kept(files.begin(), files.end());
        for (const auto& entry : fs::directory_iterator(target, ec)) {
            // Cancelling returns true with nothing reported as failed, so the caller cannot tell
            // it from a finished copy by the result.
            if (context.Cancelled())
                return true;
            const fs::path name = entry.path().filename();
            if (IsRegularFile(entry) && ExtensionMatches(name, extensions) && !kept.count(name))
                fs::remove(entry.path(), ec);
        }
    }
    const int count = static_cast<int>(files.size());
    for (int i = 0; i < count; ++i) {
        if (context.Cancelled())
            return true;
        const fs::path& name = files[static_cast<size_t>(i)];
        const CopyRewrite rewrite = context.rewriteFor ? context.rewriteFor(name) : nullptr;
        CopiedFile copied;
        // An earlier copy is reused only when no rewrite applies, because a rewritten copy need
        // not match the source's size. The first failing copy ends the loop with false and its
        // message in error.
        if (!(rewrite == nullptr && SameCopyThere(source / name, target / name, copied)) &&
            !CopyFileKeepingTimes(source / name, target / name, copied, error, rewrite))
            return false;
        if (context.copied)
            context.copied(copied);
        if (context.progress)
            context.progress(i + 1, count);
    }
    return true;
}

std::string StripAccountPasswords(std::string_view bytes) {
    return EditLines(bytes, [](std::string& line) {
        // Drops numbered POP and SMTP password lines whole and keeps every other line with its own
        // line end.
        return !IsNumberedKey(line, "SvrPopPass") && !IsNumberedKey(line, "SvrSmtpPass");
    });
}

std::string StripFtpPassword(std::string_view bytes) {
    // rfind at position 0 is a prefix test, so only lines that start with "FtpPass=" are dropped.
    return EditLines(bytes, [](std::string& line) { return line.rfind("FtpPass=", 0) != 0; });
}

std::string BlankWebPasswords(std::string_view bytes) {
    return EditLines(bytes, [](std::string& line) {
        // URL, ID, password, ...: the password lies after the second tab.
        const size_t first = line.find('\t');
        // Lines with fewer than two tabs are kept unchanged.
        const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        if (second == std::string::npos)
            return true;
        const size_t third = line.find('\t', second + 1);
        // Only the third field is emptied and the tabs stay, so "u\ti\tp\tx" becomes "u\ti\t\tx".
        // With no third tab, everything after the second tab is erased.
        line.erase(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        return true;
    });
}

} // namespace mainwnd
