#include "store/MailFileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/PathUtil.h"
#include "platform/FileDescriptor.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// Mode 1 gives up after this many numbers: a folder never holds that many copies of one mail.
constexpr int kMaxNumberedNames = 100000;
constexpr size_t kFlagCount = 8;
constexpr size_t kCopyChunk = 64 * 1024;

enum class CreateResult { kCopied, kTaken, kFailed };

// Creates `target` (never over an existing entry) with the bytes of `source`. A failed copy
// removes what it made.
CreateResult CopyToNewFile(int sourceFd, const fs::path& target) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? CreateResult::kTaken : CreateResult::kFailed;
    platform::FileDescriptor out(fd);
    bool copied = ::lseek(sourceFd, 0, SEEK_SET) == 0;
    std::vector<char> buffer(kCopyChunk);
    while (copied) {
        const ssize_t got = ::read(sourceFd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        copied = platform::WriteAll(out.get(), std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
    if (!out.Close())
        copied = false;
    if (copied)
        return CreateResult::kCopied;
    std::error_code ec;
    fs::remove(target, ec);
    return CreateResult::kFailed;
}

// Copies onto the first name of `nameOf(0)`, `nameOf(1)` ... that is free, trying at most
// `tries` names; the name taken, or nothing when the copy failed or every name was taken.
template <typename NameOf>
std::optional<std::string> CopyToFirstFreeName(int sourceFd, int tries, const NameOf& nameOf) {
    for (int n = 0; n < tries; ++n) {
        const fs::path candidate = nameOf(n);
        switch (CopyToNewFile(sourceFd, candidate)) {
        case CreateResult::kCopied:
            return candidate.string();
        case CreateResult::kFailed:
            return std::nullopt;
        case CreateResult::kTaken:
            break;
        }
    }
    return std::nullopt;
}

// The base and the eight flag characters of "<base>_<flags>.<ext>"; nothing for another name.
bool SplitFlaggedName(const std::string& name, std::string& base, std::string& flags) {
    const std::string title = common::GetFileTitleOfPath(name);
    if (title.size() == name.size())
        return false; // no extension
    const size_t underscore = title.rfind('_');
    if (underscore == std::string::npos || title.size() - underscore - 1 != kFlagCount)
        return false;
    base = title.substr(0, underscore);
    flags = title.substr(underscore + 1);
    return true;
}

} // namespace

std::optional<std::string> CopyMailFileUnique(const fs::path& targetFolder, const fs::path& source, int mode,
                                              common::SequenceCounter& sequence) {
    if (mode != kCopyKeepFlags && mode != kCopyNewMail)
        return source.string();
    const std::string name = source.filename().string();
    if (name.find('.') == std::string::npos)
        return std::nullopt;
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    platform::FileDescriptor in(fd);

    std::string base;
    std::string flags;
    if (mode == kCopyKeepFlags && SplitFlaggedName(name, base, flags)) {
        const std::string extension = common::GetFileExtOfPath(name);
        return CopyToFirstFreeName(in.get(), kMaxNumberedNames, [&](int n) {
            return targetFolder / (base + std::to_string(n) + "_" + flags + "." + extension);
        });
    }

    const std::string title = common::GetFileTitleOfPath(name);
    return CopyToFirstFreeName(in.get(), kMaxCopyNameTries, [&](int) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", sequence.Next());
        return targetFolder / (title + digits + "_00000000.eml");
    });
}

} // namespace store
