#pragma once
// A draft's keep-on-send attribute lives in the first letter of its record's name: "N" is
// deleted once sent, "L" (a template) is kept. Switching renames the record.

#include <filesystem>
#include <optional>

namespace store {

// The name the record gets when its letter is switched: "<folder>/<new letter><NNNN>.txt" from
// the old number on, counting up to the first name not taken. Nothing for a name that does not
// begin with "N" or "L" followed by a number.
std::optional<std::filesystem::path> SwitchedDraftName(const std::filesystem::path& recordPath);

// Switches the record's letter by renaming it (never over another file), its item folder along
// with it; the new path, or
// nothing when the name has no such letter or the rename failed.
std::optional<std::filesystem::path> SwitchDraftKeepOnSend(const std::filesystem::path& recordPath);

} // namespace store
