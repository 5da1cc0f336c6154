/*
 * Keeps decoded parts in a map keyed by the path AttachmentNames claims for them, writing nothing.
 */
#include "parser/PartMemory.h"

#include <optional>

namespace fs = std::filesystem;

namespace parser {

std::string PartMemory::Keep(std::string_view name, std::string_view bytes) {
    std::optional<fs::path> path = m_names.ClaimPath(name, [this](const fs::path& candidate) {
        // A candidate counts as taken when a kept part already has its path.
        return m_parts.count(candidate.string()) ? NameClaim::kTaken : NameClaim::kClaimed;
    });
    if (!path)
        return {};
    std::string key = path->string();
    m_parts.emplace(key, std::string(bytes));
    return key;
}

} // namespace parser
