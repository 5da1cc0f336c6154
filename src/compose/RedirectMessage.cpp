/*
 * Prepares a stored mail for redirecting. SplitHeaderAndBody cuts the mail at its first empty
 * line, and RedirectedHeaderLines filters those header lines and gives them CR-LF ends.
 * RedirectMessage::PrepareHeader then puts the Resent block in front of the filtered lines, so
 * they must be in m_originalHeader before the message is formatted.
 */
#include "compose/RedirectMessage.h"

#include "common/MailDate.h"
#include "common/TextUtil.h"

namespace compose {
namespace {

// The field name of a header line ("" when the line is no header field): printable ASCII
// other than ":" up to the first ":".
std::string_view FieldName(std::string_view line) {
    const std::size_t colon = line.find(':');
    // A line that starts with ':' or holds none is no field. A space or control character before
    // the colon also rejects the line, so an mbox line such as 'From a@b x:y' is dropped.
    if (colon == 0 || colon == std::string_view::npos)
        return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c <= ' ' || c >= 0x7F)
            return {};
    }
    return line.substr(0, colon);
}

bool IsDroppedField(std::string_view name) {
    for (std::string_view dropped : {"Return-Path", "Delivered-To", "Bcc"}) {
        if (name.size() == dropped.size() && common::MatchPrefixNoCase(name, dropped) == dropped.size())
            return true;
    }
    return false;
}

} // namespace

SplitMail SplitHeaderAndBody(std::string_view mail) {
    for (std::size_t start = 0; start < mail.size();) {
        std::size_t end = mail.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? mail.size() : end + 1;
        std::string_view line = mail.substr(start, next - start);
        // Trace: 'A: 1\r\n\r\nx' gives header 'A: 1\r\n' and body 'x'. A mail with no empty line
        // is all header.
        if (line == "\r\n" || line == "\n")
            return {mail.substr(0, start), mail.substr(next)};
        start = next;
    }
    return {mail, {}};
}

std::string RedirectedHeaderLines(std::string_view header) {
    std::string out;
    out.reserve(header.size() + 64);
    bool keep = false; // whether the field the current line continues is kept
    for (std::size_t start = 0; start < header.size();) {
        std::size_t end = header.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? header.size() : end + 1;
        std::string_view line =
            header.substr(start, (end == std::string_view::npos ? header.size() : end) - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        start = next;
        const bool continuation = !line.empty() && (line.front() == ' ' || line.front() == '\t');
        // keep is set only on a field's first line and carries through its folded lines, so they
        // go or stay with it. Folded lines that come before any field are dropped.
        if (!continuation) {
            const std::string_view name = FieldName(line);
            keep = !name.empty() && !IsDroppedField(name);
        }
        if (keep && !line.empty()) {
            out += line;
            out += "\r\n";
        }
    }
    return out;
}

void RedirectMessage::PrepareHeader() {
    AddHeaderLine("Resent-From: " + m_resentFrom);
    if (!m_to.empty())
        AddHeaderLine("Resent-To: " + m_to);
    // One Resent-Cc field for both copy lists.
    const std::string cc = m_cc + (m_cc.empty() || m_secondCc.empty() ? "" : ",") + m_secondCc;
    if (!cc.empty())
        AddHeaderLine("Resent-Cc: " + cc);
    AddHeaderLine("Resent-" + common::FormatRfc822Date(false));
    AddHeaderLine("Resent-Message-ID: " + m_messageId);
    // The base header is not built here, so the header holds only the Resent lines followed by the
    // original ones.
    m_header += m_originalHeader;
}

} // namespace compose
