#include "store/MailBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "store/BackupTreeScan.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// One open file, closed on every path.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Copies the bytes and the last-write time of the open file `in` into `out`.
bool CopyOpen(int in, const struct stat& info, int out) {
    off_t copied = 0;
    // The kernel copies without a trip through this process where it can.
    while (copied < info.st_size) {
        const ssize_t got =
            ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(info.st_size - copied), 0);
        if (got <= 0)
            break;
        copied += got;
    }
    if (copied < info.st_size) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::pread(in, buffer, sizeof buffer, copied);
            if (got < 0)
                return false;
            if (got == 0)
                break;
            if (::pwrite(out, buffer, static_cast<size_t>(got), copied) != got)
                return false;
            copied += got;
        }
    }
    // A file that shrank meanwhile is not a copy of what was measured.
    if (copied != info.st_size)
        return false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ::futimens(out, times);
    return true;
}

// Copies the bytes and the last-write time of `from` into the new file `to`.
bool CopyWhole(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return false;
    struct stat info {};
    if (::fstat(in.fd, &info) != 0)
        return false;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd < 0 || !CopyOpen(in.fd, info, out.fd))
        return false;
    return ::close(std::exchange(out.fd, -1)) == 0;
}

enum class UnnamedCopy { kDone, kFailed, kUnsupported };

// Copies `from` into a file of `folder` that has no name until it is whole, then gives it the
// name `target`; linking never replaces a file of that name. kUnsupported where the file system
// makes no unnamed files.
UnnamedCopy CopyUnnamed(const fs::path& from, const fs::path& folder, const fs::path& target) {
    Fd out(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? UnnamedCopy::kUnsupported
                                                                         : UnnamedCopy::kFailed;
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0 || !CopyOpen(in.fd, info, out.fd))
        return UnnamedCopy::kFailed;
    const std::string self = "/proc/self/fd/" + std::to_string(out.fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return UnnamedCopy::kDone;
    return errno == ENOENT && !fs::exists("/proc/self/fd") ? UnnamedCopy::kUnsupported : UnnamedCopy::kFailed;
}

// Gives `from` the name `to` unless a file of that name is there.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the no-replace rename: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP)
        return false;
    // Nor hard links (FAT): the name is checked just before the rename; the run is the only
    // writer of its month folders.
    struct stat there {};
    if (::lstat(to.c_str(), &there) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

bool EndsWithEml(const std::string& name) {
    return name.size() > 4 && LowerAscii(name.substr(name.size() - 4)) == ".eml";
}

// The mail a file name holds: its title cut at the last "_" (the flag digits and the extension
// left aside), or the whole title when it has none; without regard to case.
std::string MailBaseKey(const std::string& fileName) {
    std::string title = fileName;
    if (const size_t dot = title.rfind('.'); dot != std::string::npos && dot > 0)
        title.resize(dot);
    if (const size_t cut = title.rfind('_'); cut != std::string::npos)
        title.resize(cut);
    return LowerAscii(std::move(title));
}

} // namespace

long long LocalTimeToMinuteScale(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local))
        return 0;
    return ((((local.tm_year + 1900 - 2000) * 12LL + local.tm_mon + 1) * 31 + local.tm_mday) * 24 +
            local.tm_hour) *
               60 +
           local.tm_min;
}

long long GetFileAgeBase(const fs::path& path, std::time_t& when) {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0)
        return 0;
    when = static_cast<std::time_t>(info.stx_mtime.tv_sec);
    if ((info.stx_mask & STATX_BTIME) && info.stx_btime.tv_sec < when)
        when = static_cast<std::time_t>(info.stx_btime.tv_sec);
    return LocalTimeToMinuteScale(when);
}

std::time_t BackupFilingDate(std::time_t listDate, const fs::path& mailPath) {
    std::tm local{};
    if (localtime_r(&listDate, &local) && local.tm_year + 1900 >= kFirstBackupYear)
        return listDate;
    struct statx info {};
    if (::statx(AT_FDCWD, mailPath.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0)
        return listDate;
    if (info.stx_mask & STATX_BTIME)
        return static_cast<std::time_t>(info.stx_btime.tv_sec);
    return static_cast<std::time_t>(info.stx_mtime.tv_sec);
}

namespace {

// The whole file into `buffer` when it holds exactly `size` bytes; one read for a small mail.
bool ReadExactly(const fs::path& path, std::uintmax_t size, std::string& buffer) {
    Fd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return false;
    buffer.resize(static_cast<size_t>(size) + 1);
    size_t got = 0;
    for (;;) {
        const ssize_t more = ::read(in.fd, buffer.data() + got, buffer.size() - got);
        if (more < 0)
            return false;
        if (more == 0)
            break;
        got += static_cast<size_t>(more);
        if (got == buffer.size())
            return false; // longer than measured
    }
    buffer.resize(got);
    return got == size;
}

bool SameBytesOfSize(const fs::path& a, const fs::path& b, std::uintmax_t size) {
    // Mails are small; a large one is compared in pieces.
    if (size > (1u << 20)) {
        Fd first(::open(a.c_str(), O_RDONLY | O_CLOEXEC));
        Fd second(::open(b.c_str(), O_RDONLY | O_CLOEXEC));
        if (first.fd < 0 || second.fd < 0)
            return false;
        std::string bufferA(1 << 16, '\0'), bufferB(1 << 16, '\0');
        for (std::uintmax_t done = 0;;) {
            const ssize_t gotA = ::pread(first.fd, bufferA.data(), bufferA.size(), static_cast<off_t>(done));
            const ssize_t gotB = ::pread(second.fd, bufferB.data(), bufferB.size(), static_cast<off_t>(done));
            if (gotA < 0 || gotA != gotB)
                return false;
            if (gotA == 0)
                return done == size;
            if (std::memcmp(bufferA.data(), bufferB.data(), static_cast<size_t>(gotA)) != 0)
                return false;
            done += static_cast<std::uintmax_t>(gotA);
        }
    }
    thread_local std::string bufferA, bufferB;
    return ReadExactly(a, size, bufferA) && ReadExactly(b, size, bufferB) && bufferA == bufferB;
}

} // namespace

bool SameFileBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(a, ec);
    if (ec)
        return false;
    const std::uintmax_t other = fs::file_size(b, ec);
    return !ec && other == size && SameBytesOfSize(a, b, size);
}

