#include "parser/PartHeader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/AddressHeaderText.h"
#include "common/AddressSplit.h"
#include "common/HeaderWords.h"
#include "common/MailDate.h"
#include "common/PathUtil.h"
#include "common/PercentEscapes.h"
#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "parser/ByteScan.h"
#include "parser/LoadMailMode.h"

namespace parser {

namespace {

using common::LowerAsciiChar;
using common::MatchPrefixNoCase;
using common::SubHeader;

// Longest parameter value read; a longer one is cut (names are cut to 200 bytes later anyway).
constexpr std::size_t kMaxValueBytes = 2000;
// Boundaries and content ids keep at most 260 characters.
constexpr std::size_t kMaxIdBytes = 260;

constexpr uint32_t kHeaderSmimeName = 0x10000000;
constexpr uint32_t kHeaderDelSp = 0x20000000;

std::string_view SkipBlanks(std::string_view text) {
    return text.substr(common::SkipSpaces(text));
}

std::string_view SkipQuote(std::string_view text) {
    return !text.empty() && text.front() == '"' ? text.substr(1) : text;
}

// True when `value` begins with `word` followed by ";", a blank, a quote or the end.
bool MatchWord(std::string_view value, std::string_view word) {
    std::size_t length = MatchPrefixNoCase(value, word);
    if (length == 0)
        return false;
    return length == value.size() || value[length] == ';' || value[length] == ' ' || value[length] == '"';
}

// The prefixes of a set (at most 32, in their order) that a text may begin with, told by its
// first letter without case: most texts are turned away, and the others are compared only with the
// few prefixes that begin as they do.
class PrefixIndex {
public:
    template <typename Range> constexpr explicit PrefixIndex(const Range& prefixes) {
        std::size_t i = 0;
        for (const auto& prefix : prefixes) {
            const auto letter = static_cast<unsigned char>(LowerAsciiChar(PrefixOf(prefix).front()));
            m_candidates[letter] |= uint32_t{1} << i++;
        }
    }
    // One bit for each prefix, by its place in the set, that may begin the text.
    constexpr uint32_t Candidates(std::string_view text) const {
        return text.empty() ? 0 : m_candidates[static_cast<unsigned char>(LowerAsciiChar(text.front()))];
    }

private:
    static constexpr std::string_view PrefixOf(std::string_view prefix) { return prefix; }
    template <typename T> static constexpr std::string_view PrefixOf(const T& entry) { return entry.prefix; }

    std::array<uint32_t, 256> m_candidates{};
};

// The position of the first blank or ";" at or after `pos`, else the text's size; many bytes at a
// time, as signature and relay values make long tokens.
std::size_t FindBlankOrSemicolon(std::string_view text, std::size_t pos) {
    const char* end = text.data() + text.size();
    return static_cast<std::size_t>(FindEitherByte(text.data() + pos, end, ' ', ';') - text.data());
}

// Tries the prefixes at each token of a collected header text and hands each match its value:
// after a match (or none) the scan passes the token and the blanks and ";" behind it.
template <std::size_t N, typename OnMatch>
void ScanHeaderText(std::string_view text, const std::array<std::string_view, N>& prefixes, OnMatch onMatch) {
    static_assert(N <= 32, "one bit for each prefix");
    const PrefixIndex index(prefixes);
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        std::string_view rest = text.substr(pos);
        for (uint32_t candidates = index.Candidates(rest); candidates != 0; candidates &= candidates - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(candidates));
            if (std::size_t length = MatchPrefixNoCase(rest, prefixes[i])) {
                onMatch(i, rest.substr(length));
                pos += length;
                break;
            }
        }
        pos = FindBlankOrSemicolon(text, common::SkipSpaces(text, pos));
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == ';'))
            ++pos;
        if (pos == start)
            ++pos;
    }
}

void AppendWithBlank(std::string& to, std::string_view text) {
    if (!to.empty())
        to += ' ';
    to.append(text);
}

