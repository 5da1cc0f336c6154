#include "store/MailFileCopy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/PathUtil.h"
#include "platform/FileDescriptor.h"
#include "platform/FileMove.h"

namespace store {
namespace fs = std::filesystem;

namespace {

// Mode 1 gives up after this many numbers: a folder never holds that many copies of one mail.
constexpr int kMaxNumberedNames = 100000;
constexpr size_t kFlagCount = 8;
constexpr size_t kCopyChunk = 64 * 1024;

enum class CreateResult { kCopied, kTaken, kFailed };

// Writes the bytes of `sourceFd` into the open file `out`.
bool CopyMailBytes(int sourceFd, int out) {
    if (::lseek(sourceFd, 0, SEEK_SET) != 0)
        return false;
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        const ssize_t got = ::read(sourceFd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        if (!platform::WriteAll(out, std::string_view(buffer.data(), static_cast<size_t>(got))))
            return false;
    }
}

// Creates `target` (never over an existing entry) with the bytes of `source`, through a temporary
// file and a move, so no copy is ever cut short under its name. A file there that is a cut copy of
// this source (a run killed while it wrote in place) is not a mail: it is finished instead.
CreateResult CopyToNewFile(int sourceFd, const fs::path& target) {
    const auto fill = [sourceFd](int out) { return CopyMailBytes(sourceFd, out); };
    switch (platform::WriteNewFileNoReplace(target, 0644, fill)) {
    case platform::MoveResult::kMoved:
        return CreateResult::kCopied;
    case platform::MoveResult::kFailed:
        return CreateResult::kFailed;
    case platform::MoveResult::kTaken:
        break;
    }
    if (!platform::IsCutCopyOf(target, sourceFd))
        return CreateResult::kTaken;
    return platform::WriteFileReplacing(target, 0644, fill) ? CreateResult::kCopied : CreateResult::kFailed;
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
    // A link is no mail file of the source folder: what it leads to is never copied.
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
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
