#pragma once
// A stored mail as a plain-text file: a few header lines (date, sender, recipients, reply address,
// attachment names, subject), an empty line and the decoded body text, every header line ended
// by CR LF. The save-as-text command and velm-tool write it the same way.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "reading/MailParseSetup.h"

namespace reading {

// The text file of a parsed mail: "Date: ", "From: " (name and address), the To line as the
// header record keeps it, "Reply-To: " and the Cc line when present, "添付ファイル:" and one line
// per attachment name when there are any, "Subject: ", an empty line, then `bodyText` as it is.
std::string FormatMailAsText(const common::CMailHeader& header, std::string_view bodyText);

// Parses `mailPath` (attachments decoded below `attfFolder`, as the display does) and writes its
// text form to `target`, replacing an old file only once the new one is whole. Answers an empty
// text on success, else why nothing was written.
std::string SaveMailAsText(const std::string& mailPath, const std::filesystem::path& target,
                           const std::filesystem::path& attfFolder, const MailParseContext& context);

} // namespace reading
