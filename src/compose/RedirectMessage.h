#pragma once
// A received mail sent on unchanged to new recipients (a redirect). Its own header lines stay as
// they were (From, Date, Subject, Message-ID and the rest), and a block of Resent-From,
// Resent-To, Resent-Cc, Resent-Date and Resent-Message-ID in front of them says who sent it on,
// to whom and when. The envelope is that of CMailMessage: MAIL FROM the account's address
// (m_envelopeSender), RCPT TO the new recipients (m_to, m_cc, m_bcc).

#include <string>
#include <string_view>

#include "mime/CMailMessage.h"

namespace compose {

class RedirectMessage : public mime::CMailMessage {
public:
    void PrepareHeader() override;

    std::string m_resentFrom;     // the account's sender, header-encoded
    std::string m_originalHeader; // the redirected mail's header lines, CR-LF ended
};

// The redirected mail's header as it goes out again: every field as it stands, folded lines
// included, with CR-LF line ends. Left out: the fields the last delivery added for its own
// receiver (Return-Path, Delivered-To), a Bcc field, and lines that are no header field (a
// POP "+OK" line, an mbox "From " line).
std::string RedirectedHeaderLines(std::string_view header);

// A stored mail split at its first empty line: the header lines and the body after that line
// (empty when the mail has none).
struct SplitMail {
    std::string_view header;
    std::string_view body;
};
SplitMail SplitHeaderAndBody(std::string_view mail);

} // namespace compose
