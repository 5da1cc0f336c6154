#pragma once
// The parts of one parse as files: a fresh folder of their own under the attachment folder, made
// when the first part comes, one file a part.

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>

#include "parser/AttachmentNames.h"
#include "parser/PartSink.h"

namespace parser {

class PartFolder : public PartSink {
public:
    // Nothing is made under an empty `parent`: every part then goes without a path.
    explicit PartFolder(std::filesystem::path parent) : m_parent(std::move(parent)) {}

    // A file that could not be written whole is removed, its path kept; it is not held.
    std::string Keep(std::string_view name, std::string_view bytes) override;
    bool Holds(const std::string& path) const override;
    std::string Folder() const override;

private:
    std::filesystem::path m_parent;
    std::optional<AttachmentNames> m_names; // the folder once it is made
    std::unordered_set<std::string> m_kept; // the paths of the files written whole
    bool m_folderFailed = false;
};

} // namespace parser
