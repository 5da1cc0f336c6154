/*
 * Builds hold-mark file names from POP3 unique ids and creates, tests and deletes the empty mark
 * files under the data folder. An id becomes a name in three steps: cut at the first ".", bytes
 * other than letters, digits and "-" written as "=" and two hex digits, then the decimal byte sum
 * appended. HoldMarkerNameOfStoredId first undoes the mail-file encoding so the receive run
 * reaches the same name as the dialog. HoldMarkers holds only the data folder; each call
 * recomputes paths, and file-system errors go into error codes instead of exceptions.
 */
#include "store/HoldMarkers.h"

#include <fstream>
#include <system_error>

#include "common/DataFolder.h"
#include "common/Md5.h"
#include "common/TextUtil.h"

namespace fs = std::filesystem;

namespace store {

namespace {

// Longer encodings are cut to this size and followed by "=" and the MD5 hex of the whole id, so
// long ids sharing a prefix still get different names.
constexpr std::size_t kMaxEncodedBytes = 200;
constexpr char kHex[] = "0123456789ABCDEF";

bool IsKept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// E.g. "a_b" encodes as "a=5Fb", since "_" is byte 0x5F.
std::string Encode(std::string_view uid) {
    std::string out;
    for (char c : uid) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsKept(byte)) {
            out += c;
        } else {
            out += '=';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    if (out.size() > kMaxEncodedBytes) {
        out.resize(kMaxEncodedBytes);
        out += '=' + common::Md5Hex(common::Md5(uid));
    }
    return out;
}

} // namespace

std::string CutServerUid(std::string_view uid) {
    return std::string(uid.substr(0, uid.find('.')));
}

int ServerUidByteSum(std::string_view uid) {
    int sum = 0;
    for (char c : uid)
        sum += static_cast<signed char>(c);
    return sum;
}

std::string HoldMarkerName(std::string_view uid) {
    const std::string cut = CutServerUid(uid);
    // E.g. "ab.x" is cut to "ab", which sums to 97+98=195, giving "ab195".
    return Encode(cut) + std::to_string(ServerUidByteSum(cut));
}

std::string HoldMarkerNameOfStoredId(std::string_view storedId) {
    std::string uid;
    for (std::size_t i = 0; i < storedId.size(); ++i) {
        // An "=" followed by two hex digits is decoded to one byte; anything else, including an
        // "=" too near the end, is copied as it stands.
        if (storedId[i] == '=' && i + 2 < storedId.size() && common::HexDigitValue(storedId[i + 1]) >= 0 &&
            common::HexDigitValue(storedId[i + 2]) >= 0) {
            const char byte = static_cast<char>(common::HexDigitValue(storedId[i + 1]) * 16 +
                                                common::HexDigitValue(storedId[i + 2]));
            // The encoded "." ends the id, as CutServerUid would cut it.
            if (byte == '.')
                break;
            uid += byte;
            i += 2;
        } else {
            uid += storedId[i];
        }
    }
    return HoldMarkerName(uid);
}

fs::path HoldMarkers::AccountFolder(std::string_view accountName) const {
    return m_dataFolder / kHoldMarkerFolderName / common::AccountFolderName(accountName);
}

bool HoldMarkers::Write(std::string_view accountName, std::string_view uid, Mode mode) const {
    const fs::path marker = AccountFolder(accountName) / HoldMarkerName(uid);
    std::error_code ec;
    switch (mode) {
    case kQuery:
        return fs::is_regular_file(marker, ec);
    case kHold: {
        // A failure to make the folders is ignored here; the open below then fails and the call
        // returns false.
        fs::create_directories(marker.parent_path(), ec);
        // Opening for append leaves an existing mark as it is and creates a missing one.
        std::ofstream file(marker, std::ios::binary | std::ios::app);
        return static_cast<bool>(file);
    }
    case kRelease:
        // Removing an absent mark sets no error, so releasing an unheld mail returns true.
        fs::remove(marker, ec);
        return !ec;
    }
    return false;
}

bool HoldMarkers::IsHeldStoredId(std::string_view accountName, std::string_view storedId) const {
    std::error_code ec;
    return fs::is_regular_file(AccountFolder(accountName) / HoldMarkerNameOfStoredId(storedId), ec);
}

void HoldMarkers::RemoveStale(std::string_view accountName, const std::set<std::string>& keep) const {
    std::error_code ec;
    // Iteration stops at the first error, a missing account folder included, so nothing is removed
    // then.
    for (fs::directory_iterator it(AccountFolder(accountName), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        // Non-files, names with an extension and names in keep are skipped; a failed removal is
        // ignored and the scan goes on.
        if (!it->is_regular_file() || path.has_extension() || keep.count(path.filename().string()))
            continue;
        std::error_code removeError;
        fs::remove(path, removeError);
    }
}

} // namespace store
