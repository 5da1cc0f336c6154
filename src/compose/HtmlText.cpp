/*
 * Converts between plain text and HTML mail bodies and builds the pieces of a new HTML page.
 * HtmlToPlainText walks the page with the shared tokenizer and feeds text, blanks and breaks to
 * PlainTextWriter, which decides where spaces land. TextToHtml goes the other way, and
 * BuildNewHtmlPage wraps its result with the head, the author mark and a body tag from
 * BuildBodyTag. FormatHtmlLineBreaks adds or removes CR-LF around source, and the quoted-printable
 * functions encode a body for sending, the three-argument form carrying the open line's length
 * across pieces.
 */
#include "compose/HtmlText.h"

#include <cstdio>

#include "common/HtmlEscape.h"
#include "common/TextUtil.h"
#include "compose/HtmlTags.h"

namespace compose {

namespace {

// Uppercase hex digits, used by both the quoted-printable "=XX" escape and the percent escapes of
// FileUrlOfPath.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Builds the plain text: blanks between words are held back until the next character, so none
// lands at the start or end of a line.
class PlainTextWriter {
public:
    // Half the page size is only a starting capacity; the string grows as needed.
    explicit PlainTextWriter(std::size_t sizeHint) { m_out.reserve(sizeHint / 2); }

    // A held blank is written only when text follows on the same line: Text("a"), Blank, Blank,
    // Text("b") gives "a b".
    void Text(std::string_view bytes) {
        if (bytes.empty())
            return;
        if (m_pendingBlank && !m_atLineStart)
            m_out += ' ';
        m_pendingBlank = false;
        m_out += bytes;
        m_atLineStart = false;
    }
    void Blank() {
        // A blank at the start of a line is dropped at once.
        if (!m_atLineStart)
            m_pendingBlank = true;
    }
    void LineBreak() {
        // Clearing the held blank drops blanks at a line's end; each call writes its own CR-LF, so
        // consecutive breaks leave empty lines.
        m_out += "\r\n";
        m_atLineStart = true;
        m_pendingBlank = false;
    }
    // Moves the result out, so the writer is spent afterwards.
    std::string Take() { return m_out == "\r\n" ? std::string() : std::move(m_out); }

private:
    std::string m_out;
    bool m_atLineStart = true;
    bool m_pendingBlank = false;
};

bool IsBreakingEndTag(std::string_view name) {
    // Only these end tags break a line; their start tags add nothing.
    return html::NameIs(name, "div") || html::NameIs(name, "p") || html::NameIs(name, "tr") ||
           html::NameIs(name, "li");
}

bool IsSkippedElement(std::string_view name) {
    // Textarea is handled apart from these because its text is kept.
    return html::NameIs(name, "style") || html::NameIs(name, "script") || html::NameIs(name, "title");
}

// Text kept as written (inside <pre> and <textarea>): references decoded, each line end one break.
void WriteVerbatim(std::string_view text, PlainTextWriter& writer) {
    // CR-LF is one break, a lone CR or LF one each. Blanks go through Text, so they are kept
    // rather than collapsed.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            writer.LineBreak();
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        } else if (c == '&') {
            std::string decoded;
            const std::size_t length = html::DecodeReferenceAt(text, i, decoded);
            // A decoded &nbsp; is the pair AppendUtf8 writes for 0xA0 and becomes a plain space;
            // an unknown "&" is written alone and what follows is read as text.
            writer.Text(length == 0 ? "&" : (decoded == "\xC2\xA0" ? " " : std::string_view(decoded)));
            i += length == 0 ? 1 : length;
        } else {
            writer.Text(text.substr(i, 1));
            ++i;
        }
    }
}

// The position after one line end at `pos`, which the browser drops right after <pre>.
std::size_t SkipOneLineEnd(std::string_view text, std::size_t pos) {
    // Only one line end is dropped: "<pre>\n\nx" still starts with one break.
    if (text.substr(pos, 2) == "\r\n")
        return pos + 2;
    if (pos < text.size() && (text[pos] == '\n' || text[pos] == '\r'))
        return pos + 1;
    return pos;
}

} // namespace

std::string TextToHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    // CR-LF consumes both bytes for one "<br>", while "\n\r" gives two. Every blank becomes
    // "&nbsp;", so runs of blanks survive in the page.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<br>";
            break;
        case '\n':
            out += "<br>";
            break;
        case ' ':
            out += "&nbsp;";
            break;
        default:
            if (const std::string_view reference = common::HtmlReference(c); !reference.empty())
                out += reference;
            else
                out += c;
        }
    }
    return out;
}

