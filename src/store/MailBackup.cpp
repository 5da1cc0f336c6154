#include "store/MailBackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "store/BackupTreeScan.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// Both ends of a file, closed on every path.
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

bool CopyWhole(const fs::path& from, const fs::path& to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return false;
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (out.fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.fd, buffer + done, static_cast<size_t>(got - done));
            if (put <= 0)
                return false;
            done += put;
        }
    }
    return ::fsync(out.fd) == 0;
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

BackupResult BackupMailFile(const fs::path& backupRoot, std::time_t listDate, const fs::path& mailPath) {
    std::tm local{};
    if (!localtime_r(&listDate, &local))
        return BackupResult::kFailed;
    const fs::path month = BackupMonthPath(backupRoot, local.tm_year + 1900, local.tm_mon + 1);
    std::error_code ec;
    fs::create_directories(month, ec);
    if (ec)
        return BackupResult::kFailed;
    const fs::path target = month / mailPath.filename();
    const auto size = fs::file_size(mailPath, ec);
    if (ec)
        return BackupResult::kFailed;
    if (fs::is_regular_file(target, ec) && fs::file_size(target, ec) == size && !ec)
        return BackupResult::kAlreadyThere;
    const fs::path temp = month / (".bak-" + mailPath.filename().string());
    if (!CopyWhole(mailPath, temp)) {
        fs::remove(temp, ec);
        return BackupResult::kFailed;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return BackupResult::kFailed;
    }
    Fd folder(::open(month.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0 || ::fsync(folder.fd) != 0)
        return BackupResult::kFailed;
    return BackupResult::kCopied;
}

} // namespace store
