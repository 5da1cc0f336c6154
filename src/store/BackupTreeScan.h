#pragma once
// The year and month folders of the backup folder as the folder tree shows them, and the count
// of the mail files in a folder.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// The index file of a backup month folder, and the marker that a new program version ran.
inline constexpr const char* kBackupIndexFileName = "list.txt";
inline constexpr const char* kVersionUpMarkerName = "verup";
inline constexpr int kFirstBackupYear = 2006;

struct BackupMonthFolder {
    std::string name; // the directory's name
    int month = 0;    // the number its name starts with, 1-12
    bool hasIndex = false;
    int mailCount = 0; // its "*.eml" files (CountVisibleFiles)
};

struct BackupYearFolder {
    std::string name;
    int year = 0; // the number its name starts with, 2006 or later
    std::vector<BackupMonthFolder> months;
};

// The sub-directories of the backup folder whose names start with a year of 2006 or later, and
// in each the sub-directories whose names start with a month number 1-12, both sorted by name.
// With `markVersionUpgrade` every month folder first gets an empty "verup" file and loses its
// "list.txt", so its list is rebuilt from its mail files. A folder that cannot be read gives none.
std::vector<BackupYearFolder> ScanBackupFolders(const std::filesystem::path& backupFolder,
                                                bool markVersionUpgrade);

// The files of `folder` with the extension (without the dot, any case) that are not hidden
// (named in the folder's ".hidden" list) and not empty.
int CountVisibleFiles(const std::filesystem::path& folder, std::string_view extension);

// "<backup>/<year>年/<month, two digits>月": where the backup keeps a month's mails.
std::filesystem::path BackupMonthPath(const std::filesystem::path& backupFolder, int year, int month);

} // namespace store
