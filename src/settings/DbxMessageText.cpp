/*
 * Walks one message's block chain through a bounds-checked DbxReader and joins the blocks' text
 * bytes in chain order. Each block is checked before any text is copied: its header must read,
 * repeat its own offset and point at text that lies in the file. Only when the whole chain has
 * passed are the recorded pieces copied into one string. TakeOutDbxMessage first requires a
 * message index and then cuts the joined text at its first NUL.
 */
#include "settings/DbxMessageText.h"

#include <vector>

#include "settings/DbxException.h"
#include "settings/DbxFileHeader.h"

namespace settings {

namespace {

constexpr uint64_t kBlockHeader = 16;

struct Piece {
    uint64_t offset;
    uint32_t length;
};

} // namespace

DbxMessageText::DbxMessageText(DbxReader& reader, uint32_t firstBlock) : m_firstBlock(firstBlock) {
    // Every block takes at least a 16-byte header, so a 1600-byte file holds at most 100 blocks; a
    // longer chain must revisit a block.
    const uint64_t maxBlocks = reader.Size() / kBlockHeader;
    std::vector<Piece> pieces;
    uint64_t total = 0;
    for (uint32_t block = firstBlock; block != 0;) {
        if (pieces.size() >= maxBlocks)
            throw DbxException("Block chain too long !");
        unsigned char header[kBlockHeader];
        if (!reader.Seek(block) || !reader.Read(header, kBlockHeader))
            throw DbxException("Error reading from input stream !");
        // A block's first word must equal its own offset, so an offset that lands inside other
        // data ends the walk here.
        if (LoadLittle32(header) != block)
            throw DbxException("Wrong object marker !");
        const uint32_t length = LoadLittle32(header + 8);
        const uint64_t start = static_cast<uint64_t>(block) + kBlockHeader;
        if (reader.View(start, length).size() != length)
            throw DbxException("Error reading from input stream !");
        // Blocks that overlap could add up to more than the file: no text is that long.
        total += length;
        if (total > reader.Size())
            throw DbxException("Wrong text length !");
        pieces.push_back({start, length});
        block = LoadLittle32(header + 12);
    }
    if (total == 0)
        throw DbxException("No text found !");
    // Pieces are copied only now, after the whole chain has been checked; the reserve is exact
    // because `total` is their summed length.
    m_text.reserve(static_cast<std::size_t>(total));
    for (const Piece& piece : pieces)
        m_text += reader.File().substr(static_cast<std::size_t>(piece.offset), piece.length);
}

std::string_view DbxMessageText::TextUpToNul() const {
    const std::string_view text = m_text;
    return text.substr(0, text.find('\0'));
}

std::string TakeOutDbxMessage(std::string_view file, uint32_t firstBlock) {
    DbxReader reader(file);
    if (!ReadMessageIndexLocation(reader).Present())
        throw DbxException("No messages in the file !");
    std::string text = DbxMessageText(reader, firstBlock).TakeText();
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

} // namespace settings
