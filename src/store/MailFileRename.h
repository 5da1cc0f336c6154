#pragma once
// Giving a mail file a new name in its folder without ever replacing another file: the move that
// every change of a mail's coded state goes through.

#include <filesystem>
#include <optional>
#include <string_view>

namespace store {

// Moves the mail file `source` to `newName` in the same folder, atomically and never over an
// existing file. When the name is taken, the two characters just before the "_" of the flag field
// (before the extension for a name without one) are varied, "01", "02" ... then three digits and
// more, until a free name is found; everything before them (the received-id part that the
// receive run recognises) stays. A base shorter than two characters gets the digits appended. A
// file listed in its folder's ".hidden" stays hidden under its new name. Answers the new path, the
// unchanged path when the name is already `newName`, or nothing on failure (source missing, folder
// not writable, a name that is no plain file name), the file then left as it was.
std::optional<std::filesystem::path> RenameMailFile(const std::filesystem::path& source,
                                                    std::string_view newName);

} // namespace store
