#pragma once
// An outgoing multipart/mixed mail: the text as its first part and each attached file as a further
// part, every part written by the content agent registered for its kind. Filled like a
// CMailMessage; FormatMessage() answers false (with m_errorText naming the files) when an
// attachment could not be read, so a mail never leaves without one of its files.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "mime/CMIMEContentAgent.h"
#include "mime/CMailMessage.h"

namespace mime {

class CTextPlain;

// A multipart/mixed outgoing mail with file attachments.
class CMIMEMessage : public CMailMessage {
public:
    // One part to be written: the text itself (kind 0) or a file path (kind 1).
    struct CMIMEPart {
        int m_callerValue = 0;
        int m_kind = kTextPart;
        // Appended to the Content-Type line of a text part; for a file, whole header lines that
        // stand in place of the Content-Disposition line.
        std::string m_parameters;
        int m_callerValue2 = 0;
        std::string m_content;
    };

    // Owns the content agents and finds the one that writes a kind; safe to use from any thread.
    class CMIMETypeManager {
    public:
        // Adds an agent; agents registered first win a kind.
        void RegisterAgent(std::unique_ptr<CMIMEContentAgent> agent);
        // The first agent that answers to `kind`, or null.
        CMIMEContentAgent* FindAgent(int kind) const;

    private:
        mutable std::mutex m_mutex;
        std::vector<std::unique_ptr<CMIMEContentAgent>> m_agents;
    };

    // Sets a fresh boundary and registers the text agent (kind 0) and the file agent (kind 1).
    CMIMEMessage();
    ~CMIMEMessage() override;

    // Adds a part; its content is trimmed of leading and trailing blanks. A text part goes to the
    // head of the list, any other kind to its end. The part is kept in any case; false when it is
    // a file that does not open for reading now (FormatMessage will then fail too).
    bool AddMIMEPart(std::string_view content, int kind = kFilePart, std::string_view parameters = {},
                     int callerValue = 0, int callerValue2 = 0);

    // The base header, then "MIME-Version: 1.0" and the multipart Content-Type with the boundary.
    void PrepareHeader() override;
    // The body text becomes the first part (once, so formatting again gives the same message);
    // the body is then the preamble, every part behind its boundary line and the closing boundary.
    void PrepareBody() override;
    // Each part whose kind has an agent: its boundary line and what the agent writes. A part whose
    // file cannot be read keeps its boundary line but no content, and is named in m_errorText.
    virtual void AppendParts();

    const std::vector<CMIMEPart>& Parts() const { return m_parts; }
    CMIMETypeManager& TypeManager() { return m_typeManager; }

    std::string m_preamble = "This is a multi-part message in MIME format.";
    std::string m_boundary;
    std::string m_contentType = "multipart/mixed";
    // Whether the body text holds non-ASCII characters: a text part without any is plain
    // "text/plain". The sender sets it from the body; with m_bodyCharset "UTF-8" it does not count.
    bool m_textHasNonAscii = true;

private:
    std::uintmax_t EstimateBodySize() const;
    void AppendBoundary(bool closing);

    std::vector<CMIMEPart> m_parts;
    CMIMETypeManager m_typeManager;
    CTextPlain* m_textAgent = nullptr; // owned by m_typeManager
    bool m_bodyTaken = false;
};

} // namespace mime
