#pragma once
// The hold marks of the server-operations dialog: an empty file per mail that stays on its POP3
// server unfetched, in "<data>/Server/<account folder>/". A mark is named by the mail's unique id
// (cut at its first ".") and the sum of the id's bytes, so ids that differ only in letter case
// get different marks even on a file system that ignores case. Bytes a file name cannot hold are
// written as "=" and two hex digits, and a long id is cut and followed by the MD5 of the whole.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace store {

inline constexpr const char* kHoldMarkerFolderName = "Server";

// The id up to its first ".".
std::string CutServerUid(std::string_view uid);
// The sum of the bytes of `uid` taken as signed 8-bit values.
int ServerUidByteSum(std::string_view uid);
// The mark's file name for `uid` (cut first).
std::string HoldMarkerName(std::string_view uid);
// The mark's file name for a unique id as mail file names carry it (letters, digits and "-" kept,
// every other byte as "=XX"): decoded up to the encoded "." first.
std::string HoldMarkerNameOfStoredId(std::string_view storedId);

class HoldMarkers {
public:
    enum Mode { kRelease = 0, kHold = 1, kQuery = 2 };

    explicit HoldMarkers(std::filesystem::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

    // Hold writes the mark (its folders made), Release deletes it, Query answers whether it
    // exists and makes nothing. False when the mark could not be written or removed.
    bool Write(std::string_view accountName, std::string_view uid, Mode mode) const;
    // The receive run's question, by the id as mail file names carry it.
    bool IsHeldStoredId(std::string_view accountName, std::string_view storedId) const;
    // After a listing of the account: every mark whose name is not in `keep` goes.
    void RemoveStale(std::string_view accountName, const std::set<std::string>& keep) const;

    std::filesystem::path AccountFolder(std::string_view accountName) const;

private:
    std::filesystem::path m_dataFolder;
};

} // namespace store
