#include "parser/PartBody.h"

#include <algorithm>

#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "parser/LoadMailMode.h"
#include "platform/SmimeMessage.h"

namespace parser {

namespace {

using common::SubHeader;

// The most room given to a body before its bytes come; a bigger one grows from there.
constexpr std::size_t kMaxBodyRoom = 64u << 20;

void ReleaseBody(SubHeader& part) {
    std::string().swap(part.body);
}

// Hands `bytes` under `name` to this parse's part sink; the path, or empty when the part got none.
// The folder the sink keeps parts in from then on is where the page's "file:" links point.
std::string SaveBytes(MailParse& parse, std::string_view name, std::string_view bytes) {
    PartSink& parts = parse.parts();
    std::string path = parts.Keep(name, bytes);
    if (std::string folder = parts.Folder(); !folder.empty())
        parse.mail.attachmentFolder = std::move(folder);
    return path;
}

// The name an attachment is saved under: its file name, else its name, else its RFC 2231 name,
// else "Temp<number of parts>.txt" (which then becomes its name too).
std::string AttachmentName(MailParse& parse, SubHeader& part) {
    std::string name = part.fileName;
    if (name.empty())
        name = part.name;
    if (name.empty()) {
        for (const std::string& segment : part.nameSegments)
            name += segment;
    }
    if (name.empty()) {
        name = "Temp" + std::to_string(parse.mail.parts.size()) + ".txt";
        part.name = name;
    }
    // "file:" and a path: only the file's own name counts.
    if (common::MatchPrefixNoCase(name, "file:")) {
        std::size_t slash = name.find_last_of("/\\");
        name = name.substr(slash == std::string::npos ? 5 : slash + 1);
    }
    return name;
}

void SaveAttachment(MailParse& parse, SubHeader& part) {
    if (parse.request.countAttachmentsOnly &&
        !(part.partFlags & (SubHeader::kPartSignedData | SubHeader::kPartEnvelopedData))) {
        part.counted = !part.body.empty();
        ReleaseBody(part);
        part.hasBody = false;
        return;
    }
    std::string bytes = std::move(part.body);
    ReleaseBody(part);
    part.hasBody = false;
    if (bytes.empty())
        return;
    std::string name = AttachmentName(parse, part);
    uint32_t& flags = parse.header().flags;
    if (part.partFlags & SubHeader::kPartEnvelopedData)
        flags |= common::kHeaderEncrypted;
    if (platform::HasSignerCertificate(bytes))
        flags |= common::kHeaderSigned;
    part.savedPath = SaveBytes(parse, name, bytes);
    if (part.partFlags & (SubHeader::kPartSignedData | SubHeader::kPartEnvelopedData)) {
        // The S/MIME payload is opened by the S/MIME step, not listed as an attachment.
        if (part.partFlags & SubHeader::kPartSignedData)
            flags |= common::kHeaderSigned;
        parse.mail.smimePayloadPath = part.savedPath;
        part.partFlags &= ~(SubHeader::kPartStoredAsFile | SubHeader::kPartEnvelopedData);
        part.savedPath.clear();
    }
}

// An inline image or other attachment-like part without a disposition: saved under its name, its
// content id or "dummy.gif"; the saved path becomes its name for the page's "cid:" sources.
void SaveInlinePart(MailParse& parse, SubHeader& part) {
    std::string bytes = std::move(part.body);
    ReleaseBody(part);
    part.hasBody = false;
    std::string name = !part.name.empty()        ? part.name
                       : !part.contentId.empty() ? part.contentId
                                                 : "dummy.gif";
    std::string path = SaveBytes(parse, name, bytes);
    if (!path.empty())
        part.name = path;
}

// Room for the decoded body of `part` up to what the rest of the mail can decode to (base64 takes
// four digits for three bytes), at most kMaxBodyRoom: a body that grew line by line was copied
// over and over as it doubled.
void ReserveDecodedBody(const MailParse& parse, SubHeader& part) {
    if (!part.body.empty())
        return;
    std::size_t room = parse.bodyBytesLeft;
    if (part.transferEncoding == SubHeader::kEncodingBase64)
        room = room / 4 * 3 + 3;
    part.body.reserve(std::min(room, kMaxBodyRoom));
}

// A body line onto the current part: decoded as it comes when its encoding is one the decoder
// reads, else kept as it is with CR LF.
void AppendBodyLine(MailParse& parse, SubHeader& part, std::string_view line) {
    if (BodyDecoder::Decodes(part.transferEncoding)) {
        if (parse.decodingPart != parse.mail.current) {
            parse.decoder.Begin(part.transferEncoding);
            parse.decodingPart = parse.mail.current;
            ReserveDecodedBody(parse, part);
        }
        parse.decoder.AddLine(line, part.body);
        // A quoted-printable line gets CR LF unless it ends in a soft line break.
        parse.bodyEndsWithAddedLineEnd = part.transferEncoding == SubHeader::kEncodingQuotedPrintable &&
                                         (line.empty() || line.back() != '=');
        return;
    }
    part.body.append(line);
    part.body += "\r\n";
    parse.bodyEndsWithAddedLineEnd = true;
}

// The CR LF in front of a boundary line is the boundary's: a part saved as a file ends where its
// last line ends, as every other MIME reader saves it.
void DropBoundaryLineEnd(SubHeader& part, bool lineEndAdded) {
    if (lineEndAdded && part.body.ends_with("\r\n"))
        part.body.resize(part.body.size() - 2);
}

// A body line of a text or HTML part, decoded, handed to the body-text sink. An attachment-like
// part (an inline image) is of no interest to it and is dropped.
void SendBodyLine(MailParse& parse, SubHeader& part, std::string_view line) {
    if (part.kind == SubHeader::kKindAttachmentLike)
        return;
    std::string& bytes = parse.sinkBytes;
    bytes.clear();
    if (BodyDecoder::Decodes(part.transferEncoding)) {
        if (parse.decodingPart != parse.mail.current) {
            parse.decoder.Begin(part.transferEncoding);
            parse.decodingPart = parse.mail.current;
        }
        parse.decoder.AddLine(line, bytes);
    } else {
        bytes.append(line);
        bytes += "\r\n";
    }
    parse.request.bodyText->AddBytes(bytes);
}

} // namespace

bool LooksLikeHtml(std::string_view firstLine) {
    for (std::string_view start : {"<HTML", "<!DOCTYPE HTML", "<BODY", "<!-"}) {
        if (common::MatchPrefixNoCase(firstLine, start))
            return true;
    }
    return false;
}

void BeginPartBody(MailParse& parse, std::size_t bytesLeft) {
    parse.bodyBytesLeft = bytesLeft;
    if (!parse.current())
        parse.BeginPart();
}

void AddPartBodyLine(MailParse& parse, std::string_view line) {
    if (parse.Mode(LMF_HEADERONLY))
        return;
    SubHeader* current = parse.current();
    if (!current)
        return;
    SubHeader& part = *current;
    if (part.partFlags & SubHeader::kPartStoredAsFile) {
        // Without a transfer encoding (7bit by default) or in 8bit or binary the lines are kept
        // as they come: a vCard or text attachment sent without the field is still a file.
        part.hasBody = true;
        if (parse.request.countAttachmentsOnly &&
            !(part.partFlags & (SubHeader::kPartSignedData | SubHeader::kPartEnvelopedData))) {
            // One byte of content is enough to count the attachment.
            if (part.body.empty() && line.find_first_not_of(" \t\r\n") != std::string_view::npos)
                part.body.assign(1, 'x');
            return;
        }
        AppendBodyLine(parse, part, line);
        return;
    }
    if (!part.hasBody) {
        part.hasBody = true;
        if (part.kind == SubHeader::kKindText && LooksLikeHtml(line)) {
            part.kind = SubHeader::kKindHtml;
            if (!parse.mail.multipart)
                parse.mail.top.kind = SubHeader::kKindHtml;
        }
        if (parse.request.bodyText && part.kind != SubHeader::kKindAttachmentLike)
            parse.request.bodyText->BeginPart(part.kind == SubHeader::kKindHtml, part.charsetName,
                                              (parse.mail.top.partFlags & SubHeader::kPartFlowed) != 0,
                                              parse.delSp);
    }
    if (parse.request.bodyText) {
        SendBodyLine(parse, part, line);
        return;
    }
    AppendBodyLine(parse, part, line);
}

void EndPartBody(MailParse& parse, bool atBoundary) {
    if (parse.Mode(LMF_HEADERONLY))
        return;
    SubHeader* current = parse.current();
    if (!current || !current->hasBody)
        return;
    SubHeader& part = *current;
    // The body is decoded from here on; a preamble is known by its text as written.
    const bool decoded = parse.decodingPart == parse.mail.current;
    if (decoded) {
        parse.decoder.Finish(part.body);
        parse.decodingPart = -1;
    }
    const bool boundaryLineEnd = atBoundary && parse.bodyEndsWithAddedLineEnd;
    parse.bodyEndsWithAddedLineEnd = false;
    if (part.partFlags & SubHeader::kPartStoredAsFile) {
        DropBoundaryLineEnd(part, boundaryLineEnd);
        SaveAttachment(parse, part);
        return;
    }
    if (parse.request.bodyText) {
        // The decoder's last bytes went onto the part's body above.
        if (part.kind != SubHeader::kKindAttachmentLike) {
            parse.request.bodyText->AddBytes(part.body);
            parse.request.bodyText->EndPart();
        }
        ReleaseBody(part);
        return;
    }
    if (common::MatchPrefixNoCase(decoded ? parse.decoder.rawStart() : std::string_view(part.body),
                                  "This is a multi-part message in MIME format.")) {
        ReleaseBody(part);
        part.hasBody = false;
        return;
    }
    if (part.kind == SubHeader::kKindAttachmentLike) {
        DropBoundaryLineEnd(part, boundaryLineEnd);
        SaveInlinePart(parse, part);
        return;
    }
    // Text of kinds 0, 1 and 3: decoded, converted to UTF-8, with CR LF line ends.
    std::string bytes = std::move(part.body);
    ReleaseBody(part);
    part.body = NormalizeLineEnds(ConvertToUtf8(std::move(bytes), part.charsetName));
}

} // namespace parser
