#pragma once
// The body a compose window starts with, made from the record the launcher filled, and where
// the caret goes in it.

#include <cstddef>
#include <string>
#include <string_view>

#include "common/MailRecords.h"

namespace compose {

// Replies and forwards take the signature, the quote header and the quoted text; with
// `signatureQuotes` ("SigQuotes") a signature holding "[@]" wraps the quote: the part before the
// first marker goes above it, the part after the last marker below it. New mail, templates,
// drafts and broadcast bodies start with the signature. A stored or redirected body (modes 5, 8,
// 9, 11, and a drafts-list item without signature and quote header) is put in front.
std::string BuildComposeBody(const common::SendItemRecord& record, bool signatureQuotes);

// How much of the signature lies before the caret: up to and including its first CR LF, or all
// of it when it has none (bytes of the UTF-8 text).
size_t SignatureCaretBytes(std::string_view signature);

} // namespace compose
