#pragma once
// The header of a ".dbx" file: where its index lies and how many values it holds. A message file
// has a message index, "Folders.dbx" a folder index; the header takes the first 9404 bytes.

#include <cstdint>

#include "settings/DbxReader.h"

namespace settings {

inline constexpr uint64_t kDbxHeaderSize = 0x24BC;
// Header offsets of the message index's entry count and root, and of the folder index's.
inline constexpr uint64_t kDbxMessageCountOffset = 0xC4;
inline constexpr uint64_t kDbxMessageRootOffset = 0xE4;
inline constexpr uint64_t kDbxFolderCountOffset = 0xCC;
inline constexpr uint64_t kDbxFolderRootOffset = 0xEC;

struct DbxIndexLocation {
    uint32_t root = 0;
    uint32_t count = 0;
    // An index is read only when it has both a root and entries.
    bool Present() const { return root != 0 && count != 0; }
};

// The message index's place. Raises DbxException when the file is shorter than its header.
DbxIndexLocation ReadMessageIndexLocation(DbxReader& reader);
// The folder index's place, likewise.
DbxIndexLocation ReadFolderIndexLocation(DbxReader& reader);

} // namespace settings
