/*
 * Receives a mail's decoded body parts from the parser in chunks, cuts them into lines, converts
 * each line to UTF-8 unless it can be read as ASCII, and tests each line against the matcher. Each
 * part is fed as BeginPart, then any number of AddBytes, then EndPart. BeginPart resets the
 * per-part state, and EndPart flushes the unfinished line and any open flowed join, then decides
 * whether the part's lines count. Text parts and HTML parts keep separate line counters and hits,
 * and Result prefers the text side. Done lets the parser stop once a text hit is settled or the
 * cancel flag is set.
 */
#include "store/BodyLineSearch.h"

#include "common/TextUtil.h"
#include "parser/BodyText.h"

namespace store {

namespace {

constexpr std::string_view kPreamble = "This is a multi-part message in MIME format.";

// True only when no byte needs charset conversion. A high-bit byte, ESC or '+' sends the line
// through ConvertToUtf8 instead; an empty line counts as plain.
bool IsPlainAscii(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte == 0x1B || byte == '+') // '+' starts a UTF-7 run
            return false;
    }
    return true;
}

// Charsets in which ASCII bytes are not ASCII text.
bool KeepsAscii(std::string_view charset) {
    // The comparison is case-sensitive. For any charset not matched here, plain-ASCII lines skip
    // conversion.
    return !(charset.starts_with("utf-16") || charset.starts_with("utf-32") || charset.starts_with("ucs") ||
             charset == "utf-7");
}

} // namespace

BodyLineSearch::BodyLineSearch(const SearchMatcher& matcher, const std::atomic<bool>* cancel)
    : m_matcher(matcher), m_cancel(cancel) {}

// Resets only what belongs to the part. The running text line count, both hits and the HTML text
// state carry over, so line numbers go on across parts.
void BodyLineSearch::BeginPart(bool html, const std::string& charsetName, bool flowed, bool delSp) {
    m_html = html;
    m_skipPart = false;
    m_firstLine = true;
    m_flowed = flowed;
    m_delSp = delSp;
    m_charset = charsetName;
    m_asciiSafe = KeepsAscii(charsetName);
    m_pending.clear();
    m_joined.clear();
    m_partLines = 0;
    m_partNonBlank = false;
    m_tentative.reset();
}

// A line may be split across calls: its head waits in m_pending and is joined with the rest when a
// '\n' arrives. Example: "ab" then "c\nd" gives one ended line "abc" and leaves "d" pending. The
// '\n' itself is dropped.
void BodyLineSearch::AddBytes(std::string_view bytes) {
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n', start)) {
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!m_pending.empty()) {
            m_pending.append(line);
            const std::string whole = std::move(m_pending);
            // Cleared after the move so the next partial line starts from empty.
            m_pending.clear();
            TakeLine(whole, true);
        } else {
            TakeLine(line, true);
        }
    }
    m_pending.append(bytes.substr(start));
}

void BodyLineSearch::EndPart() {
    // The last line of a part is passed with ended false, so a flowed line cannot go on past the
    // part. An open flowed join is then flushed by an empty, unended line.
    if (!m_pending.empty()) {
        const std::string last = std::move(m_pending);
        m_pending.clear();
        TakeLine(last, false);
    }
    if (!m_joined.empty())
        TakeTextLine({}, false);
    // HTML lines are numbered and tested as the HTML text converter yields them, with their own
    // counter and hit. The text-part bookkeeping below does not apply to them.
    if (m_html) {
        m_htmlText.Finish([&](std::string_view line) { TestLine(line, m_htmlLines++, m_htmlHit); });
        return;
    }
    // A text part adds its lines to the running count only when it had non-blank text and was not
    // the preamble, so blank parts do not shift later line numbers. A hit held back from a blank
    // stretch is kept only in that case.
    if (m_partNonBlank && !m_skipPart) {
        m_textLines += m_partLines;
        m_anyText = true;
        if (!m_textHit && m_tentative)
            m_textHit = std::move(m_tentative);
    }
    m_tentative.reset();
}

// The first line of a part is checked against the MIME preamble. When MatchPrefixNoCase reports
// the whole preamble matched, the part and all its later lines are skipped.
void BodyLineSearch::TakeLine(std::string_view raw, bool ended) {
    if (m_skipPart)
        return;
    if (m_firstLine) {
        m_firstLine = false;
        if (common::MatchPrefixNoCase(raw, kPreamble) == kPreamble.size()) {
            m_skipPart = true;
            return;
        }
    }
    // A trailing CR marks the line as ended, even for the last line of a part.
    if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        ended = true;
    }
    // A lone CR ends a line as well.
    for (std::size_t cr = raw.find('\r'); cr != std::string_view::npos; cr = raw.find('\r')) {
        // Example: "a\rb" passes "a" as an ended line, then "b" goes on with the original ended
        // flag. The recursive call never sees the first-line check again.
        TakeLine(raw.substr(0, cr), true);
        raw.remove_prefix(cr + 1);
    }
    if (m_asciiSafe && IsPlainAscii(raw)) {
        TakeTextLine(raw, ended);
        return;
    }
    // m_converted is a member so the converted text outlives the string_view handed on. It is
    // overwritten by the next converted line.
    m_converted = parser::ConvertToUtf8(std::string(raw), m_charset);
    TakeTextLine(m_converted, ended);
}

void BodyLineSearch::TakeTextLine(std::string_view line, bool ended) {
    if (m_html) {
        m_htmlText.AddLine(line, [&](std::string_view text) { TestLine(text, m_htmlLines++, m_htmlHit); });
        return;
    }
    if (line == "..")
        line = ".";
    // A flowed line ends in a blank and goes on in the next line; "-- " is never flowed.
    const bool soft = m_flowed && ended && !line.empty() && line.back() == ' ' && line != "-- ";
    if (soft || !m_joined.empty()) {
        // With DelSp the trailing blank of a soft line is dropped before joining: "ab " then "cd"
        // gives "abcd", and without DelSp "ab cd". The joined line is processed once as unended,
        // so it cannot be soft again.
        m_joined.append(line.substr(0, soft && m_delSp ? line.size() - 1 : line.size()));
        if (soft)
            return;
        const std::string whole = std::move(m_joined);
        m_joined.clear();
        TakeTextLine(whole, false);
        return;
    }
    // The first non-blank line decides that the part counts. A hit found earlier among its blank
    // lines then becomes the text hit.
    if (!m_partNonBlank && parser::IsNonBlankText(line)) {
        m_partNonBlank = true;
        if (!m_textHit && m_tentative)
            m_textHit = std::move(m_tentative);
    }
    // Numbers start from the lines of earlier counting parts, even before this part is known to
    // count. Once a text hit exists, lines are still counted but no longer tested.
    const int number = m_textLines + m_partLines++;
    if (m_textHit)
        return;
    TestLine(line, number, m_partNonBlank ? m_textHit : m_tentative);
}

void BodyLineSearch::TestLine(std::string_view line, int number, std::optional<BodyLineHit>& hit) {
    if (hit)
        return;
    std::size_t offset = 0;
    if (m_matcher.Matches(line, &offset))
        hit = BodyLineHit{std::string(line), number, offset};
}

// Only a text hit stops the parse early, because an HTML hit can still be overruled by a later
// text part.
bool BodyLineSearch::Done() const {
    return m_textHit.has_value() || (m_cancel && m_cancel->load(std::memory_order_relaxed));
}

std::optional<BodyLineHit> BodyLineSearch::Result() const {
    // The HTML hit is given only when no non-blank text part was read and no text hit exists.
    if (m_anyText || m_textHit)
        return m_textHit;
    return m_htmlHit;
}

} // namespace store