// The RFC 2231 segments of a part, read raw and joined once the whole part header is known.
struct Rfc2231Name {
    std::array<std::string, 8> segments; // percent escapes decoded
    std::string charset;                 // from the "charset'language'" prefix of segment 0
    bool any = false;

    // "filename*" was matched; `rest` is the text behind it ("0*=...", "*=...", "1=...").
    void Add(std::string_view rest) {
        std::size_t equals = rest.find('=');
        if (equals == std::string_view::npos)
            return;
        std::string_view number = rest.substr(0, equals);
        // "filename*=" is extended (the star of the prefix marks it), "filename*1=" is not.
        const bool extended = number.empty() || number.back() == '*';
        int index = std::atoi(std::string(number).c_str()); // as by atoi: no number is segment 0
        if (index < 0 || index > 7)
            return;
        std::string_view value = ReadParameterValue(SkipBlanks(rest.substr(equals + 1)));
        if (extended && index == 0) {
            // charset'language'text: the charset names the bytes of all segments.
            std::size_t first = value.find('\'');
            std::size_t second = first == std::string_view::npos ? first : value.find('\'', first + 1);
            if (second != std::string_view::npos && IsCharsetName(value.substr(0, first))) {
                charset = std::string(value.substr(0, first));
                value.remove_prefix(second + 1);
            }
        }
        segments[index] = common::DecodePercentEscapes(value);
        any = true;
    }

    static bool IsCharsetName(std::string_view name) {
        for (char c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.' && c != ':')
                return false;
        }
        return true;
    }

    std::string Joined() const {
        std::string bytes;
        for (const std::string& segment : segments)
            bytes += segment;
        // Bytes in no named charset may still be RFC 2047 words or raw JIS, CP932 or UTF-8.
        std::string text = charset.empty() ? common::DecodeHeaderText(bytes) : ConvertToUtf8(bytes, charset);
        return common::MakeSafeFileName(text);
    }
};

} // namespace

std::string_view ReadParameterValue(std::string_view value) {
    std::size_t end;
    if (!value.empty() && value.front() == '"') {
        value.remove_prefix(1);
        end = value.find('"');
    } else {
        end = value.find_first_of("; ");
    }
    if (end == std::string_view::npos)
        end = value.size();
    return value.substr(0, std::min(end, kMaxValueBytes));
}

std::string ParseParameterName(std::string_view value) {
    return common::MakeSafeFileName(common::DecodeHeaderText(ReadParameterValue(value)));
}

void ClassifyContentType(std::string_view value, SubHeader& part, uint32_t& headerFlags, bool& multipart) {
    if (MatchWord(value, "application/x-pkcs7-mime") || MatchWord(value, "application/pkcs7-mime")) {
        part.partFlags |= SubHeader::kPartStoredAsFile;
    } else if (MatchWord(value, "application/x-pkcs7-signature") ||
               MatchWord(value, "application/pkcs7-signature")) {
        part.partFlags |= SubHeader::kPartStoredAsFile | SubHeader::kPartSignedData;
        part.kind = SubHeader::kKindAttachmentLike;
        headerFlags |= common::kHeaderSigned;
    } else if (MatchPrefixNoCase(value, "multipart/")) {
        multipart = true;
    } else if (MatchPrefixNoCase(value, "image/") || MatchPrefixNoCase(value, "application") ||
               MatchPrefixNoCase(value, "audio/") || MatchPrefixNoCase(value, "video/") ||
               MatchPrefixNoCase(value, "model/") || MatchPrefixNoCase(value, "font/")) {
        part.kind = SubHeader::kKindAttachmentLike;
    } else if (MatchPrefixNoCase(value, "text/html")) {
        part.kind = SubHeader::kKindHtml;
    } else if (MatchPrefixNoCase(value, "text/")) {
        part.kind = SubHeader::kKindText;
    } else if (MatchPrefixNoCase(value, "message/delivery-status")) {
        part.kind = SubHeader::kKindDeliveryStatus;
    } else if (MatchPrefixNoCase(value, "message/rfc822")) {
        part.partFlags |= SubHeader::kPartStoredAsFile;
        part.kind = SubHeader::kKindText;
        part.transferEncoding = SubHeader::kEncoding7bit;
    } else if (MatchPrefixNoCase(value, "message")) {
        part.kind = SubHeader::kKindText;
    }
}

