#pragma once
// The values of one index of a ".dbx" file: a B-tree of 636-byte nodes whose values are the
// offsets of the indexed objects (messages or folders), collected in the tree's order: a node's
// first child's subtree, then each entry's value followed by its child's subtree.
//
// The walk is bounded whatever the file says: a node met twice (a loop) and a tree deeper than
// any real one are refused, the entry count is checked against what the file could hold before
// anything is allocated, and counts are added in 64 bits.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "settings/DbxReader.h"

namespace settings {

class DbxIndexReader {
public:
    // No real index is more than a few levels deep: 51 values a node reach every offset of a
    // 32-bit file within six levels.
    static constexpr int kMaxDepth = 32;

    // Reads the index at `root` that the header says holds `count` values. Raises DbxException on
    // any fault.
    DbxIndexReader(DbxReader& reader, uint32_t root, uint32_t count);

    uint32_t Root() const { return m_root; }
    uint32_t Count() const { return static_cast<uint32_t>(m_values.size()); }
    // The object offset at position `n`; "Wrong index !" when `n` is not below the count.
    uint32_t Value(uint32_t n) const;
    const std::vector<uint32_t>& Values() const { return m_values; }

private:
    // Reads the subtree at `node` into the values, expecting `expected` of them; answers how
    // many it found.
    uint64_t Walk(uint32_t node, uint32_t parent, uint64_t expected, int depth);

    DbxReader& m_reader;
    uint32_t m_root;
    uint64_t m_capacity; // the header's count
    std::vector<uint32_t> m_values;
    std::unordered_set<uint32_t> m_visited;
};

} // namespace settings
