#include "parser/MailParser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/MailDate.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/BodyText.h"
#include "parser/MailLineReader.h"
#include "parser/MailParseState.h"
#include "parser/PartBody.h"
#include "parser/PartHeader.h"

namespace fs = std::filesystem;

namespace parser {

namespace {

using common::SubHeader;

// LMF_FIRSTLINES reads this many lines.
constexpr long long kFirstLines = 500;

// The first read of a header-only parse: most headers fit, and a long one takes a second read.
constexpr std::size_t kHeaderChunk = 8 * 1024;
// A header-only parse sets this much room aside at most for the header text it collects.
constexpr std::size_t kHeaderRoom = 64 * 1024;

constexpr std::string_view kEncryptedNoText = "\r\n\r\n...\r\n";

// Opens the mail for reading line by line. A sealed mail is read whole and opened in memory
// (`plain` then holds its text). Nothing for a missing, unreadable or empty mail. `size` is told
// the bytes the reader will give.
std::unique_ptr<MailLineReader> OpenMail(const MailParseRequest& request, std::string& plain,
                                         std::size_t& size) {
    // A header-only read ends early: reading the file in small steps first spares reading the body.
    const std::size_t firstChunk = (request.mode & LMF_HEADERONLY) && request.headerOnlyLineCap <= 0
                                       ? kHeaderChunk
                                       : MailLineReader::kChunk;
    // Opened first and then looked at, so the file read is the file checked; without waiting, so
    // a FIFO in its place cannot hold the parse. The reader closes the file.
    const int fd = ::open(request.mailPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    auto reader = std::make_unique<MailLineReader>(fd, firstChunk);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0)
        return nullptr;
    size = static_cast<std::size_t>(status.st_size);
    reader->EndAt(size);
    if (request.isScrambled && request.isScrambled(request.mailPath)) {
        std::optional<std::string> bytes = common::ReadWholeFile(request.mailPath);
        if (!bytes)
            return nullptr;
        if (common::SecretBox::IsScrambledText(*bytes)) {
            std::optional<std::string> opened =
                request.secrets ? request.secrets->UnscrambleText(*bytes) : std::nullopt;
            if (!opened)
                return nullptr;
            plain = std::move(*opened);
        } else {
            plain = std::move(*bytes); // marked sealed but stored plain: read it as it is
        }
        if (plain.empty())
            return nullptr;
        size = plain.size();
        return std::make_unique<MailLineReader>(std::string_view(plain));
    }
    return reader;
}

// True for a date in the list form "hh:mm mm/dd/yyyy".
bool IsListDate(std::string_view date) {
    if (date.size() != 16)
        return false;
    for (std::size_t i = 0; i < date.size(); ++i) {
        char c = date[i];
        bool ok = i == 2                ? c == ':'
                  : i == 5              ? c == ' '
                  : (i == 8 || i == 11) ? c == '/'
                                        : (c >= '0' && c <= '9');
        if (!ok)
            return false;
    }
    return true;
}

// The present time in the list form. Many mails take it (their first line names no date), and
// writing a date and reading it back costs more than the rest of their header line: it is made
// again only when the second or the time zone changes.
std::string NowAsListDate() {
    thread_local std::time_t madeAt = -1;
    thread_local std::string madeInZone;
    thread_local std::string made;
    const std::time_t now = std::time(nullptr);
    const char* zone = std::getenv("TZ");
    const std::string_view zoneName = zone ? zone : "";
    if (now != madeAt || zoneName != madeInZone) {
        made = common::ParseMailDate(common::FormatRfc822Date(true, now));
        madeAt = now;
        madeInZone = zoneName;
    }
    return made;
}

// The received date: the date that ends a first line "Received: ...; <date>", else now.
// One named result for every return, so it is made in the caller's string and never moved: GCC 12
// (Release) warns -Warray-bounds on moving a string it knows has 16 characters, for the move's
// branch that copies a short string's length + 1 bytes within its 16-byte inline buffer, which a
// 16-character string never takes.
std::string ReceivedDateOf(std::string_view firstLine) {
    std::string date;
    if (std::size_t length = common::MatchPrefix(firstLine, "Received: ")) {
        std::string_view value = firstLine.substr(length);
        std::size_t semicolon = value.rfind(';');
        if (semicolon != std::string_view::npos)
            value.remove_prefix(semicolon + 1);
        date = common::ParseMailDate(common::TrimLeadingSpaces(value));
        if (IsListDate(date))
            return date;
    }
    date = NowAsListDate();
    return date;
}

// A header line with its tabs as blanks, in a buffer kept across lines. The reader's lines never
// hold CR or LF.
std::string_view HeaderLine(std::string_view raw, std::string& buffer) {
    const char* tab =
        raw.empty() ? nullptr : static_cast<const char*>(std::memchr(raw.data(), '\t', raw.size()));
    if (!tab)
        return raw;
    buffer.assign(raw);
    // Tabs are few (mostly the one that folds a line): jump from one to the next.
    for (std::size_t at = static_cast<std::size_t>(tab - raw.data()); at != std::string::npos;
         at = buffer.find('\t', at + 1))
        buffer[at] = ' ';
    return buffer;
}

// The caller's view of how far the read of a big mail has come: each percentage once, and -1 at
// the end of the parse.
class ReadProgress {
public:
    ReadProgress(const std::function<void(int)>& report, std::size_t size)
        : m_report(report && size > kProgressMailSize ? &report : nullptr), m_size(size) {
        if (m_report)
            (*m_report)(0);
    }
    ~ReadProgress() {
        if (m_report)
            (*m_report)(-1);
    }
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    void At(std::size_t offset) {
        if (!m_report)
            return;
        const int percent = static_cast<int>(std::min<std::size_t>(offset, m_size) * 100 / m_size);
        if (percent == m_percent)
            return;
        m_percent = percent;
        (*m_report)(percent);
    }

private:
    const std::function<void(int)>* m_report;
    std::size_t m_size;
    int m_percent = 0;
};

// The bytes of a mail of `size` bytes behind the line `raw` last read.
std::size_t BytesAfter(const MailLineReader& reader, std::string_view raw, std::size_t size) {
    const std::size_t end = reader.lineOffset() + raw.size();
    return end < size ? size - end : 0;
}

// Runs the line loop over the whole mail (or up to where the mode stops it).
void ReadLines(MailParse& parse, MailLineReader& reader, std::size_t size, ReadProgress& progress) {
    common::CMailHeader& header = parse.header();
    std::string_view raw;
    bool first = true;
    std::string line;
    while (reader.Next(raw)) {
        progress.At(reader.lineOffset());
        if (first) {
            header.receivedDate = ReceivedDateOf(raw);
            first = false;
        }
        if (parse.Superseded()) {
            parse.superseded = true;
            break;
        }
        if (parse.request.bodyText && parse.request.bodyText->Done())
            break;
        ++parse.lineCount;
        // A separator or closing boundary ends the header or body it meets and begins a part.
        if (parse.boundaries.Matches(raw)) {
            if (parse.state == kStatePartHeader)
                EndPartHeader(parse);
            else if (parse.state == kStatePartBody)
                EndPartBody(parse, true);
            parse.state = kStatePartHeader;
            if (!parse.BeginPart())
                break;
            continue;
        }
        if (parse.state == kStateMailHeader) {
            if (raw.empty()) {
                EndMailHeader(parse);
                if (parse.mail.multipart) {
                    parse.state = kStatePartHeader;
                    if (!parse.BeginPart())
                        break;
                } else {
                    parse.state = kStatePartBody;
                    BeginPartBody(parse, BytesAfter(reader, raw, size));
                }
            } else {
                ParseMailHeaderLine(parse, HeaderLine(raw, line));
            }
        } else if (parse.state == kStatePartHeader) {
            if (raw.empty()) {
                EndPartHeader(parse);
                parse.state = kStatePartBody;
                BeginPartBody(parse, BytesAfter(reader, raw, size));
            } else {
                AddPartHeaderLine(parse, HeaderLine(raw, line));
            }
        } else {
            if (parse.Mode(LMF_HEADERONLY) && parse.lineCount >= parse.request.headerOnlyLineCap)
                break;
            if (parse.Mode(LMF_FIRSTLINES) && parse.lineCount > kFirstLines)
                break;
            AddPartBodyLine(parse, raw);
        }
        // A delivery-status report ends the read: what follows it is not stored.
        if (const SubHeader* part = parse.current(); part && part->kind == SubHeader::kKindDeliveryStatus)
            break;
    }
    // The end of the text ends what it meets; a header cut off without its empty line still
    // counts with its last field.
    if (parse.state == kStatePartBody)
        EndPartBody(parse, false);
    else if (parse.state == kStateMailHeader)
        EndMailHeader(parse);
    else
        EndPartHeader(parse);
}

// The text file's content: the HTML page of the HTML parts, or the text of the text parts.
std::string BuildOutput(MailParse& parse, const PageContext& page) {
    common::CParsedMail& mail = parse.mail;
    common::CMailHeader& header = parse.header();
    std::string out;
    if (parse.Mode(LMF_HTMLPAGE)) {
        std::size_t count = mail.multipart ? mail.parts.size() : std::min<std::size_t>(1, mail.parts.size());
        for (std::size_t i = 0; i < count && !page.Superseded(); ++i) {
            if (mail.parts[i].kind != SubHeader::kKindHtml || !mail.parts[i].hasBody)
                continue;
            if (mail.top.receiptRequested)
                header.flags |= common::kHeaderReceiptRequested;
            // The builder gets the body apart from the part list it also reads.
            std::string body = std::move(mail.parts[i].body);
            out += BuildHtmlPage(body, mail, page);
            mail.parts[i].body = std::move(body);
        }
        return out;
    }
    bool wroteText = false;
    const bool flowed = (mail.top.partFlags & SubHeader::kPartFlowed) != 0;
    for (std::size_t i = 0; i < mail.parts.size(); ++i) {
        SubHeader& part = mail.parts[i];
        if ((part.kind != SubHeader::kKindUnset && part.kind != SubHeader::kKindText) || !part.hasBody ||
            !IsNonBlankText(part.body))
            continue;
        std::string text = FinishPlainText(std::move(part.body), flowed, parse.delSp);
        std::string().swap(part.body); // the text is all that is wanted of it now
        if (!parse.Mode(LMF_RAWTEXT))
            text = BuildPreviewFile(text, mail, page);
        if (out.empty())
            out = std::move(text);
        else
            out += text;
        wroteText = true;
    }
    if (!wroteText) {
        if (header.flags & common::kHeaderEncrypted) {
            out += kEncryptedNoText;
        } else {
            for (SubHeader& part : mail.parts) {
                if (part.kind == SubHeader::kKindHtml && part.hasBody)
                    out += HtmlToText(part.body, mail, parse.Mode(LMF_HTMLBREAKS));
            }
        }
    }
    if (parse.Mode(LMF_LINKLIST))
        out += AppendLinkList(mail);
    return out;
}

// A parse that stops at the body never meets the S/MIME payload, which marks a mail signed or
// encrypted: the mail's own Content-Type tells it instead (RFC 8551 3.3, 3.5), so a list built from
// headers marks the same mails as one built from whole mails.
void MarkSmimeFromTopHeader(MailParse& parse) {
    const SubHeader& top = parse.part0();
    uint32_t& flags = parse.header().flags;
    if (top.partFlags & SubHeader::kPartEnvelopedData)
        flags |= common::kHeaderEncrypted;
    // signed-data, or a multipart/signed whose protocol is a PKCS #7 signature
    if ((top.partFlags & SubHeader::kPartSignedData) ||
        (parse.mail.multipart && (top.partFlags & SubHeader::kPartStoredAsFile)))
        flags |= common::kHeaderSigned;
}

// Header fields that come from the parts: the attachment list and the flags.
void ApplyPartsToHeader(MailParse& parse) {
    common::CMailHeader& header = parse.header();
    for (const SubHeader& part : parse.mail.parts) {
        if (!part.savedPath.empty() && parse.parts().Holds(part.savedPath)) {
            if (!header.attachmentNames.empty())
                header.attachmentNames += '|';
            header.attachmentNames += part.savedPath;
        }
        if (part.partFlags & SubHeader::kPartStoredAsFile) {
            if (!(header.flags & (common::kHeaderEncrypted | common::kHeaderSigned)) &&
                (parse.Mode(LMF_HEADERONLY) || !part.savedPath.empty() || part.counted))
                header.flags |= common::kHeaderHasAttachment;
        } else if (part.kind == SubHeader::kKindHtml) {
            header.flags |= common::kHeaderHasHtml;
        }
    }
    const SubHeader& top = parse.mail.top;
    if (top.priority == 1 || top.priority == 2)
        header.flags |= common::kHeaderHighPriority;
    else if (top.priority > 3)
        header.flags |= common::kHeaderLowPriority;
    if (top.receiptRequested)
        header.flags |= common::kHeaderReceiptRequested;
    if (!header.replyTo.empty())
        header.flags |= common::kHeaderHasReplyTo;
}

// The parse proper: the line loop, the text file, the header fields of the parts.
std::string ParseMail(const MailParseRequest& request, MailLineReader& reader, std::size_t size,
                      common::CMailHeader& header, common::CParsedMail& parsed) {
    ReadProgress progress(request.onProgress, size);
    MailParse parse(request, header);
    parse.BeginPart(); // part 0: the mail's own header and body
    if (parse.Mode(LMF_HEADERONLY)) {
        // Nearly all of a header's text ends up in both collections: room for it at once spares
        // growing them line by line.
        const std::size_t room = std::min(size, kHeaderRoom);
        parse.part0().headerText.reserve(room);
        header.otherLines.reserve(room);
    }
    ReadLines(parse, reader, size, progress);

    if (parse.Mode(LMF_HEADERONLY))
        MarkSmimeFromTopHeader(parse);
    if (parse.Mode(LMF_SIGNED))
        header.flags |= common::kHeaderSigned;
    if (parse.Mode(LMF_ENCRYPTED))
        header.flags |= common::kHeaderEncrypted;

    PageContext page = request.page;
    if (!page.displayState)
        page.displayState = request.displayState;
    std::string out;
    const bool writeOutput =
        !parse.Mode(LMF_HEADERONLY) && !parse.superseded && (request.textOut || !request.textPath.empty());
    if (writeOutput)
        out = BuildOutput(parse, page);
    ApplyPartsToHeader(parse);
    if ((header.flags & common::kHeaderHasHtml) && parse.Mode(LMF_HTMLPAGE) && HasLinkMismatch(out))
        header.flags |= common::kHeaderLinkMismatch;
    // The text file is replaced whole, so a reader never sees half of it; an empty one (a
    // header-only parse) has no half to see and is only truncated.
    if (request.textOut) {
        *request.textOut = std::move(out);
    } else if (!request.textPath.empty()) {
        if (!out.empty())
            common::WriteWorkFile(request.textPath, out);
        else if (std::FILE* file = std::fopen(request.textPath.c_str(), "wb"))
            std::fclose(file);
    }

    parsed = std::move(parse.mail);
    if (request.mode & LMF_HEADERONLY)
        return {};
    if ((request.mode & LMF_DISPLAY) && common::FileExists(request.mailPath))
        return {};
    return request.textPath;
}

} // namespace

fs::path GetTempTextPath(const fs::path& dataFolder) {
    return common::GetWorkTempPath(dataFolder, "Temp.txt");
}

fs::path GetAttfFolderPath(const fs::path& dataFolder) {
    return common::MailRoot(dataFolder) / common::kAttfFolder;
}

std::string LoadMailFile(const MailParseRequest& request, common::CMailHeader& header) {
    common::CParsedMail parsed;
    return LoadMailFile(request, header, parsed);
}

std::string LoadMailFile(const MailParseRequest& request, common::CMailHeader& header,
                         common::CParsedMail& parsed) {
    if (request.mailPath.empty())
        return {};
    // Seam: the caller that knows the list holding the mail sets its line cap; the display worker
    // passes its request state (and sets it back to idle after a failed read).
    std::string plain;
    std::size_t size = 0;
    std::unique_ptr<MailLineReader> reader = OpenMail(request, plain, size);
    if (!reader)
        return {};
    return ParseMail(request, *reader, size, header, parsed);
}

std::string LoadMailText(const MailParseRequest& request, std::string_view text, common::CMailHeader& header,
                         common::CParsedMail& parsed) {
    if (text.empty())
        return {};
    MailLineReader reader(text);
    return ParseMail(request, reader, text.size(), header, parsed);
}

} // namespace parser
