#pragma once
// The body steps of the mail parser: collecting the lines of a part, and at its end decoding it
// into text or saving it as a file.

#include <string>
#include <string_view>

#include "parser/MailParseState.h"

namespace parser {

// Phase 0: the current part (part 0 for a single-part mail) receives the body lines that follow;
// `bytesLeft` is what follows of the mail.
void BeginPartBody(MailParse& parse, std::size_t bytesLeft);
// Phase 1: one body line, without its line end; a base64 or quoted-printable body is decoded as
// its lines come.
void AddPartBodyLine(MailParse& parse, std::string_view line);
// Phase 2: the end of the current part's body, met at a boundary line or at the end of the text.
void EndPartBody(MailParse& parse, bool atBoundary);

// True when the first body line of a text part shows an HTML document.
bool LooksLikeHtml(std::string_view firstLine);

} // namespace parser
