/*
 * Writes a multipart mail's text part: a header whose type and encoding follow the charset and
 * non-ASCII flag that CMIMEMessage sets before each formatting, then the text unchanged.
 */
#include "mime/CTextPlain.h"

namespace mime {

namespace {

bool IsUtf8(const std::string& charset) {
    return charset == "UTF-8";
}

} // namespace

bool CTextPlain::AppendPart(std::string_view content, std::string_view parameters, int callerValue,
                            int /*callerValue2*/, std::string& body) {
    body += BuildPartHeader(content, parameters, callerValue, false);
    body += content;
    return true;
}

std::string CTextPlain::GetContentTypeString() const {
    if (IsUtf8(m_charset))
        return "text/plain; charset=\"UTF-8\"";
    // Text without non-ASCII names no charset, so readers take the MIME default, US-ASCII.
    return m_hasNonAscii ? "text/plain; charset=\"ISO-2022-JP\"" : "text/plain";
}

std::string CTextPlain::BuildPartHeader(std::string_view /*content*/, std::string_view parameters,
                                        int /*callerValue*/, bool /*withName*/) const {
    std::string header = "Content-Type: " + GetContentTypeString();
    // Appended right after the type, so a non-empty value must bring its own leading "; ".
    header += parameters;
    header += "\r\nContent-Transfer-Encoding: ";
    header += IsUtf8(m_charset) ? "base64" : "7Bit";
    header += "\r\n\r\n";
    return header;
}

} // namespace mime
