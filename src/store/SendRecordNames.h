#pragma once
// Names of new send-item record files ("N000000.txt", "AR000012.txt" ...): the first free number
// from 0, found by one scan of the folder, and a file created exclusively so that two writers
// never get the same name and no record is ever overwritten.

#include <filesystem>
#include <string>

namespace store {

// The first number from 0 for which "<prefix>NNNNNN.txt" does not exist in `folder`, found by one
// directory scan. A folder that cannot be read gives 0.
int FirstFreeRecordNumber(const std::filesystem::path& folder, const std::string& prefix);

// "<folder>/<prefix>NNNNNN.txt".
std::string SendRecordPath(const std::filesystem::path& folder, const std::string& prefix, int number);

// Creates the first free record file (empty) exclusively and answers its path; when another
// writer took that name meanwhile, the next free number is tried. What a claim found is kept
// until the folder changes otherwise (its inode or modification time), so the next claim in a
// large folder needs no scan; a record removed within the file system's time granularity of the
// last claim may leave its number unused until a later scan, but no name is ever given twice.
// Empty when the folder cannot be written. Safe from any thread.
std::string ClaimSendRecordPath(const std::filesystem::path& folder, const std::string& prefix);

} // namespace store

namespace store {

// The name prefix of a new draft ("N") or, for a template (mode 6), "L".
std::string DraftRecordPrefix(int mode);
// The name prefix of a new pending item: "A" and the kind letter.
std::string PendingRecordPrefix(int kind);
// The name prefix of a sent record: the kind letter; a pending item opened again (kind 11) takes
// the second character of its pending file's name, the letter of the kind it was held as.
std::string SentRecordPrefix(int kind, const std::string& pendingFile);

} // namespace store