void ClassifyTransferEncoding(std::string_view value, SubHeader& part) {
    if (MatchPrefixNoCase(value, "7bit"))
        part.transferEncoding = SubHeader::kEncoding7bit;
    else if (MatchPrefixNoCase(value, "base64"))
        part.transferEncoding = SubHeader::kEncodingBase64;
    else if (MatchPrefixNoCase(value, "quoted-printable"))
        part.transferEncoding = SubHeader::kEncodingQuotedPrintable;
}

void ClassifyCharset(std::string_view value, SubHeader& part) {
    value = SkipQuote(value);
    std::size_t end = value.find_first_of("; \"'");
    part.charsetName = common::LowerCaseDbcs(value.substr(0, std::min(end, std::size_t{64})));
    if (MatchPrefixNoCase(value, "us-ascii"))
        part.charset = SubHeader::kCharsetUsAscii;
    else if (MatchPrefixNoCase(value, "iso-2022-jp"))
        part.charset = SubHeader::kCharsetIso2022Jp;
    else if (MatchPrefixNoCase(value, "shift_jis"))
        part.charset = SubHeader::kCharsetShiftJis;
    else if (MatchPrefixNoCase(value, "utf-8"))
        part.charset = SubHeader::kCharsetUtf8;
    else if (MatchPrefixNoCase(value, "utf-7"))
        part.charset = SubHeader::kCharsetUtf7;
}

void ClassifySmimeType(std::string_view value, SubHeader& part) {
    value = SkipQuote(value);
    if (MatchWord(value, "signed-data")) {
        part.partFlags |= SubHeader::kPartSignedData;
        part.kind = SubHeader::kKindAttachmentLike;
    } else if (MatchWord(value, "enveloped-data")) {
        part.partFlags |= SubHeader::kPartEnvelopedData;
        part.kind = SubHeader::kKindAttachmentLike;
    }
}

void ClassifyProtocol(std::string_view value, SubHeader& part) {
    value = SkipQuote(value);
    for (std::string_view type : {"application/x-pkcs7-mime", "application/pkcs7-mime",
                                  "application/x-pkcs7-signature", "application/pkcs7-signature"}) {
        if (MatchPrefixNoCase(value, type)) {
            part.partFlags |= SubHeader::kPartStoredAsFile;
            part.kind = SubHeader::kKindAttachmentLike;
            return;
        }
    }
}

bool CheckSmimeName(std::string_view value) {
    return MatchPrefixNoCase(SkipQuote(value), "smime.p7m") != 0;
}

void ParseDisposition(std::string_view value, SubHeader& part) {
    std::size_t length = 0;
    if (MatchPrefixNoCase(value, "attachment;") || MatchPrefixNoCase(value, "inline;"))
        length = value.find(';') + 1;
    else if (MatchWord(value, "attachment")) // a bare "attachment" is one too
        length = 10;
    else
        return;
    part.partFlags |= SubHeader::kPartStoredAsFile;
    std::string_view rest = SkipBlanks(value.substr(length));
    if (std::size_t prefix = MatchPrefixNoCase(rest, "filename=")) {
        std::string_view raw = ReadParameterValue(rest.substr(prefix));
        part.name.append(raw.substr(0, kMaxIdBytes));
    }
}

std::string ParseContentId(std::string_view value) {
    std::size_t end;
    if (!value.empty() && value.front() == '<') {
        value.remove_prefix(1);
        end = value.find('>');
    } else {
        end = value.find_first_of("; ");
    }
    return std::string(value.substr(0, std::min(end, kMaxIdBytes)));
}

