#pragma once
// Where a parse keeps the attachments and inline parts it decodes. Each part is handed over as it
// ends, so a parse never holds more than one decoded part, however many the mail carries.

#include <string>
#include <string_view>

namespace parser {

class PartSink {
public:
    virtual ~PartSink() = default;
    // Keeps the decoded bytes of one part under a free, plain name made from `name`. Answers the
    // path the part goes by from now on (kept also when its bytes could not be kept), or empty
    // when it got no path at all.
    virtual std::string Keep(std::string_view name, std::string_view bytes) = 0;
    // True when the part at `path` is kept whole.
    virtual bool Holds(const std::string& path) const = 0;
    // The folder the parts' paths lie in; empty until a part needed it.
    virtual std::string Folder() const = 0;
};

} // namespace parser
