#pragma once
// The one reader of stored mail: a ".eml" file becomes its header record, its decoded text (or
// the HTML page of an HTML mail) in a text file, and its attachments as files (or parts kept by
// the caller's part sink).

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/MailRecords.h"
#include "common/SecretBox.h"
#include "parser/BodyTextSink.h"
#include "parser/LoadMailMode.h"
#include "parser/MailPage.h"
#include "parser/PartSink.h"

namespace parser {

// What one parse reads and where it writes.
struct MailParseRequest {
    int mode = LMF_RAWTEXT; // LMF_... bits
    std::string mailPath;
    std::string textPath; // the text file written whole at the end; none when empty
    std::string attfPath; // the attachment folder; this parse writes into a fresh folder in it
    // Where the decoded parts go instead of the attachment folder (attfPath is then not used).
    PartSink* parts = nullptr;
    // When set, the text is left here instead of in the text file (textPath is not used).
    std::string* textOut = nullptr;
    // When set, the text and HTML parts go to it as they are decoded and make no text; the read
    // stops once it is done.
    BodyTextSink* bodyText = nullptr;
    // Attachments are only counted: nothing is decoded or saved (a receive needs to know that a
    // mail has them, not their bytes). S/MIME parts are still decoded, as they decide flags.
    bool countAttachmentsOnly = false;
    // A header-only parse stops at the first body line; with a cap it reads on up to that line, so
    // the part headers of the body still show attachments (the folders of other mail programs).
    long long headerOnlyLineCap = 0;
    // The display request's state (0 idle, 1 running, 2 superseded); read in LMF_DISPLAY mode.
    const std::atomic<int>* displayState = nullptr;
    // For a mail over kProgressMailSize bytes: told the share of it read so far (0-100) whenever
    // that changes, and -1 once the parse ends, whichever way it ends. Smaller mails are quick
    // enough to go without it.
    std::function<void(int percent)> onProgress;
    PageContext page; // for the page builders
    // True when the mail file is stored sealed; it is then opened with `secrets`.
    std::function<bool(const std::string&)> isScrambled;
    const common::SecretBox* secrets = nullptr;
};

// The size above which a parse reports its progress.
inline constexpr std::size_t kProgressMailSize = 1000000;

// The header-only line cap of the folders of other mail programs.
inline constexpr long long kOtherProgramsHeaderLines = 1000;

// The work text file "Temp.txt" of the work temp folder, and the attachment folder "Attf" of the
// mail root, that most callers pass.
std::filesystem::path GetTempTextPath(const std::filesystem::path& dataFolder);
std::filesystem::path GetAttfFolderPath(const std::filesystem::path& dataFolder);

// Parses the mail of the request into `header` (a fresh or reset record, or a filled one with
// LMF_KEEPHEADER) and writes the text file and the attachment files. Answers the text path, or
// an empty text when the mail path is empty, the mail cannot be read or is empty, in
// LMF_HEADERONLY mode, and in LMF_DISPLAY mode when the mail file exists (the display step then
// takes the result from the text file).
std::string LoadMailFile(const MailParseRequest& request, common::CMailHeader& header);

// The same, for a caller that needs the part list afterwards (saved paths, names, content ids).
std::string LoadMailFile(const MailParseRequest& request, common::CMailHeader& header,
                         common::CParsedMail& parsed);
// The same for a mail already in memory (`request.mailPath` then only names it).
std::string LoadMailText(const MailParseRequest& request, std::string_view text, common::CMailHeader& header,
                         common::CParsedMail& parsed);

} // namespace parser
