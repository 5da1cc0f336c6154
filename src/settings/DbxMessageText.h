#pragma once
// The text of one message of a ".dbx" file: a chain of blocks, each a 16-byte header (its own
// offset, a size, the count of text bytes it holds, the next block's offset or 0) followed by
// the text bytes. The walk is bounded: no more blocks than 16-byte headers fit in the file, and
// no more text than the file holds, so a chain that loops or lies ends in a DbxException.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "settings/DbxReader.h"

namespace settings {

class DbxMessageText {
public:
    // Reads the chain that starts at `firstBlock`. Raises DbxException on any fault, and when the
    // blocks hold no text at all.
    DbxMessageText(DbxReader& reader, uint32_t firstBlock);

    uint32_t FirstBlock() const { return m_firstBlock; }
    uint64_t Length() const { return m_text.size(); }
    // All blocks' text bytes in chain order.
    const std::string& Text() const { return m_text; }
    // The text up to its first NUL, as a mail file is written from it.
    std::string_view TextUpToNul() const;
    // The text, moved out; the object holds none after.
    std::string TakeText() { return std::move(m_text); }

private:
    uint32_t m_firstBlock;
    std::string m_text;
};

// The mail file's bytes of the message whose text starts at `firstBlock` in a message file's
// bytes (DbxMappedFile::Bytes): its text up to the first NUL. Raises DbxException when the file
// has no message index or the text cannot be read.
std::string TakeOutDbxMessage(std::string_view file, uint32_t firstBlock);

} // namespace settings
