#include "mime/CMIMEMessage.h"

#include <cstdio>
#include <random>

#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "mime/CAppOctetStream.h"
#include "mime/CTextPlain.h"

namespace mime {

namespace {

constexpr const char* kBoundaryPrefix = "Velmarquist_PaRt_BoUnDaRy_";

// The prefix and two random numbers below 10^8 as eight digits each.
std::string MakeBoundary() {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> digits(0, 99999999);
    char text[32];
    std::snprintf(text, sizeof text, "%08d%08d", digits(random), digits(random));
    return kBoundaryPrefix + std::string(text);
}

} // namespace

void CMIMEMessage::CMIMETypeManager::RegisterAgent(std::unique_ptr<CMIMEContentAgent> agent) {
    if (!agent)
        return;
    std::lock_guard lock(m_mutex);
    m_agents.push_back(std::move(agent));
}

CMIMEContentAgent* CMIMEMessage::CMIMETypeManager::FindAgent(int kind) const {
    std::lock_guard lock(m_mutex);
    for (const auto& agent : m_agents) {
        if (agent->AnswersTo(kind))
            return agent.get();
    }
    return nullptr;
}

CMIMEMessage::CMIMEMessage() : m_boundary(MakeBoundary()) {
    auto text = std::make_unique<CTextPlain>(m_lineWidth);
    m_textAgent = text.get();
    m_typeManager.RegisterAgent(std::move(text));
    m_typeManager.RegisterAgent(std::make_unique<CAppOctetStream>());
}

CMIMEMessage::~CMIMEMessage() = default;

bool CMIMEMessage::AddMIMEPart(std::string_view content, int kind, std::string_view parameters,
                               int callerValue, int callerValue2) {
    // A file path is trimmed of blanks; the text is what the user wrote, its first indent included.
    CMIMEPart part{callerValue, kind, std::string(parameters), callerValue2,
                   kind == kTextPart ? std::string(content) : common::TrimSpaces(content)};
    const bool readable = kind != kFilePart || common::FileExists(part.m_content);
    if (kind == kTextPart)
        m_parts.insert(m_parts.begin(), std::move(part));
    else
        m_parts.push_back(std::move(part));
    return readable;
}

void CMIMEMessage::PrepareHeader() {
    CMailMessage::PrepareHeader();
    AddHeaderLine("MIME-Version: 1.0");
    AddHeaderLine("Content-Type: " + m_contentType + "; boundary=" + m_boundary);
}

void CMIMEMessage::PrepareBody() {
    if (!m_bodyTaken) {
        m_bodyTaken = true;
        if (!m_body.empty())
            AddMIMEPart(m_body, kTextPart);
    }
    m_textAgent->SetCharset(m_bodyCharset);
    m_textAgent->SetHasNonAscii(m_textHasNonAscii);

    // One reservation for the whole body: appending a large file then never copies what is there.
    std::string body;
    body.reserve(EstimateBodySize());
    body += m_preamble;
    body += "\r\n\r\n";
    m_body = std::move(body);
    AppendParts();
    AppendBoundary(true);
    CMailMessage::PrepareBody();
}

void CMIMEMessage::AppendParts() {
    for (const CMIMEPart& part : m_parts) {
        CMIMEContentAgent* agent = m_typeManager.FindAgent(part.m_kind);
        if (!agent)
            continue;
        AppendBoundary(false);
        if (agent->AppendPart(part.m_content, part.m_parameters, part.m_callerValue, part.m_callerValue2,
                              m_body))
            continue;
        if (m_errorText.empty())
            m_errorText = "添付ファイルを読み込めませんでした";
        m_errorText += "\n" + part.m_content;
    }
}

void CMIMEMessage::AppendBoundary(bool closing) {
    // The line end before a boundary belongs to the boundary (RFC 2046), so the part before it
    // keeps its own last line end only when one more is written.
    m_body += "\r\n";
    m_body += "--" + m_boundary + (closing ? "--\r\n" : "\r\n");
}

std::uintmax_t CMIMEMessage::EstimateBodySize() const {
    const std::uintmax_t boundaryLine = m_boundary.size() + 8;
    std::uintmax_t size = m_preamble.size() + 4 + boundaryLine + 2;
    for (const CMIMEPart& part : m_parts) {
        if (const CMIMEContentAgent* agent = m_typeManager.FindAgent(part.m_kind))
            size += boundaryLine + agent->PartSizeHint(part.m_content, part.m_parameters);
    }
    return size;
}

} // namespace mime
