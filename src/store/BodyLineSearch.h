#pragma once
// Finds the first body line of a stored mail that matches the search word, as the text of the
// mail reads (the text parts, or the text of its HTML parts when it has no text), while the mail
// parser decodes it: one line at a time is held, whatever the size of the mail.

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "parser/BodyTextSink.h"
#include "parser/HtmlTextLines.h"
#include "store/SearchMatcher.h"

namespace store {

struct BodyLineHit {
    std::string text; // the whole line
    int line = 0;     // from 0 in the mail's text
    std::size_t offset = 0;
};

class BodyLineSearch : public parser::BodyTextSink {
public:
    // `cancel` (may be null) ends the read early; the answer is then what was found so far.
    BodyLineSearch(const SearchMatcher& matcher, const std::atomic<bool>* cancel);

    void BeginPart(bool html, const std::string& charsetName, bool flowed, bool delSp) override;
    void AddBytes(std::string_view bytes) override;
    void EndPart() override;
    bool Done() const override;

    // After the parse: the hit of the mail's text, if any.
    std::optional<BodyLineHit> Result() const;

private:
    // One decoded line of the part; `ended`: its line end came (the last line of a part may lack it).
    void TakeLine(std::string_view raw, bool ended);
    void TakeTextLine(std::string_view line, bool ended);
    void TestLine(std::string_view line, int number, std::optional<BodyLineHit>& hit);

    const SearchMatcher& m_matcher;
    const std::atomic<bool>* m_cancel;

    // The part being read.
    bool m_html = false;
    bool m_skipPart = false; // a part that is only the MIME preamble text
    bool m_firstLine = true;
    bool m_flowed = false, m_delSp = false;
    std::string m_charset;
    bool m_asciiSafe = true; // ASCII lines read the same in the part's charset
    std::string m_pending;   // decoded bytes of a line not ended yet
    std::string m_joined;    // a flowed line waiting for its end
    std::string m_converted;

    // The text parts: lines of the blank parts do not count.
    int m_textLines = 0; // lines of the non-blank text parts before this one
    int m_partLines = 0; // lines of this part so far
    bool m_partNonBlank = false;
    bool m_anyText = false; // a non-blank text part was read
    std::optional<BodyLineHit> m_textHit, m_tentative;

    // The HTML parts, whose text counts only without a text part.
    parser::HtmlTextLines m_htmlText;
    int m_htmlLines = 0;
    std::optional<BodyLineHit> m_htmlHit;
};

} // namespace store
