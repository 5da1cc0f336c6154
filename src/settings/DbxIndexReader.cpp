/*
 * Collects the object offsets of one ".dbx" B-tree index by a recursive walk from the root the
 * header names. Each node's marker, parent and value counts are checked against what its parent
 * claimed. The constructor does the whole walk, so a reader that was built holds the complete,
 * checked list, and any fault raises DbxException instead.
 */
#include "settings/DbxIndexReader.h"

#include <array>
#include <new>

#include "settings/DbxException.h"

namespace settings {

namespace {

constexpr uint64_t kNodeSize = 636;
constexpr uint64_t kEntrySize = 12;
// Entries start after a 24-byte node head; 24 + 51 × 12 = 636, so a node with the largest entry
// count is filled exactly.
constexpr uint64_t kFirstEntry = 24;
constexpr unsigned kMaxEntries = 51;

} // namespace

DbxIndexReader::DbxIndexReader(DbxReader& reader, uint32_t root, uint32_t count)
    : m_reader(reader), m_root(root), m_capacity(count) {
    // Every value takes an entry of 12 bytes in a node inside the file: a count above that is a
    // lie, refused before it can ask for memory.
    if (m_capacity > reader.Size() / kEntrySize)
        throw DbxException("To many values to read !");
    try {
        m_values.reserve(static_cast<std::size_t>(m_capacity));
    } catch (const std::bad_alloc&) {
        throw DbxException("Error allocating memory !");
    }
    // The root has no parent, so its parent field must read 0, and its subtree must account for
    // every value the header announced.
    Walk(root, 0, m_capacity, 0);
}

uint32_t DbxIndexReader::Value(uint32_t n) const {
    if (n >= m_values.size())
        throw DbxException("Wrong index !");
    return m_values[n];
}

uint64_t DbxIndexReader::Walk(uint32_t node, uint32_t parent, uint64_t expected, int depth) {
    // A subtree claiming more values than the room left under the header's count is refused before
    // it is read; the sum is done in 64 bits, so a huge claimed count cannot wrap round.
    if (m_values.size() + expected > m_capacity)
        throw DbxException("To many values to read !");
    if (depth >= kMaxDepth)
        throw DbxException("Index too deep !");
    // A node reached a second time means the tree loops back on itself.
    if (!m_visited.insert(node).second)
        throw DbxException("Index node met twice !");
    std::array<unsigned char, kNodeSize> bytes;
    if (!m_reader.Seek(node) || !m_reader.Read(bytes.data(), kNodeSize))
        throw DbxException("Error reading node from input stream !");
    if (LoadLittle32(&bytes[0]) != node)
        throw DbxException("Wrong object marker !");
    if (LoadLittle32(&bytes[12]) != parent)
        throw DbxException("Wrong parent !");
    const unsigned entries = bytes[17];
    if (entries > kMaxEntries)
        throw DbxException("Wrong value for entries !");

    uint64_t found = 0;
    // The node's first child, whose expected value count sits at byte 20, is walked before any
    // entry, which keeps the tree's order.
    if (const uint32_t child = LoadLittle32(&bytes[8]); child != 0)
        found += Walk(child, node, LoadLittle32(&bytes[20]), depth + 1);
    for (unsigned e = 0; e < entries; ++e) {
        const unsigned char* entry = &bytes[kFirstEntry + e * kEntrySize];
        if (const uint32_t value = LoadLittle32(entry); value != 0) {
            if (m_values.size() >= m_capacity)
                throw DbxException("To many values !");
            m_values.push_back(value);
            ++found;
        }
        if (const uint32_t child = LoadLittle32(entry + 4); child != 0)
            found += Walk(child, node, LoadLittle32(entry + 8), depth + 1);
    }
    // `found` counts this node's values and those of all its subtrees, and must equal what the
    // parent's entry claimed for it.
    if (found != expected)
        throw DbxException("Wrong number of values found!");
    return found;
}

} // namespace settings
