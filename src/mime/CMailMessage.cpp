#include "mime/CMailMessage.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "common/MailDate.h"

namespace mime {

namespace {

constexpr const char* kProductName = "Velmarquist";
constexpr const char* kProductVersion = "1.30E";

// The domain for a Message-ID: the part after "@" of the first address found, else "localhost".
std::string MessageIdDomain(std::string_view address) {
    std::size_t at = address.rfind('@');
    if (at == std::string_view::npos)
        return "localhost";
    std::string domain;
    for (std::size_t i = at + 1; i < address.size(); ++i) {
        const char c = address[i];
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '.' || c == '-';
        if (!allowed)
            break;
        domain += c;
    }
    return domain.empty() ? "localhost" : domain;
}

// "<time.random@domain>": the time in microseconds and 64 random bits make it unique.
std::string MakeMessageId(std::string_view address) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    char text[80];
    std::snprintf(text, sizeof text, "<%llx.%016llx@", static_cast<unsigned long long>(micros),
                  static_cast<unsigned long long>(random()));
    return text + MessageIdDomain(address) + ">";
}

// The line with every CR and LF removed, except a line break followed by a blank or a tab: that is
// the folding of a long value and cannot start a header line of its own.
std::string KeepOneHeaderLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\r' && line[i] != '\n') {
            out += line[i];
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && (line[end] == '\r' || line[end] == '\n'))
            ++end;
        if (end < line.size() && (line[end] == ' ' || line[end] == '\t') && !out.empty())
            out += "\r\n";
        i = end - 1;
    }
    return out;
}

} // namespace

CMailMessage::CMailMessage() : m_xMailer(std::string(kProductName) + " " + kProductVersion) {}

CMailMessage::~CMailMessage() = default;

bool CMailMessage::FormatMessage() {
    m_errorText.clear();
    if (m_messageId.empty())
        m_messageId = MakeMessageId(m_envelopeSender.empty() ? m_from : m_envelopeSender);
    StartHeader();
    PrepareHeader();
    EndHeader();
    PrepareBody();
    return m_errorText.empty();
}

void CMailMessage::StartHeader() {
    m_header.clear();
}

void CMailMessage::AddHeaderLine(std::string_view line) {
    m_header += KeepOneHeaderLine(line);
    m_header += "\r\n";
}

void CMailMessage::EndHeader() {
    m_header += "\r\n";
}

void CMailMessage::PrepareBody() {
    if (m_body.size() < 2 || m_body.compare(m_body.size() - 2, 2, "\r\n") != 0)
        m_body += "\r\n";
}

void CMailMessage::PrepareHeader() {
    AddHeaderLine("From: " + m_from);
    AddHeaderLine("To: " + m_to);
    if (!m_replyTo.empty())
        AddHeaderLine("Reply-To: " + m_replyTo);
    if (!m_cc.empty())
        AddHeaderLine("Cc: " + m_cc);
    if (!m_secondCc.empty())
        AddHeaderLine("Cc: " + m_secondCc);
    AddHeaderLine(common::FormatRfc822Date(false));
    if (!m_messageId.empty())
        AddHeaderLine("Message-ID: " + m_messageId);
    AddHeaderLine("Subject: " + m_subject);
    if (m_mimeLines) {
        if (m_customMimeHeader) {
            // Whole header lines built by the program (HTML or signed mail) or kept from a
            // redirected mail: they go in as they are, and the header ends with them.
            m_header += m_customMimeHeaderText;
            if (m_header.size() < 2 || m_header.compare(m_header.size() - 2, 2, "\r\n") != 0)
                m_header += "\r\n";
            return;
        }
        AddHeaderLine("MIME-Version: 1.0");
        AddHeaderLine("Content-Type: text/plain; charset=\"" + m_bodyCharset + "\"");
        AddHeaderLine(m_bodyCharset == "UTF-8" ? "Content-Transfer-Encoding: base64"
                                               : "Content-Transfer-Encoding: 7bit");
    }
    if (!m_extraHeaderLine.empty())
        AddHeaderLine(m_extraHeaderLine);
    if (!m_customMimeHeader && !m_xMailer.empty())
        AddHeaderLine("X-Mailer: " + m_xMailer);
    if (!m_inReplyTo.empty())
        AddHeaderLine("In-Reply-To: " + m_inReplyTo);
    if (!m_references.empty())
        AddHeaderLine("References: " + m_references);
}

} // namespace mime
