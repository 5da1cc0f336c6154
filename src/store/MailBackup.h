#pragma once
// Backing up mail files into the backup folder's year and month folders, and the age of a mail
// file in the minute scale of list dates (every month 31 days), as the start-up clean-up ages
// trash, junk and old mail.

#include <cstdint>
#include <ctime>
#include <filesystem>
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

// One backup run into a backup root. Each month folder is opened and read once, the first time a
// mail is filed there, into an index of its mail files by base (the name up to its last "_",
// without regard to case); the copies the run makes join the index. Files are opened relative to
// their open folders, so a mail costs no walk of its whole path. Copies are not forced to disk one
// by one: SyncCopies does that once for a batch, before any mail is deleted.
class BackupRun {
public:
    explicit BackupRun(std::filesystem::path backupRoot);
    ~BackupRun();
    BackupRun(const BackupRun&) = delete;
    BackupRun& operator=(const BackupRun&) = delete;

    // Files `mailPath` into the month folder of BackupFilingDate (folders made when missing):
    // kAlreadyThere when the folder holds a mail file of the same base and the same bytes; else a
    // copy under the mail's own name, which never replaces a file there (a file of that name is a
    // failure), and the month's "list.txt" is deleted so the backup list rebuilds it. kFailed also
    // for an empty backup root, which would put the year folders wherever the program was started.
    BackupResult BackupMailFile(std::time_t listDate, const std::filesystem::path& mailPath);

    // The same for a mail whose filing month is known (a dated row of 2006 or later).
    BackupResult BackupMailFileInMonth(int year, int month, const std::filesystem::path& mailPath);

    // The copy that the last kCopied or kAlreadyThere of BackupMailFile names.
    const std::filesystem::path& LastCopy() const;

    // Deletes the "list.txt" of every month folder a copy went into, again: the backup list may
    // have rebuilt one while the run went on. The end of a run calls it.
    void DropMonthLists() const;

    // Forces everything written under the backup root to disk; false when that fails.
    bool SyncCopies() const;

    const std::filesystem::path& root() const { return m_root; }

private:
    struct MonthIndex {
        std::filesystem::path folder;
        int fd = -1;                                              // the folder, open
        std::unordered_multimap<std::string, std::string> byBase; // base -> file name
        bool listDropped = false; // a copy went in and its "list.txt" was deleted
    };
    MonthIndex* OpenMonth(int year, int month);
    // A run over many years keeps only so many month folders open: past the limit another month's
    // folder is closed (and opened again when a mail goes there).
    static constexpr int kOpenMonthLimit = 64;
    void KeepOpenMonthsWithinLimit(const MonthIndex& keep);
    // The mail's folder, open (the last one stays open for the next mail); -1 when it cannot be.
    int SourceFolder(const std::string& folder);
    // True when `month` holds a mail file of `base` with the bytes of the open file `mail`.
    bool CopyExists(MonthIndex& month, int mail, const std::string& base);

    std::filesystem::path m_root;
    std::unordered_map<int, MonthIndex> m_months; // by year * 12 + month
    int m_openMonths = 0;
    std::string m_sourceFolderPath;
    int m_sourceFolder = -1;
    std::string m_mail, m_copy, m_base; // buffers kept from mail to mail
    const MonthIndex* m_lastMonth = nullptr;
    std::string m_lastName;
    mutable std::filesystem::path m_lastCopy;
    mutable bool m_lastCopyMade = false;
};

// A one-mail run: BackupRun(backupRoot).BackupMailFile(listDate, mailPath), the copy forced to
// disk before it answers kCopied.
BackupResult BackupMailFile(const std::filesystem::path& backupRoot, std::time_t listDate,
                            const std::filesystem::path& mailPath);

} // namespace store
