#pragma once
// One outgoing mail as the SMTP session sends it after DATA: the caller fills header values that
// are already encoded for the header, FormatMessage() builds the header text and the body text.
// CMIMEMessage derives from it for mails with attachments. Plain C++, usable from any thread.

#include <string>
#include <string_view>

namespace mime {

class CMailMessage {
public:
    CMailMessage();
    virtual ~CMailMessage();
    CMailMessage(const CMailMessage&) = delete;
    CMailMessage& operator=(const CMailMessage&) = delete;

    // Builds the header and the body: StartHeader, PrepareHeader, EndHeader, PrepareBody. False
    // when some content could not be had (an attachment that does not read); m_errorText says
    // which, and the message must not be sent.
    bool FormatMessage();

    virtual void PrepareHeader();
    virtual void PrepareBody();
    virtual void EndHeader();
    virtual void StartHeader();
    // Appends one header line and CR-LF. CR and LF inside the line are dropped first, so a value
    // taken from outside can never add a header line of its own.
    virtual void AddHeaderLine(std::string_view line);

    // Header values as they go into the header (RFC 2047 words already made by the caller).
    std::string m_envelopeSender;  // MAIL FROM address
    std::string m_from;            // always written
    std::string m_to;              // always written, also when empty
    std::string m_replyTo;         // written when not empty
    std::string m_cc;              // written when not empty
    std::string m_secondCc;        // a second "Cc: " line when not empty
    std::string m_bcc;             // recipients only, never in the header
    std::string m_subject;         // always written
    std::string m_extraHeaderLine; // a whole line such as "X-Priority: 2", written unchanged
    std::string m_inReplyTo;
    std::string m_references;
    std::string m_xMailer; // "Velmarquist 1.30E" at construction
    // A Message-ID value with its angle brackets; FormatMessage makes a unique one when it is empty.
    std::string m_messageId;

    // With m_mimeLines set the header carries the plain-text MIME lines, or with m_customMimeHeader
    // set the whole lines of m_customMimeHeaderText in their place (HTML and signed mail).
    bool m_mimeLines = false;
    bool m_customMimeHeader = false;
    std::string m_customMimeHeaderText;
    // The body's character set in the plain-text MIME lines: "ISO-2022-JP" (7bit) unless the text
    // holds characters ISO-2022-JP cannot carry; then the caller sets "UTF-8" and passes the body
    // already base64-encoded, which the Content-Transfer-Encoding line then says.
    std::string m_bodyCharset = "ISO-2022-JP";

    std::string m_header; // built by the operations above
    std::string m_body;   // the caller's body; PrepareBody ends it with CR-LF
    // Why the last FormatMessage failed (a Japanese text for the user); empty after success.
    std::string m_errorText;
    // When not empty the SMTP session writes the message into this file instead of sending it.
    std::string m_outputFile;
    int m_lineWidth = 76;
};

} // namespace mime
