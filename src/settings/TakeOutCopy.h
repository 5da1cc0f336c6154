#pragma once
// The file copies of a take-out: one file with its times and permission bits kept (so a copy
// compares equal to its source by size and time), the files of one folder level by extension,
// and the rewrites that leave the passwords out of the copy while the source stays untouched.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

// Turns a source file's bytes into the bytes its copy gets; null: the bytes as they are.
using CopyRewrite = std::string (*)(std::string_view bytes);

// One file written into the copy.
struct CopiedFile {
    std::filesystem::path target;
    std::uintmax_t size = 0;
    std::int64_t mtimeNs = 0; // nanoseconds since the epoch
    bool sealed = false;      // its bytes are a text sealed under the data folder's key
};

// Copies a regular file (never through a symbolic link) over `target`, giving the copy the
// source's modification time and permission bits. A target that cannot be opened is deleted and
// tried once more. False with `error` set (the target and the system's error text) on failure.
bool CopyFileKeepingTimes(const std::filesystem::path& source, const std::filesystem::path& target,
                          CopiedFile& copied, std::string& error, CopyRewrite rewrite = nullptr);

// What a folder copy reports per file and reads to stop.
struct FolderCopyContext {
    const std::atomic<bool>* cancel = nullptr;
    std::function<void(const CopiedFile&)> copied;     // each file written
    std::function<void(int done, int count)> progress; // after each file
    // The rewrite a file of this name gets in the copy; unset or null: none.
    std::function<CopyRewrite(std::string_view name)> rewriteFor;
    bool Cancelled() const { return cancel && cancel->load(); }
};

// Copies one folder level (no sub-folders) from `source` into the existing folder `target`: the
// regular files whose extension is one of `extensions` (without the dot, letter case aside; empty:
// every file) and that the folder's ".hidden" list does not name. With `dropStale` the target's
// other files of those extensions go, so no copy of a file deleted at the source stays. A copy
// already there with the source's size, time and permission bits is kept (a file that gets
// rewritten is always written). A missing source copies nothing. Stops at the next file once
// cancelled. False with `error` on a failure.
bool CopyFolderFiles(const std::filesystem::path& source, const std::filesystem::path& target,
                     const std::vector<std::string>& extensions, bool dropStale,
                     const FolderCopyContext& context, std::string& error);

// The settings file "IniFile.txt" without its "SvrPopPassNN" and "SvrSmtpPassNN" lines.
std::string StripAccountPasswords(std::string_view bytes);
// A folder's "custom.txt" without its "FtpPass" line.
std::string StripFtpPassword(std::string_view bytes);
// The web-mail history "whist.txt" with every password field (the third) emptied.
std::string BlankWebPasswords(std::string_view bytes);

} // namespace settings
