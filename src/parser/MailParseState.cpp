#include "parser/MailParseState.h"

#include <algorithm>

#include "common/TextUtil.h"
#include "parser/LoadMailMode.h"

namespace parser {

void BoundarySet::Add(std::string_view boundary) {
    if (boundary.empty())
        return;
    if (boundary.find_first_not_of('-') == std::string_view::npos) {
        m_dashOnly.insert(boundary.size());
        return;
    }
    std::string key(boundary);
    common::LowerAsciiInPlace(key); // boundaries are compared in lower case
    auto it = std::find_if(m_byLength.begin(), m_byLength.end(),
                           [&](const auto& entry) { return entry.first == key.size(); });
    if (it == m_byLength.end()) {
        m_byLength.emplace_back(key.size(), std::unordered_set<std::string>{});
        it = m_byLength.end() - 1;
    }
    it->second.insert(std::move(key));
}

bool BoundarySet::Matches(std::string_view line) const {
    if (m_byLength.empty() && m_dashOnly.empty())
        return false;
    std::size_t dashes = 0;
    while (dashes < line.size() && line[dashes] == '-')
        ++dashes;
    // A delimiter line begins with "--"; without them a body line that happens to begin like a
    // short boundary would cut its part.
    if (dashes < 2)
        return false;
    // A boundary of n dashes: its separator is n + 2 dashes, its closing line n + 4.
    if (dashes == line.size() && dashes > 2 && !m_dashOnly.empty())
        return m_dashOnly.count(dashes - 2) || (dashes > 4 && m_dashOnly.count(dashes - 4));
    line.remove_prefix(dashes);
    std::string key;
    for (const auto& [length, boundaries] : m_byLength) {
        if (line.size() < length)
            continue;
        key.assign(line.substr(0, length));
        common::LowerAsciiInPlace(key); // boundaries are compared in lower case
        if (boundaries.count(key))
            return true;
    }
    return false;
}

MailParse::MailParse(const MailParseRequest& request_, common::CMailHeader& header)
    : request(request_), ownParts(request_.attfPath) {
    mail.header = &header;
    mail.mode = request.mode;
    mail.attachmentFolder = request.attfPath;
}

bool MailParse::BeginPart() {
    if (mail.parts.size() >= kMaxParts) {
        tooManyParts = true;
        return false;
    }
    mail.parts.emplace_back();
    mail.current = static_cast<int>(mail.parts.size()) - 1;
    return true;
}

bool MailParse::Superseded() const {
    return (mail.mode & LMF_DISPLAY) && request.displayState && request.displayState->load() == 2;
}

} // namespace parser
