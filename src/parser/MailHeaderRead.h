#pragma once
// The header of a stored mail for its list row, read from the mail's first bytes by the mail
// parser in its header-only mode.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/MailRecords.h"

namespace parser {

// Fills `header` from `head`, the mail's bytes up to and with the empty line that ends its
// header; `header.filePath` and `header.size` are kept as the caller set them. Each call has its
// own parse state, so several threads may call it at once.
void ReadMailHeader(const std::string& path, std::string_view head, common::CMailHeader& header);

// Parses a just received mail, `mail` being the bytes of its file at `path`, whole into `header`
// (only its parts tell whether it has an HTML part or an attachment, states its file name keeps
// from now on) and answers its decoded text. Everything stays in memory: attachments are counted,
// not written, so several threads may call it at once.
std::string ReadReceivedMail(const std::string& path, std::string_view mail, common::CMailHeader& header);

} // namespace parser
