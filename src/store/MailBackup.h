#pragma once
// Backing up mail files into the backup folder's year and month folders, and the age of a mail
// file in the minute scale of list dates (every month 31 days), as the start-up clean-up ages
// trash, junk and old mail.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>

namespace store {

// The local time `when` in the minute scale ((((year - 2000) * 12 + month) * 31 + day) * 24 +
// hour) * 60 + minute.
long long LocalTimeToMinuteScale(std::time_t when);

// The earlier of the file's creation and last-write times in the minute scale, that time in
// `when`; 0 when the file cannot be read.
long long GetFileAgeBase(const std::filesystem::path& path, std::time_t& when);

enum class BackupResult { kFailed = 0, kCopied = 1, kAlreadyThere = 2 };

// The date a mail is filed under: `listDate`, unless its local year lies before the first backup
// year (an undated row gives 0); then the file's creation time, or its last-write time where the
// file system keeps no creation time. A file that cannot be read keeps `listDate`.
std::time_t BackupFilingDate(std::time_t listDate, const std::filesystem::path& mailPath);

// True when both files can be read and hold the same bytes.
bool SameFileBytes(const std::filesystem::path& a, const std::filesystem::path& b);

// One backup run into a backup root. Each month folder is read once, the first time a mail is
// filed there, into an index of its mail files by base (the name up to its last "_", without
// regard to case); the copies the run makes join the index. Copies are not forced to disk one
// by one: SyncCopies does that once for a batch, before any mail is deleted.
class BackupRun {
public:
    explicit BackupRun(std::filesystem::path backupRoot);

    // Files `mailPath` into the month folder of BackupFilingDate (folders made when missing):
    // kAlreadyThere when the folder holds an equal copy (BackupCopyExists); else a copy under the
    // mail's own name, which never replaces a file there (a file of that name is a failure), and
    // the month's "list.txt" is deleted so the backup list rebuilds it. kFailed also for an empty
    // backup root, which would put the year folders wherever the program was started.
    BackupResult BackupMailFile(std::time_t listDate, const std::filesystem::path& mailPath);

    // True when `monthFolder` holds a mail file of the same base and the same bytes as `mailPath`.
    bool BackupCopyExists(const std::filesystem::path& monthFolder, const std::filesystem::path& mailPath);

    // The copy that the last kCopied or kAlreadyThere of BackupMailFile names.
    const std::filesystem::path& LastCopy() const { return m_lastCopy; }

    // Deletes the "list.txt" of every month folder a copy went into, again: the backup list may
    // have rebuilt one while the run went on. The end of a run calls it.
    void DropMonthLists() const;

    // Forces everything written under the backup root to disk; false when that fails.
    bool SyncCopies() const;

    const std::filesystem::path& root() const { return m_root; }

private:
    struct IndexedFile {
        std::string name;
        std::uintmax_t size = 0;
        bool sizeKnown = false;
    };
    struct MonthIndex {
        std::unordered_multimap<std::string, IndexedFile> byBase;
        bool listDropped = false; // a copy went in and its "list.txt" was deleted
    };
    MonthIndex& IndexOf(const std::filesystem::path& monthFolder);

    std::filesystem::path m_root;
    std::map<std::filesystem::path, MonthIndex> m_months;
    std::filesystem::path m_lastCopy;
};

// A one-mail run: BackupRun(backupRoot).BackupMailFile(listDate, mailPath), the copy forced to
// disk before it answers kCopied.
BackupResult BackupMailFile(const std::filesystem::path& backupRoot, std::time_t listDate,
                            const std::filesystem::path& mailPath);

} // namespace store
