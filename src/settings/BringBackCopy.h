#pragma once
// The rules by which bringing mail back picks its files, and its one file copy: which mail of the
// copy is already home, whether a send item or address-book file was changed in the copy, whether
// a record of the copy names files only inside its own item folder, and a copy that never
// replaces a file and never follows a link.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/TakeOutMailEnvironment.h"

namespace settings {

// The key by which two mail files are the same mail: the name without its extension, cut before
// the two counter characters that precede the last "_" (the flags follow it), letters in lower
// case. Ids may hold "_" themselves, so only the last one marks the counter. A name without such
// a "_", or with nothing before the counter, is its own key.
std::string MailSameKey(std::string_view fileName);

// What is known of a file for the changed-in-the-copy rule.
struct FileStamp {
    std::uintmax_t size = 0;
    std::int64_t mtimeNs = 0;
    std::optional<std::int64_t> birthNs; // where the file system keeps a birth time
};

// The stamp of a regular file, never through a link; nothing for anything else.
std::optional<FileStamp> StampOfFile(const std::filesystem::path& path);

// True when a file of the copy was changed there since the take-out wrote it. With the take-out's
// manifest: it differs from its row (a file without a row is new). Without one (a copy that was
// not made here), a file whose birth time differs from its last write; where no birth time is
// known, every file counts as changed and the caller's "newer than home" decides.
bool ChangedInCopy(const FileStamp& copy, const TakeOutManifest* manifest, const std::string& relativePath);

// Whether a file of the copy replaces or adds to home: a file home lacks always comes; one home
// has comes when it changed in the copy and is newer than home's.
bool CopyWins(const FileStamp& copy, const std::optional<FileStamp>& home, bool changedInCopy);

// True when every path the record file names for its attachments ("Attf"), body ("TextFile"),
// referred mail ("MailFile") or start file ("StartFile") lies inside the record's item folder,
// links resolved. A record of the copy naming anything else (a file of home, a link out of the
// copy) is not brought back, so no file it names is ever read or sent from home. `mailRoot` is
// the copy's mail root, against which the record's paths are stored.
bool RecordStaysInItemFolder(const std::filesystem::path& recordFile, const std::filesystem::path& mailRoot);

enum class BringCopyResult { Copied, NameTaken, Failed };

// Copies a regular file (never through a link) to `target`, which must not exist, with the
// source's modification time and permission bits, through a temporary file and a move. NameTaken
// when another file of that name is there; a cut copy of the source there is finished. Failed
// with `error` (the file and the system's error text) otherwise.
BringCopyResult CopyNewFile(const std::filesystem::path& source, const std::filesystem::path& target,
                            std::string& error);

// When `target` is a cut copy of `source` (its first bytes only, or none: a run killed while it
// wrote in place), replaces it with the whole file through a temporary file; true when it did.
// False with `error` set when the replacing failed.
bool FinishCutCopy(const std::filesystem::path& source, const std::filesystem::path& target,
                   std::string& error);

// Copies a regular file over `target` (replaced whole through a temporary file beside it, so a
// failure leaves home's file as it was) with the source's times and permission bits. False with
// `error` on failure.
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 std::string& error);

// True when both regular files hold the same bytes.
bool SameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace settings
