#pragma once
// The header steps of the mail parser: the recognised fields of the mail header, the scan of the
// collected header text of the mail and of each part, and the value classifiers it uses.

#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "parser/MailParseState.h"

namespace parser {

// One line of the mail header (cut at its end, tabs as blanks).
void ParseMailHeaderLine(MailParse& parse, std::string_view line);
// Stores the pending field into the header record (not with LMF_KEEPHEADER) and clears it.
void StorePendingField(MailParse& parse);
// The end of the mail header: the pending field is stored and part 0's collected header text is
// scanned for its Content-Type, encoding, boundary, charset and the other parameters.
void EndMailHeader(MailParse& parse);
// One line of a part header (cut at its end, tabs as blanks).
void AddPartHeaderLine(MailParse& parse, std::string_view line);
// The end of a part header: the current part's collected header text is scanned.
void EndPartHeader(MailParse& parse);

// Value classifiers. Each takes the text behind its prefix (leading blanks already skipped).
// The header flags they set go to `headerFlags`; "multipart/" sets `multipart`.
void ClassifyContentType(std::string_view value, common::SubHeader& part, uint32_t& headerFlags,
                         bool& multipart);
void ClassifyTransferEncoding(std::string_view value, common::SubHeader& part);
void ClassifyCharset(std::string_view value, common::SubHeader& part);
void ClassifySmimeType(std::string_view value, common::SubHeader& part);
void ClassifyProtocol(std::string_view value, common::SubHeader& part);
// True when the value (quotes optional) begins with "smime.p7m".
bool CheckSmimeName(std::string_view value);
void ParseDisposition(std::string_view value, common::SubHeader& part);
std::string ParseContentId(std::string_view value);
std::string ParseBoundary(std::string_view value);
// A parameter value: quoted up to its closing quote, else up to ";" or a blank.
std::string_view ReadParameterValue(std::string_view value);
// A "name=" or "filename=" value, decoded (RFC 2047) and with the characters a file name cannot
// hold replaced.
std::string ParseParameterName(std::string_view value);

} // namespace parser
