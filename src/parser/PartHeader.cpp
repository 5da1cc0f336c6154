#include "parser/PartHeader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "common/AddressSplit.h"
#include "common/HeaderWords.h"
#include "common/MailDate.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "parser/LoadMailMode.h"

namespace parser {

namespace {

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

// Tries the prefixes at each token of a collected header text and hands each match its value:
// after a match (or none) the scan passes the token and the blanks and ";" behind it.
template <std::size_t N, typename OnMatch>
void ScanHeaderText(std::string_view text, const std::array<std::string_view, N>& prefixes, OnMatch onMatch) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        std::string_view rest = text.substr(pos);
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t length = MatchPrefixNoCase(rest, prefixes[i]);
            if (length) {
                onMatch(i, rest.substr(length));
                pos += length;
                break;
            }
        }
        pos = common::SkipSpaces(text, pos);
        while (pos < text.size() && text[pos] != ' ' && text[pos] != ';')
            ++pos;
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
        segments[index] = DecodePercentEscapes(value);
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

void StorePendingField(MailParse& parse) {
    if (parse.pending == PendingField::None)
        return;
    if (!parse.Mode(LMF_KEEPHEADER)) {
        common::CMailHeader& header = parse.header();
        std::string decoded = common::DecodeHeaderText(parse.pendingValue);
        switch (parse.pending) {
        case PendingField::From: {
            std::size_t length = MatchPrefixNoCase(decoded, "From:");
            common::SplitNameAndAddress(std::string_view(decoded).substr(length), header.fromAddress,
                                        header.fromName);
            break;
        }
        case PendingField::To:
            header.toLine = std::move(decoded);
            break;
        case PendingField::Cc:
            header.ccLine = std::move(decoded);
            break;
        case PendingField::ReplyTo:
            header.replyTo = std::move(decoded);
            break;
        case PendingField::Subject:
            // The first Subject line counts; the blanks before the text are not part of it.
            if (header.subject.empty())
                header.subject = common::TrimLeadingSpaces(decoded);
            break;
        case PendingField::ThreadTopic:
            header.threadTopic = std::move(decoded);
            break;
        case PendingField::Mailer:
            header.mailer = std::move(decoded);
            break;
        case PendingField::ThreadIndex:
            header.threadIndex = std::move(decoded);
            break;
        case PendingField::MessageId:
            header.messageId = std::move(decoded);
            break;
        case PendingField::References:
            header.references = std::move(decoded);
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
    if (std::size_t length = MatchPrefixNoCase(line, "Date:")) {
        header.date = common::ParseMailDate(SkipBlanks(line.substr(length)));
        parse.skippingContinuations = true;
        return;
    }
    // Fields whose whole line is kept, and fields whose value behind the prefix is kept.
    static constexpr std::pair<std::string_view, PendingField> kWholeLine[] = {
        {"From:", PendingField::From}, {"To:", PendingField::To}, {"Cc:", PendingField::Cc}};
    static constexpr std::pair<std::string_view, PendingField> kValue[] = {
        {"Reply-To: ", PendingField::ReplyTo},         {"Subject: ", PendingField::Subject},
        {"Thread-Topic: ", PendingField::ThreadTopic}, {"x-Mailer: ", PendingField::Mailer},
        {"User-Agent: ", PendingField::Mailer},        {"Thread-Index: ", PendingField::ThreadIndex},
        {"Message-ID: ", PendingField::MessageId},     {"References: ", PendingField::References}};
    for (const auto& [prefix, field] : kWholeLine) {
        if (MatchPrefixNoCase(line, prefix)) {
            parse.pending = field;
            parse.pendingValue.assign(line);
            return;
        }
    }
    for (const auto& [prefix, field] : kValue) {
        if (std::size_t length = MatchPrefixNoCase(line, prefix)) {
            parse.pending = field;
            parse.pendingValue.assign(line.substr(length));
            return;
        }
    }
    for (std::string_view ignored : {"+OK", "Return-Path:", "Delivered-To:"}) {
        if (MatchPrefixNoCase(line, ignored)) {
            parse.skippingContinuations = true;
            return;
        }
    }
    if (MatchPrefixNoCase(line, "Received:")) {
        // Only the Received lines above the first other field are kept.
        if (parse.part0().headerText.empty()) {
            parse.pending = PendingField::Received;
            parse.pendingValue.assign(line);
        } else {
            parse.skippingContinuations = true;
        }
        return;
    }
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
