#pragma once
// Copying a mail file into a folder under a name of its own, for the imports of mail files: the
// copy never replaces a file that is there, and a copy that could not be made answers no path,
// so the caller never lists a file that does not exist.

#include <filesystem>
#include <optional>
#include <string>

#include "common/SequenceCounter.h"

namespace store {

// How the copy is named.
enum MailCopyMode {
    // A source named "<base>_<eight flags>.<ext>" becomes "<base><n>_<flags>.<ext>" with the first
    // n = 0, 1, ... that is free; any other source is named as in mode 2.
    kCopyKeepFlags = 1,
    // "<title><two hex digits of the counter>_00000000.eml": the copy is unread and unmarked.
    kCopyNewMail = 2,
};

// Mode 2 tries at most this many counter values before it gives up.
inline constexpr int kMaxCopyNameTries = 254;

// Copies `source` into `targetFolder` and answers the new file's path. Each copy is written under a
// temporary name and moved to a free name, so a file that appears meanwhile is not overwritten and
// a killed run never leaves a cut copy under a mail's name; a cut copy of this source that an
// older run left under a name tried is finished in its place. Nothing (and no
// file left behind) when the source has no "." in its name, is a link, cannot be read, every name tried is
// taken, or the copy fails part-way. Any mode other than 1 and 2 answers `source` itself and
// touches no file. `sequence` is the program's shared name counter; mode 2 moves it on per try.
std::optional<std::string> CopyMailFileUnique(const std::filesystem::path& targetFolder,
                                              const std::filesystem::path& source, int mode,
                                              common::SequenceCounter& sequence);

} // namespace store
