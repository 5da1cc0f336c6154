// The plain text of an HTML body: tags dropped, paragraphs and breaks as line ends.

#include "parser/MailPage.h"

#include "common/TextUtil.h"
#include "parser/HtmlText.h"

namespace parser {

namespace {

// Plain text: character references read, and the no-break blank as a blank.
void FlushPlainText(std::string& out, std::string_view run) {
    // Plain-mode counterpart of the line reader's flush: references read, no-break blanks turned
    // into plain blanks.
    if (run.empty())
        return;
    std::string decoded = DecodeHtmlEntities(run, false);
    size_t pos = 0;
    for (;;) {
        size_t nbsp = decoded.find("\xC2\xA0", pos);
        if (nbsp == std::string::npos) {
            out.append(decoded, pos, std::string::npos);
            return;
        }
        out.append(decoded, pos, nbsp - pos);
        out += ' ';
        pos = nbsp + 2;
    }
}

} // namespace

// Two modes: with keepBreaks text bytes are copied as written and breaks become "<br>"; without,
// text runs are decoded at each "<" and at the end, and breaks become CRLF.
std::string HtmlToText(std::string_view html, const common::CParsedMail&, bool keepBreaks) {
    const std::string_view lineBreak = keepBreaks ? std::string_view("<br>") : std::string_view("\r\n");
    std::string out;
    out.reserve(html.size() + html.size() / 8);
    bool inTag = false;
    bool inScript = false;
    bool inStyle = false;
    bool inTitle = false;
    bool preformatted = false;
    size_t runStart = 0; // start of the text not yet written (plain mode)
    size_t i = 0;
    // In keep-breaks mode bytes are copied one by one below, so flush only moves the run start;
    // "a&amp;b<br>c" in plain mode gives "a&b", CRLF, "c".
    auto flush = [&](size_t end) {
        if (!keepBreaks && end > runStart)
            FlushPlainText(out, html.substr(runStart, end - runStart));
        runStart = end;
    };
    while (i < html.size()) {
        const char c = html[i];
        const bool skipping = inScript || inStyle || inTitle;
        if (c == '<') {
            flush(i);
            std::string_view rest = html.substr(i + 1);
            // An unclosed comment swallows the rest of the body; the run start moves past it so
            // comment text is never flushed.
            if (!skipping && common::StartsWithNoCase(rest, "!--")) {
                size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                runStart = i;
                continue;
            }
            if (!skipping &&
                (common::StartsWithNoCase(rest, "br") || common::StartsWithNoCase(rest, "p ") ||
                 common::StartsWithNoCase(rest, "p>") || common::StartsWithNoCase(rest, "/p") ||
                 common::StartsWithNoCase(rest, "/tr") || common::StartsWithNoCase(rest, "/div")))
                out += lineBreak;
            // Once a "<pre" tag is seen, each line feed of text becomes "<br>" in keep-breaks
            // mode.
            if (!skipping && common::StartsWithNoCase(rest, "pre"))
                preformatted = true;
            if (common::StartsWithNoCase(rest, "style"))
                inStyle = true;
            else if (common::StartsWithNoCase(rest, "/style"))
                inStyle = false;
            else if (common::StartsWithNoCase(rest, "script"))
                inScript = true;
            else if (common::StartsWithNoCase(rest, "/script"))
                inScript = false;
            else if (common::StartsWithNoCase(rest, "title"))
                inTitle = true;
            else if (common::StartsWithNoCase(rest, "/title"))
                inTitle = false;
            inTag = true;
            runStart = ++i;
            continue;
        }
        // Inside script, ">" does not close the tag, so script code holding ">" stays skipped
        // until the "</script" tag's own ">".
        if (c == '>' && inTag && !inScript) {
            inTag = false;
            runStart = ++i;
            continue;
        }
        // Bytes in a tag or skipped element: the run start moves past them so plain mode never
        // flushes them.
        if (inTag || skipping) {
            runStart = ++i;
            continue;
        }
        // Only keep-breaks mode copies here; plain mode leaves the byte in the pending run.
        if (keepBreaks) {
            if (preformatted && c == '\n')
                out += "<br>";
            else
                out += c;
        }
        ++i;
    }
    // Flushes the text after the last tag; in keep-breaks mode this only moves the run start.
    flush(html.size());
    return out;
}

} // namespace parser
