#pragma once
// The plain text of an HTML body made line by line as its source lines come, by the rules of
// HtmlToText without kept breaks (tags dropped; script, style, title and comments skipped;
// character references read; "<br>", "<p>", "</p>", "</tr>" and "</div>" and the source's own
// line ends outside tags end a line). It holds one text line at most, however long the body.

#include <functional>
#include <string>
#include <string_view>

namespace parser {

class HtmlTextLines {
public:
    using Emit = std::function<void(std::string_view line)>;

    // One source line, without its line end; every text line it ends goes to `emit`.
    void AddLine(std::string_view line, const Emit& emit);
    // The end of the body: a text line not ended yet goes out.
    void Finish(const Emit& emit);

private:
    void Flush(std::string_view run);
    void EndLine(const Emit& emit);

    std::string m_line;
    bool m_inTag = false;
    bool m_inScript = false;
    bool m_inStyle = false;
    bool m_inTitle = false;
    bool m_inComment = false;
};

} // namespace parser
