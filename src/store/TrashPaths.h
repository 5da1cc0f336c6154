#pragma once
// Where a deleted mail goes and where it comes back to: the trash mirror "Mail/Dust" repeats the
// folders below "Mail/Recv", and a mail moved in either direction never replaces a file that is
// already there but takes a free name beside it.

#include <filesystem>
#include <optional>
#include <string>

namespace store {

// The path below "<mailRoot>/Dust" that repeats the path of `path` below "<mailRoot>/Recv"
// (the prefix compared without regard to case); nothing when `path` does not lie below "Recv".
std::optional<std::filesystem::path> TrashPathOf(const std::filesystem::path& path,
                                                 const std::filesystem::path& mailRoot);

// The way back: the path of `trashPath` below "<mailRoot>/Dust" (or below "Spam" for junk) put
// below "<mailRoot>/Recv"; nothing when it lies below neither.
std::optional<std::filesystem::path> RestorePathOf(const std::filesystem::path& trashPath,
                                                   const std::filesystem::path& mailRoot);

// The n-th candidate name for `name` in a folder where it is taken (n = 0 is the name itself).
// A mail file name "<id><2 characters>_<8 flag digits>.eml" varies its two characters (as two
// hexadecimal digits), so the id that the server knows the mail by stays; any other name gets
// "(n)" before its extension.
std::string CandidateName(const std::string& name, int n);

// Moves the file `source` into `targetFolder` (made when missing) under its own name or, when
// that is taken, the first free candidate name; never replaces a file. The new path, or nothing
// when the file could not be moved (it stays where it was).
std::optional<std::filesystem::path> MoveFileKeepingOthers(const std::filesystem::path& source,
                                                           const std::filesystem::path& targetFolder);

// Sets the file's times to now, the way every file that enters the trash is stamped (the trash's
// deleted date and its clean-up by age read it). False when the file is not there.
bool TouchTrashEntry(const std::filesystem::path& path);

} // namespace store
