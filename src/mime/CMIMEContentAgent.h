#pragma once
// The writer of one kind of MIME part: it answers to a part kind and appends a part of that kind
// (its header lines and its content) to a message body.

#include <cstdint>
#include <string>
#include <string_view>

namespace mime {

// Part kinds of CMIMEMessage::AddMIMEPart.
inline constexpr int kTextPart = 0; // the content is the text itself
inline constexpr int kFilePart = 1; // the content is the path of a file

// Abstract writer of the parts of one kind.
class CMIMEContentAgent {
public:
    explicit CMIMEContentAgent(int kind) : m_kind(kind) {}
    virtual ~CMIMEContentAgent();
    CMIMEContentAgent(const CMIMEContentAgent&) = delete;
    CMIMEContentAgent& operator=(const CMIMEContentAgent&) = delete;

    // True when this agent writes parts of `kind`.
    bool AnswersTo(int kind) const { return kind == m_kind; }
    int Kind() const { return m_kind; }

    // Appends the part's header lines and content to `body`; false when the content could not be
    // had (a file that does not open or read), in which case the body may hold a partial part.
    virtual bool AppendPart(std::string_view content, std::string_view parameters, int callerValue,
                            int callerValue2, std::string& body) = 0;
    // The media type (with parameters) this agent writes parts as.
    virtual std::string GetContentTypeString() const = 0;
    // The header lines of one part and the empty line that ends them.
    virtual std::string BuildPartHeader(std::string_view content, std::string_view parameters,
                                        int callerValue, bool withName) const = 0;
    // About how many bytes AppendPart will add, so the message can reserve its body once.
    virtual std::uintmax_t PartSizeHint(std::string_view content, std::string_view parameters) const;

private:
    int m_kind;
};

} // namespace mime
