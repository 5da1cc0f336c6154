/*
 * Stateless string and path rules for browsing an FTP server. Server folder strings are stepped up
 * or down by plain text edits, and a free name for a new folder is found by counting. A downloaded
 * file is placed and judged before the desktop sees it. A server-supplied name reaches the local
 * disk only after IsPlainEntryName, the same check the session applies to the names it sends.
 * Opening needs a regular, non-executable file whose extension and first bytes do not look
 * runnable.
 */
#include "transport/FtpBrowsing.h"

#include <array>
#include <cctype>
#include <fstream>

#include "common/TextUtil.h"
#include "transport/FtpSession.h"

namespace transport {

namespace {

constexpr std::size_t kLongFolder = 256;
constexpr int kLastFolderNumber = 1023;
constexpr const char* kNewFolderBase = "新しいﾌｫﾙﾀﾞ";

// Types the desktop would run rather than show.
constexpr std::array<std::string_view, 28> kRunnableExtensions = {
    "desktop", "appimage", "sh",  "bash", "zsh", "csh", "ksh", "fish",   "py", "pl",
    "rb",      "php",      "lua", "tcl",  "run", "bin", "out", "elf",    "so", "jar",
    "exe",     "com",      "bat", "cmd",  "msi", "ps1", "vbs", "command"};

} // namespace

std::string ParentFolder(const std::string& folder) {
    if (folder.empty())
        return "../";
    if (folder.back() == '/')
        return folder.size() < kLongFolder ? folder + "/.." : folder;
    // Example: "pub/docs" gives "pub", and "docs" with no slash gives "".
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string ChildFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

std::optional<std::string> NewFolderName(const std::set<std::string>& existing) {
    if (!existing.count(kNewFolderBase))
        return kNewFolderBase;
    // At most kLastFolderNumber numbered names are tried, so the search stays bounded however
    // large the set is.
    for (int number = 1; number <= kLastFolderNumber; ++number) {
        std::string name = std::string(kNewFolderBase) + "(" + std::to_string(number) + ")";
        if (!existing.count(name))
            return name;
    }
    return std::nullopt;
}

bool IsMaintenanceTarget(std::string_view name) {
    if (name == "Test.htm")
        return true;
    const std::size_t dot = name.rfind('.');
    // substr on a name shorter than three characters just yields a shorter view, so "M_" fails
    // instead of throwing. The extension is everything after the last dot, e.g. "M_Mtop.HTM" gives
    // "HTM", lowered to "htm".
    return name.substr(0, 3) == "M_M" && dot != std::string_view::npos &&
           common::LowerCaseDbcs(name.substr(dot + 1)) == "htm";
}

std::optional<std::filesystem::path> LocalPathForServerName(const std::filesystem::path& folder,
                                                            std::string_view name) {
    if (!IsPlainEntryName(name))
        return std::nullopt;
    return folder / std::filesystem::path(std::string(name));
}

bool MayOpenDownloadedFile(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a symbolic link is not a regular file and is
    // refused even when its target would pass.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (ec || !fs::is_regular_file(status))
        return false;
    using fs::perms;
    if ((status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) != perms::none)
        return false;
    std::string extension = common::LowerCaseDbcs(file.extension().string());
    // extension() keeps the leading dot: ".SH" is lowered to ".sh", then cut to "sh".
    if (!extension.empty())
        extension.erase(0, 1);
    for (std::string_view runnable : kRunnableExtensions)
        if (extension == runnable)
            return false;
    char head[4] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(head, sizeof head);
    // gcount tells how many bytes were read, so a file of fewer than four bytes, or one that could
    // not be opened, is compared on what it has; an empty view passes both tests.
    const std::string_view start(head, static_cast<std::size_t>(in.gcount()));
    return start.substr(0, 2) != "#!" && start != std::string_view("\x7f"
                                                                   "ELF",
                                                                   4);
}

} // namespace transport
