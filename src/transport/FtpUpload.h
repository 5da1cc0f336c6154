#pragma once
// Uploads without a window: the web copy of a forwarded mail, its random name and web address,
// and the page that checks a folder's web settings.

#include <filesystem>
#include <string>

#include "common/AccountRecords.h"

namespace transport {

// Uploads `localFile` as `remoteName` into the settings' home folder (ASCII type). False with
// `error` (when given) set on failure.
bool UploadWebCopy(const common::CFtpSettings& settings, const std::filesystem::path& localFile,
                   const std::string& remoteName, std::string* error);

// A name for a web copy that nobody can guess: "M_M", 32 random hex digits, ".htm".
std::string MakeWebCopyName();

struct WebCopyName {
    std::string address;  // "http://<base>/<file>"; empty when the base is empty
    std::string fileName; // empty when the base is empty
};
// The web copy's name and address under the folder's web base ("HttpUrl", without scheme; a
// trailing "/" is dropped).
WebCopyName MakeForwardHtmlName(const std::string& webBase);

// The verification page "Test.htm": Shift_JIS, CR LF line ends, no line end after the last line.
inline constexpr const char* kTestPageName = "Test.htm";
std::string TestPageBytes();

} // namespace transport
