// The page of an HTML mail: the mail's markup passed through the sanitizer, with the header
// table, the attachment links and a UTF-8 charset declaration put in.

#include "parser/MailPage.h"

#include <filesystem>
#include <system_error>

#include "common/HtmlEscape.h"
#include "common/PathUtil.h"
#include "common/TextUtil.h"
#include "parser/HtmlSanitizer.h"
#include "parser/HtmlText.h"
#include "parser/HtmlTokens.h"
#include "parser/LoadMailMode.h"

namespace parser {

namespace {

// The first places where the header table may go when the body tag did not take it.
bool IsHeaderTableAnchor(const HtmlToken& tag) {
    if (tag.lowerName == "div" || tag.lowerName == "table" || tag.lowerName == "font")
        return true;
    // Only a bare p tag anchors the table: its raw text must be three bytes, so "<p>" or "<P>"
    // qualify but "<p class=x>" does not; div, table and font anchor with any attributes.
    return tag.lowerName == "p" && tag.raw.size() == 3;
}

// True for empty text too; it lets leading whitespace pass through while the charset declaration
// is still pending.
bool IsBlankText(std::string_view text) {
    for (char c : text) {
        if (!IsHtmlSpace(c))
            return false;
    }
    return true;
}

// The text without its NUL bytes, a run at a time.
void AppendText(std::string& out, std::string_view text) {
    // Each NUL ends one run and is skipped: "a\0b" appends "a", then the rest "b".
    for (std::size_t nul; (nul = text.find('\0')) != std::string_view::npos; text.remove_prefix(nul + 1))
        out.append(text.substr(0, nul));
    out.append(text);
}

// Behind the end tag that closes a dropped element (or the end of the text).
size_t SkipDroppedElement(std::string_view html, size_t pos, std::string_view lowerName) {
    // Without a closing tag, or without a '>' behind it, everything to the end of the text is
    // skipped.
    size_t close = FindClosingTag(html, pos, lowerName);
    if (close == std::string_view::npos)
        return html.size();
    size_t gt = html.find('>', close);
    return gt == std::string_view::npos ? html.size() : gt + 1;
}

bool IsUrlUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

} // namespace

std::string BuildHtmlPage(std::string_view html, common::CParsedMail& mail, const PageContext& context) {
    // Checked here and again for every token, so a superseded request stops early with an empty
    // page.
    if (context.Superseded())
        return {};
    const uint32_t headerFlags = mail.header ? mail.header->flags : 0;
    auto headerTable = [&] {
        return mail.header ? BuildHeaderTableHtml(*mail.header, true, context) : std::string();
    };
    const PartFiles files(mail);
    std::string out;
    out.reserve(html.size() + html.size() / 8 + 2048);
    bool tableInserted = false;
    bool linkListWritten = false;
    bool charsetWritten = false;
    size_t pos = 0;
    HtmlToken token;
    while (ReadHtmlToken(html, pos, token)) {
        if (context.Superseded())
            return {};
        // The charset goes first, behind a leading document type so the page keeps its mode.
        if (!charsetWritten) {
            // A doctype met first is copied with the declaration right behind it; any later
            // doctype is dropped by the switch.
            if (token.kind == HtmlTokenKind::Doctype) {
                out += token.raw;
                out += kUtf8Meta;
                out += '\n';
                charsetWritten = true;
                continue;
            }
            // Comments are never copied: here while the charset is pending, and in the switch once
            // it is written.
            if (token.kind == HtmlTokenKind::Comment)
                continue;
            if (token.kind == HtmlTokenKind::Text && IsBlankText(token.raw)) {
                out += token.raw;
                continue;
            }
            // Any other first token, such as a tag or non-blank text, puts the declaration before
            // itself and then goes through the switch.
            out += kUtf8Meta;
            out += '\n';
            charsetWritten = true;
        }
        switch (token.kind) {
        case HtmlTokenKind::Text:
            AppendText(out, token.raw);
            break;
        case HtmlTokenKind::Stray:
            out += "&lt;";
            break;
        case HtmlTokenKind::Comment:
        case HtmlTokenKind::Doctype:
        case HtmlTokenKind::End:
            break;
        case HtmlTokenKind::EndTag:
            if (!IsPlainMarkupName(token.name) || RuleForElement(token.lowerName) != ElementRule::Keep)
                break;
            // Only the first kept </body> gets the attachment list; the flag stops later body ends
            // and the fallback after the loop from adding it again.
            if (token.lowerName == "body" && !linkListWritten) {
                out += AppendLinkList(mail);
                linkListWritten = true;
            }
            out += WriteEndTag(token);
            break;
        case HtmlTokenKind::StartTag: {
            ElementRule rule = RuleForElement(token.lowerName);
            if (rule == ElementRule::DropWithContent) {
                // pos moves behind the element's end tag, which skips its content; a title dropped
                // this way becomes the print title when the header's printing bit is set.
                pos = SkipDroppedElement(html, pos, token.lowerName);
                if (token.lowerName == "title" && (headerFlags & kHeaderPrinting))
                    out += kPrintTitle;
                break;
            }
            // This runs before the DropTag and name checks, so an anchor tag that is itself
            // dropped still places the table where it stood.
            if (!tableInserted && IsHeaderTableAnchor(token)) {
                out += headerTable();
                tableInserted = true;
            }
            if (rule == ElementRule::DropTag || !IsPlainMarkupName(token.name))
                break;
            out += WriteSafeStartTag(token, files);
            // A body tag before any anchor takes the table unless LMF_NOHEADERTABLE is set;
            // tableInserted is set either way, so no later anchor adds one.
            if (token.lowerName == "body" && !tableInserted) {
                if (!(mail.mode & LMF_NOHEADERTABLE))
                    out += headerTable();
                tableInserted = true;
            }
            break;
        }
        }
    }
    if (!charsetWritten)
        out.insert(0, std::string(kUtf8Meta) + "\n");
    // A body without its end tag still lists the attachments, at the end.
    if (!linkListWritten)
        out += AppendLinkList(mail);
    return out;
}

std::string AppendLinkList(const common::CParsedMail& mail) {
    // Parts without a saved path are skipped, and "<hr>" precedes only the first listed part, so a
    // mail with no saved part gives an empty string.
    std::string out;
    for (const common::SubHeader& part : mail.parts) {
        if (part.savedPath.empty())
            continue;
        if (out.empty())
            out += "<hr>";
        out += "<div><a href=\"";
        out += MakeFileUrl(part.savedPath);
        out += "\" target=blank>";
        common::AppendEscapedHtml(out, common::GetFileNameOfPath(part.savedPath));
        out += "</a>(";
        common::AppendEscapedHtml(out, common::FormatFileSizeText(part.savedPath));
        out += ")</div>\r\n";
    }
    return out;
}

std::string MakeFileUrl(const std::string& path) {
    // A relative path is made absolute against the current directory; if that fails, it is used as
    // it is.
    std::filesystem::path full(path);
    if (!full.is_absolute()) {
        std::error_code ec;
        std::filesystem::path made = std::filesystem::absolute(full, ec);
        if (!ec)
            full = made;
    }
    std::string text = full.generic_string();
    std::string out = "file://";
    if (text.empty() || text.front() != '/')
        out += '/';
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Bytes are escaped one by one as upper-case %XX, so a multi-byte UTF-8 character becomes
    // several escapes.
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (IsUrlUnreserved(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

} // namespace parser
