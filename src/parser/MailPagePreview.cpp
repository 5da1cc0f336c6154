// The HTML preview lines of a plain-text mail: one div a line, quoted lines grey.

#include "parser/MailPage.h"

#include "parser/LinkMaker.h"

namespace parser {

namespace {

// The next line of `text` from `pos` (its CR LF or LF not included) and the position behind
// its end; false when no line is left. A last line without line end counts when not empty.
bool CutNextLine(std::string_view text, size_t& pos, std::string_view& line) {
    if (pos >= text.size())
        return false;
    size_t lf = text.find('\n', pos);
    size_t end = lf == std::string_view::npos ? text.size() : lf;
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    pos = lf == std::string_view::npos ? text.size() : lf + 1;
    return true;
}

} // namespace

void AppendPreviewLine(std::string_view line, bool mailtoLinks, std::string& out) {
    if (line.empty()) {
        out += "<br>\n";
        return;
    }
    out += line.front() == '>' ? "<div style=\"color : #808080;\">" : "<div>";
    AppendTextAsHtml(line, true, mailtoLinks, out);
    out += "</div>\n";
}

std::string QuotedLineToHtml(std::string_view line, bool mailtoLinks) {
    std::string out;
    AppendPreviewLine(line, mailtoLinks, out);
    return out;
}

std::string BuildPreviewFile(std::string_view text, const common::CParsedMail&, const PageContext& context) {
    const bool mailtoLinks = (context.optionsWord & common::kOptionMailtoLinks) != 0;
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    size_t pos = 0;
    std::string_view line;
    while (CutNextLine(text, pos, line)) {
        if (context.Superseded())
            return {};
        AppendPreviewLine(line, mailtoLinks, out);
    }
    return out;
}

std::string ConvertTextToHtml(std::string_view text, uint32_t optionsWord) {
    const bool mailtoLinks = (optionsWord & common::kOptionMailtoLinks) != 0;
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    size_t pos = 0;
    std::string_view line;
    while (CutNextLine(text, pos, line))
        AppendPreviewLine(line, mailtoLinks, out);
    return out;
}

} // namespace parser