std::string ParseBoundary(std::string_view value) {
    const bool quoted = !value.empty() && value.front() == '"';
    if (quoted)
        value.remove_prefix(1);
    // A quoted boundary may hold ";"; a bare one ends there.
    std::size_t end = value.find_first_of(quoted ? std::string_view(" \"") : std::string_view(" \";"));
    value = value.substr(0, std::min(end, kMaxIdBytes));
    // Lines are compared without their leading "-", so the boundary goes without them too; a
    // boundary made only of "-" (mpack writes "-") stays as it is.
    std::size_t dashes = value.find_first_not_of('-');
    return std::string(dashes == std::string_view::npos ? value : value.substr(dashes));
}

namespace {

// True when the header decoder may change the text: it holds an encoded word's "=", an ESC, a
// tab or a byte above ASCII. Other text decodes to itself.
bool NeedsHeaderDecoding(std::string_view text) {
    // Eight bytes at a time: a byte above ASCII shows in its top bit, and a byte equal to one of
    // the others leaves a zero byte in the word XORed with it.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kTops = 0x8080808080808080ULL;
    const auto hasZeroByte = [](uint64_t word) { return (word - kOnes) & ~word & kTops; };
    std::size_t pos = 0;
    for (; pos + 8 <= text.size(); pos += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + pos, 8);
        if ((word & kTops) || hasZeroByte(word ^ ('=' * kOnes)) || hasZeroByte(word ^ (0x1B * kOnes)) ||
            hasZeroByte(word ^ ('\t' * kOnes)))
            return true;
    }
    for (; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x80 || byte == '=' || byte == 0x1B || byte == '\t')
            return true;
    }
    return false;
}

} // namespace

void StorePendingField(MailParse& parse) {
    if (parse.pending == PendingField::None)
        return;
    if (!parse.Mode(LMF_KEEPHEADER)) {
        common::CMailHeader& header = parse.header();
        std::string decodedText;
        std::string_view decoded = parse.pendingValue;
        const bool needsDecoding = NeedsHeaderDecoding(decoded);
        if (needsDecoding) {
            decodedText = common::DecodeHeaderText(decoded);
            decoded = decodedText;
        }
        // The decoded value as a string of its own (the decoder's result is taken over).
        auto take = [&]() { return decodedText.empty() ? std::string(decoded) : std::move(decodedText); };
        switch (parse.pending) {
        case PendingField::From: {
            std::size_t length = MatchPrefixNoCase(decoded, "From:");
            common::SplitNameAndAddress(decoded.substr(length), header.fromAddress, header.fromName);
            break;
        }
        // Split before decoding: a name that decodes to text with a "," stays one recipient.
        case PendingField::To:
            header.toLine = needsDecoding ? common::DecodeAddressHeaderLine(parse.pendingValue) : take();
            break;
        case PendingField::Cc:
            header.ccLine = needsDecoding ? common::DecodeAddressHeaderLine(parse.pendingValue) : take();
            break;
        case PendingField::ReplyTo:
            header.replyTo = take();
            break;
        case PendingField::Subject:
            // The first Subject line counts; the blanks before the text are not part of it.
            if (header.subject.empty()) {
                header.subject = common::TrimLeadingSpaces(decoded);
                header.rawSubject = common::TrimLeadingSpaces(parse.pendingValue);
            }
            break;
        case PendingField::ThreadTopic:
            header.threadTopic = take();
            break;
        case PendingField::Mailer:
            header.mailer = take();
            break;
        case PendingField::ThreadIndex:
            header.threadIndex = take();
            break;
        case PendingField::MessageId:
            header.messageId = take();
            break;
        case PendingField::References:
            header.references = take();
            break;
        case PendingField::Received:
            if (!header.receivedLines.empty())
                header.receivedLines += "\r\n";
            header.receivedLines += decoded;
            break;
        case PendingField::None:
            break;
        }
    }
    parse.pending = PendingField::None;
    parse.pendingValue.clear();
}

