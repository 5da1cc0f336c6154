#pragma once
// The lines of an FTP folder listing: machine listings (MLSD, RFC 3659 section 7) and the
// free-form LIST output of Unix ("ls -l") and DOS-style servers.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace transport {

struct FtpEntry {
    std::string name;
    bool isFolder = false;
    uint64_t size = 0;
    // Local time of the last change; month 0 when the server gave none.
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// One MLSD line ("fact=value;...; name"). False for the folder itself and its parent ("cdir",
// "pdir"), for "." and "..", and for a line that is not a fact list.
bool ParseMlsdLine(std::string_view line, FtpEntry& entry);

// One LIST line in the Unix or the DOS form. False for "total ..." lines, "." and "..", and
// lines of neither form. A symbolic link keeps the name before " -> ".
bool ParseListLine(std::string_view line, FtpEntry& entry);

// All entries of a listing's text, lines ending in LF or CR LF.
std::vector<FtpEntry> ParseFtpListing(std::string_view text, bool machineListing);

} // namespace transport