std::string HtmlToPlainText(std::string_view page) {
    PlainTextWriter writer(page.size());
    // Counts open <pre> elements; the check on "</pre>" keeps it from going below zero, so a stray
    // end tag changes nothing.
    int preDepth = 0;
    std::size_t i = 0;
    while (i < page.size()) {
        const char c = page[i];
        if (c == '<') {
            const html::Markup markup = html::MarkupAt(page, i);
            if (markup == html::Markup::Comment) {
                i = html::CommentEnd(page, i);
                continue;
            }
            if (markup == html::Markup::Bogus) {
                i = html::BogusEnd(page, i);
                continue;
            }
            if (markup == html::Markup::Text) {
                writer.Text("<");
                ++i;
                continue;
            }
            html::Tag tag;
            // The rest of the page after an unfinished tag is dropped.
            if (!html::ReadTag(page, i, tag))
                break; // a tag the text ends in shows nothing
            i = tag.end;
            // "</br>" is an end tag and so breaks no line here.
            if (tag.closing) {
                if (IsBreakingEndTag(tag.name))
                    writer.LineBreak();
                else if (html::NameIs(tag.name, "pre") && preDepth > 0)
                    --preDepth;
                continue;
            }
            if (html::NameIs(tag.name, "br")) {
                writer.LineBreak();
            } else if (html::NameIs(tag.name, "pre")) {
                ++preDepth;
                i = SkipOneLineEnd(page, i);
            } else if (IsSkippedElement(tag.name) || html::NameIs(tag.name, "textarea")) {
                // Raw text up to its end tag: nothing for style, script and title, kept for textarea.
                const std::string lowerName = common::LowerCaseDbcs(tag.name);
                // The name is lowered because FindEndTag compares against a lowercase name.
                std::size_t close = html::FindEndTag(page, i, lowerName);
                if (close == std::string_view::npos)
                    close = page.size();
                if (lowerName == "textarea") {
                    const std::size_t start = SkipOneLineEnd(page, i);
                    WriteVerbatim(page.substr(start, close - start), writer);
                }
                html::Tag endTag;
                // When the end tag is missing or cannot be read, everything to the end of the page
                // is skipped.
                i = close < page.size() && html::ReadTag(page, close, endTag) ? endTag.end : page.size();
            }
            continue;
        }
        if (c == '&') {
            std::string decoded;
            const std::size_t length = html::DecodeReferenceAt(page, i, decoded);
            if (length == 0) {
                writer.Text("&");
                ++i;
            } else {
                writer.Text(decoded == "\xC2\xA0" ? " " : std::string_view(decoded));
                i += length;
            }
            continue;
        }
        // Inside <pre> line ends are breaks; outside they fall to the branch below and give
        // nothing.
        if (preDepth > 0 && (c == '\r' || c == '\n')) {
            writer.LineBreak();
            i += (c == '\r' && i + 1 < page.size() && page[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        // Outside <pre> a run of blanks collapses through Blank; inside, each blank or tab is kept
        // as written.
        if (c == ' ' || c == '\t' || c == '\f') {
            if (preDepth > 0)
                writer.Text(page.substr(i, 1));
            else
                writer.Blank();
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            ++i; // source line ends give nothing, as in the pages this program writes
            continue;
        }
        // Plain text up to the next byte that means something.
        std::size_t end = i + 1;
        // The run stops at any byte with meaning; UTF-8 continuation bytes are never among them,
        // so characters are not split.
        while (end < page.size()) {
            const char d = page[end];
            if (d == '<' || d == '&' || d == ' ' || d == '\t' || d == '\f' || d == '\r' || d == '\n')
                break;
            ++end;
        }
        writer.Text(page.substr(i, end - i));
        i = end;
    }
    return writer.Take();
}

} // namespace compose

namespace compose {

// Page mode removes only CR-LF pairs, keeping lone CR or LF. Source mode matches exactly four
// bytes "<br>" in any case, so "<br/>" and "<br >" are untouched: "a<BR>b" becomes "a<BR>\r\nb".
// Each Source pass adds another CR-LF.
std::string FormatHtmlLineBreaks(std::string_view page, LineBreakMode mode) {
    std::string out;
    out.reserve(page.size() + page.size() / 16);
    for (std::size_t i = 0; i < page.size();) {
        if (mode == LineBreakMode::Page) {
            if (page[i] == '\r' && i + 1 < page.size() && page[i + 1] == '\n') {
                i += 2;
                continue;
            }
        } else if (page[i] == '<' && html::NameIs(page.substr(i + 1, 2), "br") &&
                   page.substr(i + 3, 1) == ">") {
            out.append(page.substr(i, 4));
            out += "\r\n";
            i += 4;
            continue;
        }
        out += page[i++];
    }
    return out;
}

void AppendQuotedPrintable(std::string& out, std::string_view bytes) {
    // A fresh text starts on an empty output line.
    std::size_t lineLength = 0;
    AppendQuotedPrintable(out, bytes, lineLength);
}

void AppendQuotedPrintable(std::string& out, std::string_view bytes, std::size_t& lineLength) {
    const std::size_t n = bytes.size();
    auto escape = [&](unsigned char c) {
        out += '=';
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 0x0F];
        lineLength += 3;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Only CR-LF pairs are hard breaks; a lone CR or LF falls to the last branch and is
        // escaped as "=0D" or "=0A".
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
            out += "\r\n";
            lineLength = 0;
            ++i;
            continue;
        }
        // Checked before each byte: at 71 an escape takes the line to 74, and the soft break
        // before the next byte makes it 75 with its "=", within 76.
        if (lineLength >= 72) {
            out += "=\r\n";
            lineLength = 0;
        }
        if (c == '=' || c == '_') {
            escape(c);
        } else if (c >= 0x21 && c <= 0x7E) {
            out += static_cast<char>(c);
            ++lineLength;
        } else if (c == ' ' || c == '\t') {
            // A blank before CR-LF or at the end of this piece is escaped: "a \r\n" gives
            // "a=20\r\n".
            const bool beforeLineEnd =
                i + 1 == n || (bytes[i + 1] == '\r' && i + 2 < n && bytes[i + 2] == '\n');
            if (beforeLineEnd) {
                escape(c);
            } else {
                out += static_cast<char>(c);
                ++lineLength;
            }
        } else {
            escape(c);
        }
    }
}

std::string EncodeQuotedPrintable(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    AppendQuotedPrintable(out, bytes);
    return out;
}

bool HasAuthorMetaTag(std::string_view page) {
    bool found = false;
    // The callback returns found, so the walk stops at the first matching META; a non-matching one
    // sets found back to false. The name is compared exactly after decoding, the content without
    // regard to case.
    html::ForEachHeadMeta(page, [&](const html::Tag& tag) {
        const html::Attribute* name = html::FindAttribute(tag, "name");
        const html::Attribute* content = html::FindAttribute(tag, "content");
        found = name && content && html::DecodeReferences(name->rawValue) == "Velmarquist" &&
                html::NameIs(html::DecodeReferences(content->rawValue), "author");
        return found;
    });
    return found;
}

std::string HtmlColor(uint32_t colorRef) {
    // Eight bytes hold six hex digits and the NUL. The low byte is red: 0x00336699 gives "996633".
    char text[8];
    std::snprintf(text, sizeof text, "%02x%02x%02x", colorRef & 0xFF, (colorRef >> 8) & 0xFF,
                  (colorRef >> 16) & 0xFF);
    return text;
}

std::string CssFontWeight(std::string_view weight) {
    // Only exact lowercase keywords are recognised: "Bold" gives "normal".
    if (weight == "light")
        return "300";
    if (weight == "bold" || weight == "bolder" || weight == "lighter")
        return std::string(weight);
    return "normal";
}

std::string FileUrlOfPath(std::string_view path) {
    std::string url = path.starts_with('/') ? "file://" : "file:///";
    for (char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c == 0x7F || c == '"' || c == '%' || c == '#' || c == '?' || c == '<' || c == '>' ||
            c == '\'') {
            url += '%';
            url += kHexDigits[c >> 4];
            url += kHexDigits[c & 0x0F];
        } else {
            url += ch;
        }
    }
    return url;
}

