#pragma once
// The page of a redirected mail that the compose window shows in place of its read-only body.

#include <filesystem>
#include <functional>
#include <string>

#include "common/SecretBox.h"
#include "parser/MailPage.h"

namespace compose {

struct RedirectPageRequest {
    std::string mailPath;              // the pending copy of the redirected mail
    std::filesystem::path htmlPage;    // where an HTML mail's page goes ("Temph%x.htm")
    std::filesystem::path workFolder;  // where a text mail's page goes
    std::filesystem::path partsFolder; // where the mail's parts are saved
    int pageCounter = 0;               // names a text mail's page
    parser::PageContext context;
    std::function<bool(const std::string&)> isScrambled;
    const common::SecretBox* secrets = nullptr;
};

// Writes the page through the same builders as the main window's display and answers its path;
// empty when the mail could not be read or the page not written.
std::filesystem::path RenderRedirectPage(const RedirectPageRequest& request);

} // namespace compose
