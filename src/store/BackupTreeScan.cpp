/*
 * Walks a backup folder laid out in year and month sub-folders. For each month it counts the
 * non-empty .eml files that its hidden list does not name, and notes whether it has an index file.
 * Sub-folders are picked by the number their name starts with, so a name like "<n>年" counts as n;
 * BackupMonthPath builds names in that form. With markVersionUpgrade set, each month gets a marker
 * file and loses its index before hasIndex is read, so those months report no index. Directory
 * errors end a listing quietly instead of throwing.
 */
#include "store/BackupTreeScan.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>

#include "common/TextUtil.h"
#include "platform/FileAttributes.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// The number a name starts with; -1 when it starts with no digit or the number is too large.
int LeadingNumber(const std::string& name) {
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    // from_chars stops at the first non-digit, so "12月" gives 12, and an overflow gives -1. An
    // empty name fails the error test, so front() is never read; the '-' test rules out negative
    // numbers.
    if (error != std::errc() || end == name.data() || name.front() == '-')
        return -1;
    return value;
}

// The sub-directories of `folder` whose leading number lies in [low, high], sorted by name.
std::vector<std::pair<std::string, int>> NumberedSubfolders(const fs::path& folder, int low, int high) {
    std::vector<std::pair<std::string, int>> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError))
            continue;
        std::string name = it->path().filename().string();
        const int number = LeadingNumber(name);
        if (number >= low && number <= high)
            found.emplace_back(std::move(name), number);
    }
    // Sorting is by name text first, so "10月" comes before "9月"; zero-padded names like "09月" keep
    // their numeric order.
    std::sort(found.begin(), found.end());
    return found;
}

std::set<std::string> HiddenNames(const fs::path& folder) {
    std::set<std::string> names;
    std::ifstream in(folder / platform::kHiddenListName, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // Strips a trailing carriage return so that lists with Windows line ends match file names.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            names.insert(std::move(line));
    }
    return names;
}

void MarkVersionUpgrade(const fs::path& month) {
    // The temporary stream creates or empties the marker file.
    std::ofstream(month / kVersionUpMarkerName, std::ios::binary | std::ios::trunc);
    std::error_code error;
    fs::remove(month / kBackupIndexFileName, error);
}

} // namespace

int CountVisibleFiles(const fs::path& folder, std::string_view extension) {
    const std::set<std::string> hidden = HiddenNames(folder);
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statError;
        if (it->is_directory(statError))
            continue;
        const std::string name = it->path().filename().string();
        const std::string suffix = it->path().extension().string();
        // The extension includes its dot and is compared regardless of letter case, so ".EML"
        // counts for "eml" but ".emlx" does not.
        if (suffix.size() != extension.size() + 1 ||
            common::MatchPrefixNoCase(std::string_view(suffix).substr(1), extension) != extension.size())
            continue;
        const auto size = it->file_size(statError);
        // Empty files, files whose size cannot be read and hidden names are not counted.
        if (statError || size == 0 || hidden.contains(name))
            continue;
        ++count;
    }
    return count;
}

std::vector<BackupYearFolder> ScanBackupFolders(const fs::path& backupFolder, bool markVersionUpgrade) {
    std::vector<BackupYearFolder> years;
    if (backupFolder.empty())
        return years;
    // year * 65536 + month names a month row as an int, so a year must stay below 32768
    for (auto& [yearName, year] : NumberedSubfolders(backupFolder, kFirstBackupYear, 32767)) {
        BackupYearFolder yearFolder{yearName, year, {}};
        const fs::path yearPath = backupFolder / yearName;
        for (auto& [monthName, month] : NumberedSubfolders(yearPath, 1, 12)) {
            const fs::path monthPath = yearPath / monthName;
            if (markVersionUpgrade)
                MarkVersionUpgrade(monthPath);
            std::error_code error;
            // A failed existence check counts as no index.
            const bool hasIndex = fs::exists(monthPath / kBackupIndexFileName, error);
            yearFolder.months.push_back({monthName, month, hasIndex, CountVisibleFiles(monthPath, "eml")});
        }
        years.push_back(std::move(yearFolder));
    }
    return years;
}

fs::path BackupMonthPath(const fs::path& backupFolder, int year, int month) {
    char monthName[16];
    // %02d pads the month, so 3 gives "03", which matches the zero-padded names that sort in
    // order.
    std::snprintf(monthName, sizeof monthName, "%02d", month);
    return backupFolder / (std::to_string(year) + "年") / (std::string(monthName) + "月");
}

} // namespace store
