/*
 * Reads an index's root and entry count from a ".dbx" file's header; the message and folder
 * readers differ only in the two header offsets they pass to one shared helper.
 */
#include "settings/DbxFileHeader.h"

#include "settings/DbxException.h"

namespace settings {

namespace {

DbxIndexLocation ReadLocation(DbxReader& reader, uint64_t countOffset, uint64_t rootOffset) {
    const std::string_view header = reader.View(0, kDbxHeaderSize);
    if (header.empty())
        throw DbxException("File too short for its header !");
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    // The root is placed first to match DbxIndexLocation's field order, though the parameters take
    // the count's offset first.
    return {LoadLittle32(bytes + rootOffset), LoadLittle32(bytes + countOffset)};
}

} // namespace

DbxIndexLocation ReadMessageIndexLocation(DbxReader& reader) {
    return ReadLocation(reader, kDbxMessageCountOffset, kDbxMessageRootOffset);
}

DbxIndexLocation ReadFolderIndexLocation(DbxReader& reader) {
    return ReadLocation(reader, kDbxFolderCountOffset, kDbxFolderRootOffset);
}

} // namespace settings
