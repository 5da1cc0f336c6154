/*
 * Escapes text for HTML with the shared reference table, and adds the apostrophe, which
 * HtmlReference leaves unchanged.
 */
#include "common/HtmlEscape.h"

namespace common {

void AppendEscapedHtml(std::string& out, std::string_view text) {
    for (char c : text) {
        if (const std::string_view reference = HtmlReference(c); !reference.empty())
            out += reference;
        else if (c == '\'')
            out += "&#39;";
        else
            out += c;
    }
}

std::string EscapeHtmlText(std::string_view text) {
    std::string out;
    // Reserves an eighth extra, so a few references fit before the string regrows.
    out.reserve(text.size() + text.size() / 8);
    AppendEscapedHtml(out, text);
    return out;
}

} // namespace common
