#pragma once
// The multipart body of an HTML mail: a text part and the HTML part side by side
// (multipart/alternative), inside multipart/related with the page's embedded images, inside
// multipart/mixed with the attachments. No window and no shared state: the compose window, the
// receive worker's forwarder and the broadcast worker call it from their own threads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace compose {

struct MimeBodyInput {
    std::string html;             // the page, UTF-8
    std::filesystem::path folder; // the item folder: relative images and missing paths are looked for here
    std::string attachments;      // "|"-joined paths
    std::string headerLine1;      // extra header lines before X-Mailer (without CR-LF), e.g. "X-Priority: 2"
    std::string headerLine2;
    // Images the user inserted in the editor. Only these and files inside `folder` are embedded:
    // a page naming any other local file never has it read.
    std::set<std::filesystem::path> insertedImages;
    std::optional<uint32_t> seed;        // for the boundaries and content ids; none: random
    std::filesystem::path mimeTypesFile; // the extension table of file parts; empty: the system's
};

struct MimeBodyResult {
    std::string text;                                  // from "MIME-Version: 1.0" to the closing boundary
    std::vector<std::string> missingAttachments;       // attachment paths that could not be read
    std::vector<std::filesystem::path> embeddedImages; // the image files that went as parts
    bool success = true;                               // false when an attachment is missing
};

// The MIME header lines and body of an HTML mail. Kinds: 0 alternative(text, html);
// 1 mixed(alternative, attachments); 2 related(alternative, images); 3 mixed(related(alternative,
// images), attachments). Each part goes as ISO-2022-JP when it can carry every character, else as
// UTF-8; the page's META charset is made to agree.
MimeBodyResult BuildMimeBody(const MimeBodyInput& input);

} // namespace compose
