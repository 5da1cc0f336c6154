#pragma once
// A parse request of a stored mail made the way the main window makes it, for the window and for
// the tools that must read a mail exactly as it does.

#include <filesystem>
#include <string>

#include "common/SecretBox.h"
#include "parser/MailParser.h"
#include "store/FolderTable.h"
#include "store/PropertyPages.h"

namespace reading {

// What a parse request takes from the run.
struct MailParseContext {
    const store::FolderTable& folders;
    uint32_t optionsWord = 0;
    const common::SecretBox* secrets = nullptr;
};

// The request of CMain::LoadMailFile: the mail's list is the in-use folder that holds it.
parser::MailParseRequest MakeMailParseRequest(int mode, const std::string& mailPath,
                                              const std::string& textPath, const std::string& attfPath,
                                              const MailParseContext& context);

// The work text file of the launcher, "Tempr.txt" beside the other work files.
std::filesystem::path ComposeWorkTextPath(const std::filesystem::path& dataFolder);

// A mail parsed for composing (mode: LMF_... bits): its text written to the work file
// "Tempr.txt", read whole and the work file deleted; attachments saved below the "Attf" folder.
struct ParsedForCompose {
    common::CMailHeader header;
    std::string text;
};
ParsedForCompose ParseMailForCompose(int mode, const std::string& mailPath,
                                     const std::filesystem::path& dataFolder,
                                     const MailParseContext& context);

} // namespace reading

namespace reading {

// The header record of a mail for its properties: the header, and the names of its attachments
// from the part headers of its first lines (nothing is decoded or written).
common::CMailHeader ParseMailForProperties(const std::string& mailPath, const MailParseContext& context);

} // namespace reading
