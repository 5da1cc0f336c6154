#pragma once
// Backing up one mail file into the backup folder's year and month folder, and the age of a mail
// file in the minute scale of list dates (every month 31 days), as the start-up clean-up ages
// trash, junk and old mail.

#include <ctime>
#include <filesystem>

namespace store {

// The local time `when` in the minute scale ((((year - 2000) * 12 + month) * 31 + day) * 24 +
// hour) * 60 + minute.
long long LocalTimeToMinuteScale(std::time_t when);

// The earlier of the file's creation and last-write times in the minute scale, that time in
// `when`; 0 when the file cannot be read.
long long GetFileAgeBase(const std::filesystem::path& path, std::time_t& when);

enum class BackupResult { kFailed = 0, kCopied = 1, kAlreadyThere = 2 };

// Copies `mailPath` into "<backupRoot>/<year>年/<month>月" of the local time `listDate`, the
// folders made when missing. The copy goes to a temporary name, is forced to disk and then takes
// the mail's name, so a file of that name in the month folder is always a whole copy.
// kAlreadyThere when a file of that name and size is there.
BackupResult BackupMailFile(const std::filesystem::path& backupRoot, std::time_t listDate,
                            const std::filesystem::path& mailPath);

} // namespace store
