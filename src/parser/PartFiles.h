#pragma once
// The saved files of a parsed mail's parts as a page looks them up: by content id, and by the
// file name a web image's address ends with. Built once for a page, so each image costs a few
// lookups, not a walk over every part: a page of thousands of images over a mail of thousands of
// parts stays linear.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/MailRecords.h"

namespace parser {

class PartFiles {
public:
    explicit PartFiles(const common::CParsedMail& mail);

    const common::CParsedMail& mail() const { return m_mail; }
    // The saved file of the first part with that content id (exact, else ignoring case); empty
    // when none.
    std::string ByContentId(std::string_view contentId) const;
    // The saved file of the first part whose file name begins the last path step of a web
    // address (ignoring case); empty when none.
    std::string ByWebImage(std::string_view url) const;

private:
    // Keys point at the first part (in mail order) that has a file.
    using FirstPart = std::unordered_map<std::string, std::size_t>;

    const common::CParsedMail& m_mail;
    std::vector<std::string> m_files; // by part
    FirstPart m_byContentId;
    FirstPart m_byLowerContentId;
    FirstPart m_byLowerFileName;
    std::vector<std::size_t> m_fileNameLengths; // the lengths m_byLowerFileName holds
};

} // namespace parser
