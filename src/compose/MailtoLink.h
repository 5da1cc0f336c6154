#pragma once
// A "mailto:" link (RFC 6068) as a new mail's recipients, subject and body.

#include <string>
#include <string_view>

namespace compose {

struct MailtoFields {
    std::string to;      // the addresses of the link's path
    std::string cc;      // "cc="
    std::string subject; // "subject="
    std::string body;    // "body=": line breaks kept
    bool operator==(const MailtoFields&) const = default;
};

// Reads a link with or without its "mailto:" scheme. Values are percent-decoded (UTF-8); the
// header values lose CR, LF and NUL, the body only NUL. Every other field of the link (bcc,
// attachments, in-reply-to, further headers) is left out, so a link cannot add hidden recipients
// or files. Repeated cc fields are joined with ",", a repeated subject or body keeps the first.
MailtoFields ParseMailto(std::string_view link);

// True when the text begins with the "mailto:" scheme, in any case.
bool IsMailtoLink(std::string_view text);

} // namespace compose