namespace {

// The fields of the mail header kept apart, in the order they are tried: the date, fields whose
// whole line is kept, fields whose value behind the prefix is kept, fields dropped, and the
// Received lines.
enum class FieldUse { Date, WholeLine, Value, Ignored, Received };
struct KnownField {
    std::string_view prefix;
    FieldUse use;
    PendingField field = PendingField::None;
};
constexpr KnownField kKnownFields[] = {{"Date:", FieldUse::Date},
                                       {"From:", FieldUse::WholeLine, PendingField::From},
                                       {"To:", FieldUse::WholeLine, PendingField::To},
                                       {"Cc:", FieldUse::WholeLine, PendingField::Cc},
                                       {"Reply-To: ", FieldUse::Value, PendingField::ReplyTo},
                                       {"Subject: ", FieldUse::Value, PendingField::Subject},
                                       {"Thread-Topic: ", FieldUse::Value, PendingField::ThreadTopic},
                                       {"x-Mailer: ", FieldUse::Value, PendingField::Mailer},
                                       {"User-Agent: ", FieldUse::Value, PendingField::Mailer},
                                       {"Thread-Index: ", FieldUse::Value, PendingField::ThreadIndex},
                                       {"Message-ID: ", FieldUse::Value, PendingField::MessageId},
                                       {"References: ", FieldUse::Value, PendingField::References},
                                       {"+OK", FieldUse::Ignored},
                                       {"Return-Path:", FieldUse::Ignored},
                                       {"Delivered-To:", FieldUse::Ignored},
                                       {"Received:", FieldUse::Received}};
// Most lines of a long header (signatures, list fields) begin like none of them.
constexpr PrefixIndex kKnownFieldIndex(kKnownFields);

// A line of a field the mail header keeps apart; false for any other line.
bool ParseKnownField(MailParse& parse, std::string_view line) {
    for (uint32_t candidates = kKnownFieldIndex.Candidates(line); candidates != 0;
         candidates &= candidates - 1) {
        const KnownField& known = kKnownFields[std::countr_zero(candidates)];
        const std::size_t length = MatchPrefixNoCase(line, known.prefix);
        if (length == 0)
            continue;
        switch (known.use) {
        case FieldUse::Date:
            parse.header().date = common::ParseMailDate(SkipBlanks(line.substr(length)));
            parse.skippingContinuations = true;
            break;
        case FieldUse::WholeLine:
            parse.pending = known.field;
            parse.pendingValue.assign(line);
            break;
        case FieldUse::Value:
            parse.pending = known.field;
            parse.pendingValue.assign(line.substr(length));
            break;
        case FieldUse::Ignored:
            parse.skippingContinuations = true;
            break;
        case FieldUse::Received:
            // Only the Received lines above the first other field are kept.
            if (parse.part0().headerText.empty()) {
                parse.pending = PendingField::Received;
                parse.pendingValue.assign(line);
            } else {
                parse.skippingContinuations = true;
            }
            break;
        }
        return true;
    }
    return false;
}

} // namespace

void ParseMailHeaderLine(MailParse& parse, std::string_view line) {
    const bool continuation = !line.empty() && line.front() == ' ';
    if (parse.pending != PendingField::None) {
        if (continuation) {
            // Folding: the run of blanks becomes one blank.
            parse.pendingValue += ' ';
            parse.pendingValue.append(SkipBlanks(line));
            return;
        }
        StorePendingField(parse);
    }
    if (parse.skippingContinuations) {
        if (continuation)
            return;
        parse.skippingContinuations = false;
    }
    common::CMailHeader& header = parse.header();
    if (ParseKnownField(parse, line))
        return;
    AppendWithBlank(parse.part0().headerText, line);
    if (!header.otherLines.empty())
        header.otherLines += "\r\n";
    header.otherLines.append(line);
}

