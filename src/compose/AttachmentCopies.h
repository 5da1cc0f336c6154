#pragma once
// A compose window's own copies of the attachments the mail parser saved. The parser's
// attachment folder is rewritten by the next parse of any mail, so a forward that pointed there
// could send another mail's file; the window sends its copies instead.

#include <filesystem>
#include <string>

namespace compose {

// Makes a new folder of the window's own under `workFolder` ("Compose0", "Compose1", ... the
// first name not taken); empty when none could be made.
std::filesystem::path CreateWindowFolder(const std::filesystem::path& workFolder);

// The "|"-joined attachment list with every path inside `parserFolder` replaced by a copy in
// `windowFolder` (at the same place below it, so names stay as they were). Other paths, and a
// file that could not be copied, stay as given.
std::string CopyParsedAttachments(const std::string& attachments, const std::filesystem::path& parserFolder,
                                  const std::filesystem::path& windowFolder);

} // namespace compose
