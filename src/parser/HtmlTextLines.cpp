/*
 * Turns HTML source, fed one line at a time, into plain-text lines. AddLine scans a line for tags,
 * comments and script, style and title content, keeping its state in the m_in flags so any of them
 * may span lines. Text between tags goes through Flush into m_line, and EndLine hands m_line to
 * the caller's callback and empties it. Finish must follow the last line: it sends a pending line
 * and clears every flag so the object can take another body.
 */
#include "parser/HtmlTextLines.h"

#include "common/TextUtil.h"
#include "parser/HtmlText.h"

namespace parser {

namespace {} // namespace

// Appends a run of text to m_line, reading references and turning each no-break blank into a plain
// blank.
void HtmlTextLines::Flush(std::string_view run) {
    if (run.empty())
        return;
    // Fast path: a run with neither "&" nor the two bytes of a no-break blank needs no decoding.
    if (run.find('&') == std::string_view::npos && run.find("\xC2\xA0") == std::string_view::npos) {
        m_line.append(run);
        return;
    }
    const std::string decoded = DecodeHtmlEntities(run, false);
    std::size_t pos = 0;
    for (;;) {
        // The no-break blank is two bytes in UTF-8, so the search moves on by 2 after each one.
        const std::size_t nbsp = decoded.find("\xC2\xA0", pos);
        if (nbsp == std::string::npos) {
            m_line.append(decoded, pos, std::string::npos);
            return;
        }
        m_line.append(decoded, pos, nbsp - pos);
        m_line += ' ';
        pos = nbsp + 2;
    }
}

void HtmlTextLines::EndLine(const Emit& emit) {
    emit(m_line);
    m_line.clear();
}

// `runStart` marks the start of text not yet flushed; each branch that skips markup sets it past
// what it skipped.
void HtmlTextLines::AddLine(std::string_view line, const Emit& emit) {
    std::size_t runStart = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        // A comment begun on an earlier line: everything up to "-->" is dropped, and with no "-->"
        // the whole line, line end included.
        if (m_inComment) {
            const std::size_t end = line.find("-->", i);
            if (end == std::string_view::npos)
                return; // the comment goes on, and swallows this line's end
            m_inComment = false;
            i = runStart = end + 3;
            continue;
        }
        const char c = line[i];
        // Inside script, style or title, "<" is still examined so the element's end tag can be
        // found, but no text is flushed.
        const bool skipping = m_inScript || m_inStyle || m_inTitle;
        if (c == '<') {
            // Text before a tag is flushed before a line break the tag may emit, so it lands on
            // the line it belongs to.
            if (!m_inTag && !skipping)
                Flush(line.substr(runStart, i - runStart));
            const std::string_view rest = line.substr(i + 1);
            if (!skipping && common::StartsWithNoCase(rest, "!--")) {
                // The search for "-->" begins after "<!--", so the opening dashes cannot close the
                // comment.
                const std::size_t end = line.find("-->", i + 4);
                if (end == std::string_view::npos) {
                    m_inComment = true;
                    return;
                }
                i = runStart = end + 3;
                continue;
            }
            // These checks are prefixes only; "<br/>" and "<BR>" both end the line, and "</p>"
            // ends it as "<p>" does.
            if (!skipping &&
                (common::StartsWithNoCase(rest, "br") || common::StartsWithNoCase(rest, "p ") ||
                 common::StartsWithNoCase(rest, "p>") || common::StartsWithNoCase(rest, "/p") ||
                 common::StartsWithNoCase(rest, "/tr") || common::StartsWithNoCase(rest, "/div")))
                EndLine(emit);
            if (common::StartsWithNoCase(rest, "style"))
                m_inStyle = true;
            else if (common::StartsWithNoCase(rest, "/style"))
                m_inStyle = false;
            else if (common::StartsWithNoCase(rest, "script"))
                m_inScript = true;
            else if (common::StartsWithNoCase(rest, "/script"))
                m_inScript = false;
            else if (common::StartsWithNoCase(rest, "title"))
                m_inTitle = true;
            else if (common::StartsWithNoCase(rest, "/title"))
                m_inTitle = false;
            // Inside script the tag state stays open past ">" (see below), so a ">" in script code
            // cannot end the skip; the "</script" tag resets it.
            m_inTag = true;
            runStart = ++i;
            continue;
        }
        // A ">" outside any tag is plain text and stays in the run.
        if (c == '>' && m_inTag && !m_inScript) {
            m_inTag = false;
            runStart = ++i;
            continue;
        }
        // Bytes inside a tag or a skipped element are never flushed: the run start moves past each
        // one.
        if (m_inTag || skipping) {
            runStart = ++i;
            continue;
        }
        ++i;
    }
    // The source's line end is text unless a tag or a skipped element holds it.
    if (!m_inTag && !m_inScript && !m_inStyle && !m_inTitle) {
        // Only a line that ends outside markup flushes its tail and ends a text line; "a<b" plus
        // "r>c" ends no line after "a" at the first line's end.
        Flush(line.substr(runStart));
        EndLine(emit);
    }
}

// Sends a last line only when it holds text; an empty pending line is not emitted.
void HtmlTextLines::Finish(const Emit& emit) {
    if (!m_line.empty())
        EndLine(emit);
    // Resetting the flags lets an unclosed tag, comment or element in one body not affect the
    // next.
    m_inTag = m_inScript = m_inStyle = m_inTitle = m_inComment = false;
}

} // namespace parser
