#pragma once
// The parts of one parse kept in memory under the paths they would have in `folder`, named and
// numbered as files would be, with nothing written: for callers that only look at the parts.

#include <filesystem>
#include <map>
#include <string>

#include "parser/AttachmentNames.h"
#include "parser/PartSink.h"

namespace parser {

class PartMemory : public PartSink {
public:
    explicit PartMemory(std::filesystem::path folder) : m_names(std::move(folder)) {}

    std::string Keep(std::string_view name, std::string_view bytes) override;
    bool Holds(const std::string& path) const override { return m_parts.count(path) != 0; }
    std::string Folder() const override { return m_names.folder().string(); }

    // The parts kept, by path.
    const std::map<std::string, std::string>& parts() const { return m_parts; }

private:
    AttachmentNames m_names;
    std::map<std::string, std::string> m_parts;
};

} // namespace parser
