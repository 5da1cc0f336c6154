#pragma once
// Where a parse hands the text of a mail's text and HTML parts as it decodes them, for a reader
// that looks at the text line by line (the search): nothing of those parts is collected, so the
// parse holds no more than one decoded body line of them at a time.

#include <string>
#include <string_view>

namespace parser {

class BodyTextSink {
public:
    virtual ~BodyTextSink() = default;
    // A text or HTML part begins (`html` after the look at its first line); `charsetName` is its
    // "charset=" value as written, lower case, empty when none was given. `flowed` and `delSp`
    // come from the mail header (format=flowed, delsp=yes) and rule the text parts' soft breaks.
    virtual void BeginPart(bool html, const std::string& charsetName, bool flowed, bool delSp) = 0;
    // The next transfer-decoded bytes of the part, still in its charset; line ends as decoded.
    virtual void AddBytes(std::string_view bytes) = 0;
    virtual void EndPart() = 0;
    // True once the reader wants no more: the parse stops reading the mail.
    virtual bool Done() const = 0;
};

} // namespace parser
