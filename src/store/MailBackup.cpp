#include "store/MailBackup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/TextUtil.h"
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
        loff_t from = copied, to = copied;
        const ssize_t got =
            ::copy_file_range(in, &from, out, &to, static_cast<size_t>(info.st_size - copied), 0);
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

// Copies the open file `in` into a file of the open folder `folder` that has no name until it is
// whole, then gives it the name `name`; linking never replaces a file of that name. kUnsupported
// where the file system makes no unnamed files.
UnnamedCopy CopyUnnamed(int in, int folder, const char* name) {
    Fd out(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? UnnamedCopy::kUnsupported
                                                                         : UnnamedCopy::kFailed;
    struct stat info {};
    if (::fstat(in, &info) != 0 || !CopyOpen(in, info, out.fd))
        return UnnamedCopy::kFailed;
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", out.fd);
    if (::linkat(AT_FDCWD, self, folder, name, AT_SYMLINK_FOLLOW) == 0)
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

// The mail a file name holds: its title cut at the last "_" (the flag digits and the extension
// left aside), or the whole title when it has none; without regard to case. Into `key`, whose
// storage is kept from name to name.
void MailBaseKey(std::string_view fileName, std::string& key) {
    std::string_view title = fileName;
    if (const size_t dot = title.rfind('.'); dot != std::string_view::npos && dot > 0)
        title = title.substr(0, dot);
    if (const size_t cut = title.rfind('_'); cut != std::string_view::npos)
        title = title.substr(0, cut);
    key.assign(title);
    common::LowerAsciiInPlace(key);
}

bool EndsWithEml(std::string_view name) {
    return name.size() > 4 && common::EndsWithNoCase(name, ".eml");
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

BackupRun::~BackupRun() {
    for (auto& [key, month] : m_months) {
        if (month.fd >= 0)
            ::close(month.fd);
    }
    if (m_sourceFolder >= 0)
        ::close(m_sourceFolder);
}

void BackupRun::KeepOpenMonthsWithinLimit(const MonthIndex& keep) {
    if (++m_openMonths <= kOpenMonthLimit)
        return;
    for (auto& [key, index] : m_months) {
        if (index.fd >= 0 && &index != &keep) {
            ::close(std::exchange(index.fd, -1));
            --m_openMonths;
            return;
        }
    }
}

BackupRun::MonthIndex* BackupRun::OpenMonth(int year, int month) {
    const int key = year * 12 + month;
    if (const auto it = m_months.find(key); it != m_months.end()) {
        MonthIndex& index = it->second;
        if (index.fd < 0) { // closed to keep within the limit
            index.fd = ::open(index.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (index.fd < 0)
                return nullptr;
            KeepOpenMonthsWithinLimit(index);
        }
        return &index;
    }
    fs::path folder = BackupMonthPath(m_root, year, month);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    MonthIndex& index = m_months[key];
    index.folder = std::move(folder);
    index.fd = fd;
    KeepOpenMonthsWithinLimit(index);
    const int listing = ::dup(fd);
    DIR* stream = listing < 0 ? nullptr : ::fdopendir(listing);
    if (!stream) {
        if (listing >= 0)
            ::close(listing);
        return &index;
    }
    std::string base;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view name = entry->d_name;
        if (!EndsWithEml(name) || entry->d_type == DT_DIR)
            continue;
        struct stat info {};
        if (entry->d_type == DT_UNKNOWN &&
            (::fstatat(fd, entry->d_name, &info, 0) != 0 || S_ISDIR(info.st_mode)))
            continue;
        MailBaseKey(name, base);
        index.byBase.emplace(base, std::string(name));
    }
    ::closedir(stream);
    return &index;
}

int BackupRun::SourceFolder(const std::string& folder) {
    if (m_sourceFolder >= 0 && folder == m_sourceFolderPath)
        return m_sourceFolder;
    if (m_sourceFolder >= 0)
        ::close(std::exchange(m_sourceFolder, -1));
    m_sourceFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    m_sourceFolderPath = folder;
    return m_sourceFolder;
}

namespace {

// Mails up to this size are compared in memory; a larger one piece by piece.
constexpr size_t kWholeCompareLimit = 8u << 20;

// Reads the open file from its start into `buffer`: false on a read error or when it holds more
// than `limit` bytes (then `tooLong`).
bool ReadUpTo(int fd, size_t limit, std::string& buffer, bool& tooLong) {
    tooLong = false;
    size_t got = 0;
    buffer.resize(std::min(limit + 1, std::max<size_t>(buffer.capacity(), 1u << 14)));
    for (;;) {
        if (got == buffer.size()) {
            if (got > limit) {
                tooLong = true;
                return false;
            }
            buffer.resize(std::min(limit + 1, buffer.size() * 2));
        }
        const ssize_t more = ::pread(fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(got));
        if (more < 0 && errno == EINTR)
            continue;
        if (more < 0)
            return false;
        if (more == 0)
            break;
        got += static_cast<size_t>(more);
    }
    buffer.resize(got);
    return true;
}

// True when both open files hold the same bytes, read in pieces from their starts.
bool SameOpenFiles(int a, int b) {
    std::string bufferA(1 << 16, '\0'), bufferB(1 << 16, '\0');
    for (off_t done = 0;;) {
        const ssize_t gotA = ::pread(a, bufferA.data(), bufferA.size(), done);
        const ssize_t gotB = ::pread(b, bufferB.data(), bufferB.size(), done);
        if (gotA < 0 || gotA != gotB)
            return false;
        if (gotA == 0)
            return true;
        if (std::memcmp(bufferA.data(), bufferB.data(), static_cast<size_t>(gotA)) != 0)
            return false;
        done += gotA;
    }
}

} // namespace

bool BackupRun::CopyExists(MonthIndex& month, int mail, const std::string& base) {
    auto [first, last] = month.byBase.equal_range(base);
    if (first == last)
        return false;
    // Names alike are not yet the same mail, nor sizes alike: only equal bytes are.
    bool large = false;
    if (!ReadUpTo(mail, kWholeCompareLimit, m_mail, large) && !large)
        return false;
    for (auto it = first; it != last; ++it) {
        Fd copy(::openat(month.fd, it->second.c_str(), O_RDONLY | O_CLOEXEC));
        if (copy.fd < 0)
            continue;
        bool longer = false;
        const bool same = large ? SameOpenFiles(mail, copy.fd)
                                : ReadUpTo(copy.fd, m_mail.size(), m_copy, longer) && m_copy == m_mail;
        if (same) {
            m_lastMonth = &month;
            m_lastName = it->second;
            m_lastCopyMade = false;
            return true;
        }
    }
    return false;
}

const fs::path& BackupRun::LastCopy() const {
    if (!m_lastCopyMade) {
        m_lastCopy = m_lastMonth ? m_lastMonth->folder / m_lastName : fs::path();
        m_lastCopyMade = true;
    }
    return m_lastCopy;
}

BackupResult BackupRun::BackupMailFile(std::time_t listDate, const fs::path& mailPath) {
    if (m_root.empty())
        return BackupResult::kFailed;
    const std::time_t date = BackupFilingDate(listDate, mailPath);
    std::tm local{};
    if (!localtime_r(&date, &local))
        return BackupResult::kFailed;
    return BackupMailFileInMonth(local.tm_year + 1900, local.tm_mon + 1, mailPath);
}

BackupResult BackupRun::BackupMailFileInMonth(int year, int month, const fs::path& mailPath) {
    // An empty root would put the year folders wherever the program was started.
    if (m_root.empty())
        return BackupResult::kFailed;
    MonthIndex* index = OpenMonth(year, month);
    if (!index)
        return BackupResult::kFailed;
    const std::string& path = mailPath.native();
    const size_t slash = path.rfind('/');
    const char* name = slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
    const int folder = slash == std::string::npos
                           ? AT_FDCWD
                           : SourceFolder(slash == 0 ? std::string("/") : path.substr(0, slash));
    if (folder == -1)
        return BackupResult::kFailed;
    Fd mail(::openat(folder, name, O_RDONLY | O_CLOEXEC));
    if (mail.fd < 0)
        return BackupResult::kFailed;
    MailBaseKey(name, m_base);
    if (CopyExists(*index, mail.fd, m_base))
        return BackupResult::kAlreadyThere;
    // The copy takes the mail's name only when whole, so a name in a month folder is never a
    // torn copy; neither the link nor the no-replace rename puts it over another mail.
    const UnnamedCopy unnamed = CopyUnnamed(mail.fd, index->fd, name);
    if (unnamed == UnnamedCopy::kFailed)
        return BackupResult::kFailed;
    if (unnamed == UnnamedCopy::kUnsupported && !CopyNamed(mailPath, index->folder, index->folder / name))
        return BackupResult::kFailed;
    // The backup list rebuilds the month's list from its files the next time it is opened;
    // DropMonthLists drops it again at the end, in case the month was opened meanwhile.
    if (!index->listDropped) {
        ::unlinkat(index->fd, kBackupIndexFileName, 0);
        index->listDropped = true;
    }
    index->byBase.emplace(m_base, name);
    m_lastMonth = index;
    m_lastName = name;
    m_lastCopyMade = false;
    return BackupResult::kCopied;
}

void BackupRun::DropMonthLists() const {
    for (const auto& [key, index] : m_months) {
        if (index.listDropped && index.fd >= 0)
            ::unlinkat(index.fd, kBackupIndexFileName, 0);
        else if (index.listDropped)
            ::unlink((index.folder / kBackupIndexFileName).c_str());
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
