/*
 * Keeps hidden-file state as a per-folder list file with one name per line, and read-only state as
 * write permission bits. SetFileHidden reads a folder's list under one process-wide mutex, adds or
 * removes one name and replaces the file through a temporary one. IsFileHidden reads the list on
 * each call, or, while a HiddenListScope lives on the thread, from a per-thread cache filled on
 * first ask. SetFileHidden drops the changed list from that cache.
 */
#include "platform/FileAttributes.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Two threads changing the same list would lose one change; the list is small, one lock serves.
std::mutex g_hiddenListMutex;

fs::path HiddenListOf(const fs::path& path) {
    return path.parent_path() / kHiddenListName;
}

// The names of a folder's list; empty when there is none.
std::vector<std::string> ReadHiddenList(const fs::path& list) {
    std::vector<std::string> names;
    std::ifstream in(list, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The trailing carriage return is dropped so a list with CRLF endings still matches; a
        // missing file yields no names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.push_back(line);
    }
    return names;
}

// Replaces the list through a temporary file in the same folder; an empty list removes it.
bool WriteHiddenList(const fs::path& list, const std::vector<std::string>& names) {
    std::error_code ec;
    if (names.empty()) {
        fs::remove(list, ec);
        return !ec;
    }
    std::string content;
    for (const std::string& name : names)
        content.append(name).push_back('\n');

    std::string pattern = (list.parent_path() / ".hidden.XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    // mkstemp makes the file owner-only, and 0644 gives the list a readable mode. fsync puts the
    // content on disk before the rename puts it in place.
    bool ok = ::fchmod(fd, 0644) == 0 && WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(pattern.c_str(), list.c_str()) == 0;
    if (!ok)
        ::unlink(pattern.c_str());
    return ok;
}

// The lists a HiddenListScope of this thread has read, by list path.
thread_local std::map<fs::path, std::vector<std::string>>* t_scopeLists = nullptr;

const std::vector<std::string>& ScopedHiddenList(const fs::path& list) {
    auto it = t_scopeLists->find(list);
    if (it == t_scopeLists->end())
        it = t_scopeLists->emplace(list, ReadHiddenList(list)).first;
    return it->second;
}

} // namespace

HiddenListScope::HiddenListScope() {
    t_scopeLists = new std::map<fs::path, std::vector<std::string>>();
}

HiddenListScope::~HiddenListScope() {
    delete t_scopeLists;
    t_scopeLists = nullptr;
}

bool SetFileHidden(const fs::path& path, bool show) {
    const std::string name = path.filename().string();
    // A newline could not be stored in a line-based list, and . or .. names no file of its own.
    if (name.empty() || name == "." || name == ".." || name.find('\n') != std::string::npos)
        return false;
    std::error_code ec;
    // Only hiding needs the path to exist, and a dangling link counts because symlink_status does
    // not follow it. Showing may drop the name of a removed file.
    if (!show && !fs::exists(fs::symlink_status(path, ec)))
        return false;

    const fs::path list = HiddenListOf(path);
    std::lock_guard lock(g_hiddenListMutex);
    std::vector<std::string> names = ReadHiddenList(list);
    const bool listed = std::find(names.begin(), names.end(), name) != names.end();
    if (show) {
        // A name already in the asked state succeeds without a rewrite. Example: list a,b; hiding
        // c writes a,b,c; showing a and b then leaves c alone.
        if (!listed)
            return true;
        std::erase(names, name);
    } else {
        if (listed)
            return true;
        names.push_back(name);
    }
    const bool written = WriteHiddenList(list, names);
    if (t_scopeLists)
        t_scopeLists->erase(list); // read again when next asked
    return written;
}

std::vector<std::string> HiddenNamesIn(const fs::path& folder) {
    return ReadHiddenList(folder / kHiddenListName);
}

bool IsFileHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.empty())
        return false;
    if (t_scopeLists) {
        const std::vector<std::string>& names = ScopedHiddenList(HiddenListOf(path));
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    std::lock_guard lock(g_hiddenListMutex);
    const std::vector<std::string> names = ReadHiddenList(HiddenListOf(path));
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool SetReadOnly(const fs::path& path, bool on) {
    std::error_code ec;
    // Setting read-only removes write for owner, group and others; clearing adds back only the
    // owner's write bit.
    if (on)
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    else
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    return !ec;
}

bool IsReadOnly(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status))
        return false;
    // Only the owner's write bit decides; a missing path counts as not read-only.
    return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

} // namespace platform
