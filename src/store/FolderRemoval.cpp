#include "store/FolderRemoval.h"

#include <array>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "store/FolderMirrors.h"
#include "store/ListFileUnsettled.h"
#include "store/TrashPaths.h"

namespace store {

namespace fs = std::filesystem;

namespace {

// The files a folder keeps besides its mails: list files, settings files, the roster's send box.
constexpr std::array<std::string_view, 7> kFolderOwnFiles = {
    "list.txt", "listx.txt", "list.bak", "custom.txt", "custom.bak", "doho.sdh", kUnsettledListMarkName};

bool IsFolderOwnFile(const fs::path& name) {
    for (std::string_view own : kFolderOwnFiles)
        if (name == own)
            return true;
    return false;
}

// The components of `path` after those of `root`, when `path` lies strictly below it (each
// component of `root` equal, none of the rest "." or ".."); nothing otherwise.
std::optional<fs::path> ComponentsBelow(const fs::path& path, const fs::path& root) {
    const fs::path full = path.lexically_normal();
    const fs::path base = root.lexically_normal();
    auto part = full.begin();
    for (auto rootPart = base.begin(); rootPart != base.end(); ++rootPart) {
        if (rootPart->empty()) // the trailing "/" of a root that ends with one
            continue;
        if (part == full.end() || *part != *rootPart)
            return std::nullopt;
        ++part;
    }
    fs::path rest;
    for (; part != full.end(); ++part) {
        if (part->empty())
            continue;
        if (*part == "." || *part == "..")
            return std::nullopt;
        rest /= *part;
    }
    if (rest.empty())
        return std::nullopt;
    return rest;
}

} // namespace

bool FolderHoldsOnlyListFiles(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return false;
    fs::directory_iterator entries(folder, error);
    if (error)
        return false;
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error) || entry.is_symlink(error) ||
            !IsFolderOwnFile(entry.path().filename()))
            return false;
    }
    return true;
}

fs::path FolderMirrorPath(const fs::path& mailRoot, const std::string& folderPath, const char* storeFolder) {
    std::string_view path = folderPath;
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::optional<fs::path> below = ComponentsBelow(path, mailRoot / common::kRecvFolder);
    if (!below)
        return {};
    // The trash names the mirror; a folder it would place elsewhere has none.
    const std::optional<fs::path> trash = TrashPathOf(path, mailRoot);
    if (!trash || trash->lexically_normal() != (mailRoot / common::kDustFolder / *below).lexically_normal())
        return {};
    return mailRoot / storeFolder / *below;
}

bool RemoveFolderDirectory(const fs::path& mailRoot, const std::string& folderPath) {
    const fs::path folder(folderPath);
    if (folderPath.empty() || !FolderHoldsOnlyListFiles(folder))
        return false;
    // The files are kept in memory until the directory is gone, so a failure puts them back.
    std::vector<std::pair<fs::path, std::string>> kept;
    std::error_code error;
    for (std::string_view name : kFolderOwnFiles) {
        const fs::path file = folder / name;
        if (std::optional<std::string> bytes = common::ReadFileBytes(file)) {
            kept.emplace_back(file, std::move(*bytes));
            fs::remove(file, error);
        }
    }
    if (!fs::remove(folder, error)) {
        for (const auto& [file, bytes] : kept)
            common::WriteFileAtomically(file, bytes);
        return false;
    }
    const fs::path trash = FolderMirrorPath(mailRoot, folderPath, common::kDustFolder);
    if (!trash.empty())
        RemoveEmptyMirrors(mailRoot, trash.lexically_relative(mailRoot / common::kDustFolder).string());
    return true;
}

} // namespace store
