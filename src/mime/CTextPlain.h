#pragma once
// The agent of the text part (kind 0): a text/plain part whose content is the mail text as the
// caller prepared it (ISO-2022-JP lines, or UTF-8 already in base64 lines).

#include <utility>

#include "mime/CMIMEContentAgent.h"

namespace mime {

// Writes the text part of a multipart mail.
class CTextPlain : public CMIMEContentAgent {
public:
    explicit CTextPlain(int lineWidth) : CMIMEContentAgent(kTextPart), m_lineWidth(lineWidth) {}

    // Appends the part header and then the text unchanged; never fails.
    bool AppendPart(std::string_view content, std::string_view parameters, int callerValue, int callerValue2,
                    std::string& body) override;
    // "text/plain; charset=\"UTF-8\"" for UTF-8 text; "text/plain; charset=\"ISO-2022-JP\"" when the
    // text holds non-ASCII characters; else "text/plain".
    std::string GetContentTypeString() const override;
    // "Content-Type: <type><parameters>", the transfer encoding ("base64" for UTF-8, else "7Bit")
    // and the empty line.
    std::string BuildPartHeader(std::string_view content, std::string_view parameters, int callerValue,
                                bool withName) const override;

    // The text's character set as the message states it ("ISO-2022-JP" or "UTF-8").
    void SetCharset(std::string charset) { m_charset = std::move(charset); }
    // Whether the text holds non-ASCII characters (the sender decides it from the body).
    void SetHasNonAscii(bool hasNonAscii) { m_hasNonAscii = hasNonAscii; }
    int LineWidth() const { return m_lineWidth; }

private:
    int m_lineWidth; // kept for the message; text is not wrapped here
    std::string m_charset = "ISO-2022-JP";
    bool m_hasNonAscii = true;
};

} // namespace mime
