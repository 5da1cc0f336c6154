#include "mime/CMIMEContentAgent.h"

namespace mime {

CMIMEContentAgent::~CMIMEContentAgent() = default;

std::uintmax_t CMIMEContentAgent::PartSizeHint(std::string_view content, std::string_view parameters) const {
    // Room for the header lines around the content.
    return content.size() + parameters.size() + 128;
}

} // namespace mime
