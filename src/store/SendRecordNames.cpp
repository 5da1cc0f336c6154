#include "store/SendRecordNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace store {
namespace {

constexpr int kDigits = 6;
constexpr int kNumberCount = 1000000;
constexpr std::string_view kExtension = ".txt";

// The number of "<prefix>NNNNNN.txt", or -1 for any other name.
int RecordNumber(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kDigits + kExtension.size() || !name.starts_with(prefix) ||
        !name.ends_with(kExtension))
        return -1;
    int number = 0;
    for (std::size_t i = prefix.size(); i < prefix.size() + kDigits; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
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
        if (static_cast<std::size_t>(number) >= taken.size())
            taken.resize(static_cast<std::size_t>(number) + 1, false);
        taken[static_cast<std::size_t>(number)] = true;
    }
    closedir(dir);
    return taken;
}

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

std::string ClaimSendRecordPath(const std::filesystem::path& folder, const std::string& prefix) {
    const std::vector<bool> taken = TakenNumbers(folder, prefix);
    for (int n = FirstFree(taken, 0); n < kNumberCount; n = FirstFree(taken, n + 1)) {
        const std::string path = SendRecordPath(folder, prefix, n);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

} // namespace store