void EndMailHeader(MailParse& parse) {
    StorePendingField(parse);
    SubHeader& part = parse.part0();
    SubHeader& top = parse.mail.top;
    uint32_t& flags = parse.header().flags;
    Rfc2231Name rfc2231;
    static constexpr std::array<std::string_view, 15> kPrefixes = {
        "Content-Type:", "Content-Transfer-Encoding:", "smime-type=", "name=", "protocol=", "charset=",
        "type=", "boundary=", "X-Priority: ", "format=", "delsp=", "Disposition-Notification-To: ",
        // A mail that is one attachment names its file in its own header.
        "Content-Disposition:", "filename=", "filename*"};
    std::string text = std::move(part.headerText);
    part.headerText.clear();
    ScanHeaderText(text, kPrefixes, [&](std::size_t which, std::string_view rest) {
        std::string_view value = SkipBlanks(rest);
        switch (which) {
        case 0:
            ClassifyContentType(value, part, flags, parse.mail.multipart);
            top.kind = part.kind;
            break;
        case 1:
            ClassifyTransferEncoding(value, part);
            top.transferEncoding = part.transferEncoding;
            break;
        case 2:
            ClassifySmimeType(value, part);
            break;
        case 3:
            if (CheckSmimeName(value))
                flags |= kHeaderSmimeName;
            part.name = ParseParameterName(value);
            break;
        case 4:
            ClassifyProtocol(value, part);
            break;
        case 5:
            ClassifyCharset(value, part);
            break;
        case 6:
            break;
        case 7:
            top.boundary = ParseBoundary(value);
            parse.boundaries.Add(top.boundary);
            break;
        case 8:
            top.priority = std::atoi(std::string(value.substr(0, 16)).c_str());
            break;
        case 9:
            if (MatchPrefixNoCase(SkipQuote(value), "flowed"))
                top.partFlags |= SubHeader::kPartFlowed;
            break;
        case 10:
            if (MatchPrefixNoCase(SkipQuote(value), "yes")) {
                flags |= kHeaderDelSp;
                parse.delSp = true;
            }
            break;
        case 11:
            top.receiptRequested = 1;
            break;
        case 12:
            ParseDisposition(value, part);
            break;
        case 13:
            part.fileName = ParseParameterName(value);
            break;
        case 14:
            rfc2231.Add(rest);
            break;
        }
    });
    if (rfc2231.any)
        part.nameSegments[0] = rfc2231.Joined();
}

void AddPartHeaderLine(MailParse& parse, std::string_view line) {
    if (common::SubHeader* part = parse.current())
        AppendWithBlank(part->headerText, line);
}

void EndPartHeader(MailParse& parse) {
    common::SubHeader* current = parse.current();
    if (!current)
        return;
    SubHeader& part = *current;
    uint32_t& flags = parse.header().flags;
    Rfc2231Name rfc2231;
    static constexpr std::array<std::string_view, 10> kPrefixes = {"Content-Type:",
                                                                   "Content-Transfer-Encoding:",
                                                                   "Content-Disposition:",
                                                                   "Content-Location:",
                                                                   "Content-ID:",
                                                                   "boundary=",
                                                                   "charset=",
                                                                   "filename=",
                                                                   "filename*",
                                                                   "name="};
    std::string text = std::move(part.headerText);
    part.headerText.clear();
    ScanHeaderText(text, kPrefixes, [&](std::size_t which, std::string_view rest) {
        std::string_view value = SkipBlanks(rest);
        switch (which) {
        case 0:
            ClassifyContentType(value, part, flags, parse.mail.multipart);
            break;
        case 1:
            ClassifyTransferEncoding(value, part);
            break;
        case 2:
        case 3:
            ParseDisposition(value, part);
            break;
        case 4:
            part.contentId = ParseContentId(value);
            break;
        case 5:
            part.boundary = ParseBoundary(value);
            parse.boundaries.Add(part.boundary);
            break;
        case 6:
            ClassifyCharset(value, part);
            break;
        case 7:
            part.fileName = ParseParameterName(value);
            break;
        case 8:
            rfc2231.Add(rest);
            break;
        case 9:
            part.name = ParseParameterName(value);
            break;
        }
    });
    if (rfc2231.any)
        part.nameSegments[0] = rfc2231.Joined();
}

} // namespace parser