std::string BuildBodyTag(const BodyStyle& style) {
    std::string font;
    // Quotes or markup in a font name would end the style attribute.
    for (char c : style.fontName.empty() ? style.defaultFontName : style.fontName)
        if (c != '\'' && c != '"' && c != '<' && c != '>' && c != ';' && c != '\\')
            font += c;
    // The point size is written as an integer and the colours through HtmlColor, so only the
    // filtered font name comes from free text.
    std::string tag = "<BODY style=\"font-size: " + std::to_string(style.pointSize) +
                      "pt; font-weight: " + CssFontWeight(style.weight) + "; font-family: '" + font +
                      "';\" bgColor=#" + HtmlColor(style.background) + " text=#" + HtmlColor(style.textColor);
    if (!style.backgroundImage.empty())
        tag += " background=\"" + FileUrlOfPath(style.backgroundImage) + "\"";
    tag += ">";
    return tag;
}

std::string BuildNewHtmlPage(std::string_view bodyTag, std::string_view text) {
    // Lines end in CR-LF, and the author mark sits before "</HEAD>", where HasAuthorMetaTag looks
    // for it.
    std::string page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n<HTML><HEAD>\r\n"
                       "<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">\r\n";
    page += kAuthorMetaTag;
    page += "</HEAD>\r\n";
    page += bodyTag;
    page += "\r\n<div>";
    page += TextToHtml(text);
    page += "</div>\r\n</BODY>\r\n</HTML>";
    return page;
}

} // namespace compose
