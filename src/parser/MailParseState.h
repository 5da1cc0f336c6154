#pragma once
// The private state of one run of the mail parser, shared by its header, part and body steps.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/MailRecords.h"
#include "parser/BodyDecoder.h"
#include "parser/MailParser.h"
#include "parser/PartFolder.h"

namespace parser {

// Parse states of the line loop.
inline constexpr int kStateMailHeader = 1;
inline constexpr int kStatePartHeader = 4;
inline constexpr int kStatePartBody = 5;

// At most this many parts are kept; a mail with more is hostile, and the read stops there.
inline constexpr std::size_t kMaxParts = 20000;

// The recognised mail header field whose value is being collected.
enum class PendingField {
    None,
    From,
    To,
    Cc,
    ReplyTo,
    Subject,
    ThreadTopic,
    Mailer,
    ThreadIndex,
    MessageId,
    References,
    Received
};

// The boundaries of a mail, matched as prefixes without regard to case. Kept by length, so a
// line costs one lookup per distinct boundary length however many parts the mail has.
class BoundarySet {
public:
    void Add(std::string_view boundary);
    // True when the line begins with "--" and, after its leading "-", with one of the boundaries.
    bool Matches(std::string_view line) const;
    bool empty() const { return m_byLength.empty() && m_dashOnly.empty(); }

private:
    std::vector<std::pair<std::size_t, std::unordered_set<std::string>>> m_byLength;
    std::unordered_set<std::size_t> m_dashOnly; // boundaries made only of "-", by length
};

struct MailParse {
    MailParse(const MailParseRequest& request, common::CMailHeader& header);
    MailParse(const MailParse&) = delete;
    MailParse& operator=(const MailParse&) = delete;

    const MailParseRequest& request;
    common::CParsedMail mail;
    int state = kStateMailHeader;
    long long lineCount = 0;

    // Header-line recognition: at most one field pending; continuation lines of an ignored line
    // are ignored with it.
    PendingField pending = PendingField::None;
    std::string pendingValue;
    bool skippingContinuations = false;

    BoundarySet boundaries;
    // The transfer decoding of the body being read, and the part whose body it is (-1: none).
    BodyDecoder decoder;
    int decodingPart = -1;
    // The bytes of the mail behind the empty line that began the current body: the most its
    // decoded bytes can come to, so they are given room once instead of growing line by line.
    std::size_t bodyBytesLeft = 0;
    // The decoded bytes of one body line on their way to the request's body-text sink.
    std::string sinkBytes;
    // The current part's collected body ends with a CR LF this parser put behind its last line;
    // at a boundary that line end belongs to the boundary, not to the part.
    bool bodyEndsWithAddedLineEnd = false;
    bool delSp = false;      // "delsp=yes" in the mail header
    bool superseded = false; // a newer display request replaced this one
    bool tooManyParts = false;

    // The parse's own attachment folder, for a request that names no part sink.
    PartFolder ownParts;

    bool Mode(int bits) const { return (mail.mode & bits) == bits; }
    common::CMailHeader& header() { return *mail.header; }
    common::SubHeader& part0() { return mail.parts.front(); }
    common::SubHeader* current() { return mail.current < 0 ? nullptr : &mail.parts[mail.current]; }
    // Appends a new part and makes it current; false when the mail has too many parts.
    bool BeginPart();
    bool Superseded() const;
    // Where the decoded parts go.
    PartSink& parts() { return request.parts ? *request.parts : ownParts; }
};

} // namespace parser
