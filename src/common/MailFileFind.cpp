/*
 * Walks one folder with a directory iterator and stops at each name that matches a shell wildcard
 * pattern. Find opens the folder and FindNext steps past the current entry, and both leave the
 * scan to advanceToMatch, which sets m_onEntry. The queries answer empty or false unless a
 * matching entry is current and stopped is clear, so FindNext does nothing until a Find has
 * succeeded.
 */
#include "common/MailFileFind.h"

#include <fnmatch.h>

namespace common {

bool CMailFileFind::Find(const std::filesystem::path& folder, const std::string& pattern) {
    m_onEntry = false;
    if (stopped)
        return false;
    std::error_code ec;
    m_it = std::filesystem::directory_iterator(folder, ec);
    if (ec)
        return false;
    m_pattern = pattern;
    return advanceToMatch();
}

bool CMailFileFind::FindNext() {
    if (stopped || !m_onEntry)
        return false;
    std::error_code ec;
    m_it.increment(ec);
    if (ec) {
        m_onEntry = false;
        return false;
    }
    return advanceToMatch();
}

bool CMailFileFind::advanceToMatch() {
    std::error_code ec;
    for (; m_it != std::filesystem::directory_iterator(); m_it.increment(ec)) {
        // An error while stepping ends the walk as if the folder were exhausted.
        if (ec)
            break;
        // With FNM_PERIOD a leading "." must be matched literally, so "*" passes over ".hidden".
        if (::fnmatch(m_pattern.c_str(), m_it->path().filename().c_str(), FNM_PERIOD) == 0) {
            m_onEntry = true;
            return true;
        }
    }
    m_onEntry = false;
    return false;
}

bool CMailFileFind::IsDots() const {
    if (stopped || !m_onEntry)
        return false;
    std::string name = m_it->path().filename().string();
    return name == "." || name == "..";
}

bool CMailFileFind::IsDirectory() const {
    std::error_code ec;
    return !stopped && m_onEntry && m_it->is_directory(ec);
}

std::string CMailFileFind::GetFilePath() const {
    return stopped || !m_onEntry ? std::string() : m_it->path().string();
}

std::string CMailFileFind::GetFileName() const {
    return stopped || !m_onEntry ? std::string() : m_it->path().filename().string();
}

} // namespace common