namespace {

// The copy through a temporary name, for file systems without unnamed files.
bool CopyNamed(const fs::path& mailPath, const fs::path& month, const fs::path& target) {
    std::error_code ec;
    const fs::path temp = month / (".bak-" + target.filename().string());
    bool copied = CopyWhole(mailPath, temp);
    if (!copied && errno == EEXIST) { // left by a run that was cut off
        fs::remove(temp, ec);
        copied = CopyWhole(mailPath, temp);
    }
    if (!copied || !RenameNoReplace(temp, target)) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

BackupRun::BackupRun(fs::path backupRoot) : m_root(std::move(backupRoot)) {}

BackupRun::MonthIndex& BackupRun::IndexOf(const fs::path& monthFolder) {
    auto [it, added] = m_months.try_emplace(monthFolder);
    if (!added)
        return it->second;
    std::error_code ec;
    for (fs::directory_iterator entry(monthFolder, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        if (!EndsWithEml(name) || entry->is_directory(ec))
            continue;
        std::string key = MailBaseKey(name);
        it->second.byBase.emplace(std::move(key), IndexedFile{std::move(name), 0, false});
    }
    return it->second;
}

bool BackupRun::BackupCopyExists(const fs::path& monthFolder, const fs::path& mailPath) {
    MonthIndex& index = IndexOf(monthFolder);
    auto [first, last] = index.byBase.equal_range(MailBaseKey(mailPath.filename().string()));
    if (first == last)
        return false;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(mailPath, ec);
    if (ec)
        return false;
    for (auto it = first; it != last; ++it) {
        IndexedFile& file = it->second;
        if (!file.sizeKnown) {
            file.size = fs::file_size(monthFolder / file.name, ec);
            file.sizeKnown = !ec;
        }
        // Names alike and sizes alike are not yet the same mail: only equal bytes are.
        if (file.sizeKnown && file.size == size && SameBytesOfSize(monthFolder / file.name, mailPath, size)) {
            m_lastCopy = monthFolder / file.name;
            return true;
        }
    }
    return false;
}

BackupResult BackupRun::BackupMailFile(std::time_t listDate, const fs::path& mailPath) {
    if (m_root.empty())
        return BackupResult::kFailed;
    const std::time_t date = BackupFilingDate(listDate, mailPath);
    std::tm local{};
    if (!localtime_r(&date, &local))
        return BackupResult::kFailed;
    const fs::path month = BackupMonthPath(m_root, local.tm_year + 1900, local.tm_mon + 1);
    std::error_code ec;
    if (!m_months.count(month)) {
        fs::create_directories(month, ec);
        if (!fs::is_directory(month, ec))
            return BackupResult::kFailed;
    }
    if (BackupCopyExists(month, mailPath))
        return BackupResult::kAlreadyThere;
    const std::string name = mailPath.filename().string();
    const fs::path target = month / name;
    // The copy takes the mail's name only when whole, so a name in a month folder is never a
    // torn copy; neither the link nor the no-replace rename puts it over another mail.
    const UnnamedCopy unnamed = CopyUnnamed(mailPath, month, target);
    if (unnamed == UnnamedCopy::kFailed)
        return BackupResult::kFailed;
    if (unnamed == UnnamedCopy::kUnsupported && !CopyNamed(mailPath, month, target))
        return BackupResult::kFailed;
    // The backup list rebuilds the month's list from its files the next time it is opened;
    // DropMonthLists drops it again at the end, in case the month was opened meanwhile.
    MonthIndex& index = m_months[month];
    if (!index.listDropped) {
        fs::remove(month / kBackupIndexFileName, ec);
        index.listDropped = true;
    }
    index.byBase.emplace(MailBaseKey(name), IndexedFile{name, 0, false});
    m_lastCopy = target;
    return BackupResult::kCopied;
}

void BackupRun::DropMonthLists() const {
    std::error_code ec;
    for (const auto& [month, index] : m_months) {
        if (index.listDropped)
            fs::remove(month / kBackupIndexFileName, ec);
    }
}

bool BackupRun::SyncCopies() const {
    Fd folder(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.fd >= 0 && ::syncfs(folder.fd) == 0;
}

BackupResult BackupMailFile(const fs::path& backupRoot, std::time_t listDate, const fs::path& mailPath) {
    BackupRun run(backupRoot);
    const BackupResult result = run.BackupMailFile(listDate, mailPath);
    run.DropMonthLists();
    if (result == BackupResult::kCopied && !run.SyncCopies())
        return BackupResult::kFailed;
    return result;
}

} // namespace store
