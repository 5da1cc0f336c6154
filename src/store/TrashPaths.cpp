/*
 * Maps mail paths between the received folder and its trash or junk mirrors, and moves files
 * without replacing others. TrashPathOf and RestorePathOf swap the folder below the mail root
 * through Below. MoveFileKeepingOthers tries CandidateName's names in turn until a move succeeds,
 * copying across file systems. TouchTrashEntry stamps a file's times.
 */
#include "store/TrashPaths.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "platform/FileMove.h"
#include "store/MailTransfer.h"

namespace store {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxCandidates = 256;

// The part of `path` after "<root>/" when it begins so (letters without case); nothing else.
std::optional<std::string> Below(const fs::path& path, const fs::path& root) {
    const std::string text = path.string();
    std::string prefix = root.string();
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    // Example: root "/m/Recv" and "/m/Recv/a/x.eml" give "a/x.eml". The root itself or a shorter
    // path gives nothing, and the prefix match ignores letter case.
    if (text.size() <= prefix.size() || common::MatchPrefixNoCase(text, prefix) != prefix.size())
        return std::nullopt;
    return text.substr(prefix.size());
}

bool HasMailFlagsName(const std::string& name) {
    // "<id><2>_<8 digits>.eml": the "_" is the 13th character from the end.
    return name.size() > 15 && name[name.size() - 13] == '_';
}

} // namespace

std::optional<fs::path> TrashPathOf(const fs::path& path, const fs::path& mailRoot) {
    std::optional<std::string> below = Below(path, mailRoot / common::kRecvFolder);
    if (!below)
        return std::nullopt;
    return mailRoot / common::kDustFolder / *below;
}

std::optional<fs::path> RestorePathOf(const fs::path& trashPath, const fs::path& mailRoot) {
    std::optional<std::string> below = Below(trashPath, mailRoot / common::kDustFolder);
    if (!below)
        below = Below(trashPath, mailRoot / common::kSpamFolder);
    if (!below)
        return std::nullopt;
    return mailRoot / common::kRecvFolder / *below;
}

std::string CandidateName(const std::string& name, int n) {
    if (n == 0)
        return name;
    // Example: "abc01_00000000.eml" with n = 10 becomes "abc0a_00000000.eml". The callers' limit
    // of 256 candidates keeps n within two hexadecimal digits.
    if (HasMailFlagsName(name) && n < 256) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", n);
        std::string result = name;
        result.replace(name.size() - 15, 2, two);
        return result;
    }
    const std::size_t dot = name.find_last_of('.');
    // A dot at position 0 starts no extension: ".cfg" with n = 2 becomes ".cfg(2)", while
    // "note.txt" becomes "note(2).txt".
    const std::size_t stem = dot == std::string::npos || dot == 0 ? name.size() : dot;
    return name.substr(0, stem) + "(" + std::to_string(n) + ")" + name.substr(stem);
}

std::optional<fs::path> MoveFileKeepingOthers(const fs::path& source, const fs::path& targetFolder) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(source, ec)))
        return std::nullopt;
    fs::create_directories(targetFolder, ec);
    const std::string name = source.filename().string();
    for (int n = 0; n < kMaxCandidates; ++n) {
        const fs::path target = targetFolder / CandidateName(name, n);
        // A target equal to the source means the file already sits under this name.
        if (target == source)
            return target;
        switch (platform::MoveNoReplace(source, target)) {
        case platform::MoveResult::kMoved:
            return target;
        case platform::MoveResult::kTaken:
            continue;
        case platform::MoveResult::kFailed:
            // Only a cross-device failure goes on to the copy path; any other error gives up with
            // the file left in place.
            if (errno != EXDEV)
                return std::nullopt;
            break;
        }
        // Another file system: a copy that is safe on disk before the source goes.
        const fs::path staged = source.parent_path() / CandidateName(name, n);
        // The source is first renamed in its own folder to the candidate name and then handed to
        // TransferMailFile. A staging name that is taken moves on to the next candidate.
        if (staged != source && fs::exists(fs::symlink_status(staged, ec)))
            continue;
        if (staged != source && platform::MoveNoReplace(source, staged) != platform::MoveResult::kMoved)
            return std::nullopt;
        const TransferResult copied = TransferMailFile(staged, targetFolder, true, false);
        if (copied.outcome == TransferOutcome::kDone && !copied.sourceKept)
            return copied.target;
        // Unless the copy finished with the source gone, the staged file is renamed back. Only a
        // taken target lets the loop try the next candidate.
        if (staged != source)
            platform::MoveNoReplace(staged, source);
        if (copied.outcome != TransferOutcome::kTargetExists)
            return std::nullopt;
    }
    return std::nullopt;
}

bool TouchTrashEntry(const fs::path& path) {
    // Access and modification time now; Linux keeps no settable creation time.
    return ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0) == 0;
}

} // namespace store
