/*
 * Finds and claims names for new send-item record files of the form "<prefix>NNNNNN.txt". A folder
 * scan turns the matching names into a bitmap of taken numbers, and FirstFree walks that bitmap.
 * ClaimSendRecordPath creates the chosen file with an exclusive create. It keeps the updated
 * bitmap per folder and prefix under one mutex, so the next claim can skip the scan while the
 * folder's inode and modification time are unchanged. The prefix helpers pick the prefix from a
 * draft mode or an item kind.
 */
#include "store/SendRecordNames.h"

#include "store/SendItemRecordFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace store {
namespace {

constexpr int kDigits = 6;
constexpr int kNumberCount = 1000000;
constexpr std::string_view kExtension = ".txt";

// The number of "<prefix>NNNNNN.txt", or -1 for any other name.
int RecordNumber(std::string_view name, std::string_view prefix) {
    // For prefix "AR", only 12-character names pass the length check, so "AR0000123.txt" gives -1.
    if (name.size() != prefix.size() + kDigits + kExtension.size() || !name.starts_with(prefix) ||
        !name.ends_with(kExtension))
        return -1;
    int number = 0;
    for (std::size_t i = prefix.size(); i < prefix.size() + kDigits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        // "AR000012.txt" builds 12 from its digits 0,0,0,0,1,2.
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// Which numbers are taken in `folder`; one pass over its entries.
std::vector<bool> TakenNumbers(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<bool> taken;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return taken;
    while (const dirent* entry = readdir(dir)) {
        const int number = RecordNumber(entry->d_name, prefix);
        if (number < 0)
            continue;
        // The vector grows only to the highest number seen, so numbers 0, 1 and 3 leave slot 2
        // false; an unreadable folder gives an empty vector, read as nothing taken.
        if (static_cast<std::size_t>(number) >= taken.size())
            taken.resize(static_cast<std::size_t>(number) + 1, false);
        taken[static_cast<std::size_t>(number)] = true;
    }
    closedir(dir);
    return taken;
}

// Answers the first index from `from` that is not marked, and every number past the vector's end
// counts as free. With [T,T,F,T], from 0 gives 2 and from 3 gives 4.
int FirstFree(const std::vector<bool>& taken, int from) {
    int n = from;
    while (static_cast<std::size_t>(n) < taken.size() && taken[static_cast<std::size_t>(n)])
        ++n;
    return n;
}

} // namespace

int FirstFreeRecordNumber(const std::filesystem::path& folder, const std::string& prefix) {
    return FirstFree(TakenNumbers(folder, prefix), 0);
}

std::string SendRecordPath(const std::filesystem::path& folder, const std::string& prefix, int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06d", number);
    return (folder / (prefix + digits + std::string(kExtension))).string();
}

namespace {

// What the last claim in a folder found, kept while the folder stays as that claim left it (the
// same inode and change time): a large folder is then not read again for the next record.
struct RememberedFolder {
    std::vector<bool> taken;
    ino_t inode = 0;
    timespec changed{};
};

std::mutex g_rememberedMutex;
std::map<std::string, RememberedFolder> g_remembered;

bool FolderState(const std::filesystem::path& folder, ino_t& inode, timespec& changed) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0)
        return false;
    inode = info.st_ino;
    changed = info.st_mtim;
    return true;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

} // namespace

std::string ClaimSendRecordPath(const std::filesystem::path& folder, const std::string& prefix) {
    std::lock_guard lock(g_rememberedMutex);
    const std::string key = folder.string() + '\0' + prefix;
    ino_t inode = 0;
    timespec changed{};
    if (!FolderState(folder, inode, changed))
        return {};
    auto remembered = g_remembered.find(key);
    std::vector<bool> taken;
    if (remembered != g_remembered.end() && remembered->second.inode == inode &&
        SameTime(remembered->second.changed, changed))
        taken = std::move(remembered->second.taken);
    else
        taken = TakenNumbers(folder, prefix);
    // The exclusive create is what guarantees a new name: a number some other writer took since
    // the scan is marked and the next free one tried.
    for (int n = FirstFree(taken, 0); n < kNumberCount; n = FirstFree(taken, n + 1)) {
        const std::string path = SendRecordPath(folder, prefix, n);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        // Any failure other than an existing name ends the claim with an empty path and forgets
        // the folder.
        if (fd < 0 && errno != EEXIST)
            break;
        if (static_cast<std::size_t>(n) >= taken.size())
            taken.resize(static_cast<std::size_t>(n) + 1, false);
        // A number found taken by EEXIST is marked as well, so the next FirstFree starts past it.
        taken[static_cast<std::size_t>(n)] = true;
        if (fd < 0)
            continue;
        close(fd);
        RememberedFolder& entry = g_remembered[key];
        entry.taken = std::move(taken);
        // The folder's state is read after the create, so this file is part of what is remembered,
        // and any later change to the folder forces a fresh scan.
        if (!FolderState(folder, entry.inode, entry.changed))
            g_remembered.erase(key);
        return path;
    }
    // Reached after number 999999 or a failed create.
    g_remembered.erase(key);
    return {};
}

} // namespace store

namespace store {

namespace {
constexpr int kTemplateMode = 6;
constexpr int kReopenedPendingKind = 11;
} // namespace

std::string DraftRecordPrefix(int mode) {
    return mode == kTemplateMode ? "L" : "N";
}

std::string PendingRecordPrefix(int kind) {
    return std::string("A") + SendItemKindLetter(kind);
}

std::string SentRecordPrefix(int kind, const std::string& pendingFile) {
    if (kind == kReopenedPendingKind) {
        const std::string name = std::filesystem::path(pendingFile).filename().string();
        // Only "A" followed by an uppercase letter yields that letter: "AR000012.txt" with kind 11
        // gives "R", and other names fall back to kind 11's own letter.
        if (name.size() >= 2 && name[0] == 'A' && name[1] >= 'A' && name[1] <= 'Z')
            return std::string(1, name[1]);
    }
    return std::string(1, SendItemKindLetter(kind));
}

} // namespace store
