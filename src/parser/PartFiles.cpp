/*
 * Indexes a parsed mail's parts once, so a page resolves each image reference by hash lookups. The
 * constructor records each part's file. For parts that have a file, it maps the exact and
 * lower-cased content id and the lower-cased base file name to the first such part. ByContentId
 * tries the exact id, then the folded one. ByWebImage tries each stored name length as a prefix of
 * the address's last path step.
 */
#include "parser/PartFiles.h"

#include <algorithm>
#include <limits>

#include "common/PathUtil.h"
#include "common/TextUtil.h"

namespace parser {

namespace {

// The file that stands for a part in a page: its saved file, else its name when that is the
// full path of a saved inline image.
std::string PartFile(const common::SubHeader& part) {
    if (!part.savedPath.empty())
        return part.savedPath;
    // A name starting with "/" is taken as a full path.
    if (!part.name.empty() && part.name.front() == '/')
        return part.name;
    return {};
}

} // namespace

PartFiles::PartFiles(const common::CParsedMail& mail) : m_mail(mail) {
    m_files.reserve(mail.parts.size());
    for (std::size_t index = 0; index < mail.parts.size(); ++index) {
        const common::SubHeader& part = mail.parts[index];
        m_files.push_back(PartFile(part));
        if (m_files.back().empty())
            continue;
        if (!part.contentId.empty()) {
            // try_emplace keeps the earliest part, so a later duplicate id is ignored.
            m_byContentId.try_emplace(part.contentId, index);
            m_byLowerContentId.try_emplace(common::LowerCaseDbcs(part.contentId), index);
        }
        std::string fileName = part.name.empty() ? std::string() : common::GetFileNameOfPath(part.name);
        // A length is recorded only when its name newly enters the map, and each distinct length
        // only once, so ByWebImage does one lookup per length.
        if (!fileName.empty() &&
            m_byLowerFileName.try_emplace(common::LowerCaseDbcs(fileName), index).second &&
            std::find(m_fileNameLengths.begin(), m_fileNameLengths.end(), fileName.size()) ==
                m_fileNameLengths.end())
            m_fileNameLengths.push_back(fileName.size());
    }
}

std::string PartFiles::ByContentId(std::string_view contentId) const {
    if (contentId.empty())
        return {};
    auto exact = m_byContentId.find(std::string(contentId));
    if (exact != m_byContentId.end())
        return m_files[exact->second];
    auto folded = m_byLowerContentId.find(common::LowerCaseDbcs(contentId));
    return folded == m_byLowerContentId.end() ? std::string() : m_files[folded->second];
}

std::string PartFiles::ByWebImage(std::string_view url) const {
    // Only the first 260 bytes are searched, so a slash past them is not seen.
    url = url.substr(0, 260);
    std::size_t slash = url.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    const std::string rest = common::LowerCaseDbcs(url.substr(slash + 1));
    // Of the file names that begin the step, the one of the first part wins.
    std::size_t first = std::numeric_limits<std::size_t>::max();
    for (std::size_t length : m_fileNameLengths) {
        if (length > rest.size())
            continue;
        // Example: with "a.png" stored (length 5), the step "a.png?x=1" gives substr(0, 5) ==
        // "a.png", a match.
        auto found = m_byLowerFileName.find(rest.substr(0, length));
        if (found != m_byLowerFileName.end())
            first = std::min(first, found->second);
    }
    // With no match, first stays at its maximum and the result is empty.
    return first < m_files.size() ? m_files[first] : std::string();
}

} // namespace parser
