/*
 * Builds parse requests for stored mails the same way for every caller, and runs them for
 * composing and for the properties sheet. MakeMailParseRequest copies the mode and paths, takes
 * the list id from the in-use folder that holds the mail, caps header lines for the other-programs
 * list, and passes on the options word, the scramble test and the secrets. ParseMailForCompose
 * sends the body through a temporary work file, which it reads whole and then removes.
 * ParseMailForProperties parses the header only and rebuilds the attachment names from the parts.
 */
#include "reading/MailParseSetup.h"

#include <system_error>

#include "common/AtomicFile.h"
#include "common/DataFolder.h"
#include "common/PathUtil.h"
#include "parser/LoadMailMode.h"
#include "store/ListIds.h"
#include "store/MailState.h"

namespace reading {

parser::MailParseRequest MakeMailParseRequest(int mode, const std::string& mailPath,
                                              const std::string& textPath, const std::string& attfPath,
                                              const MailParseContext& context) {
    parser::MailParseRequest request;
    request.mode = mode;
    request.mailPath = mailPath;
    request.textPath = textPath;
    request.attfPath = attfPath;
    // Seam: the full list lookup by path (special lists too) is not built yet; the mail's list is
    // the in-use folder that holds it (0 when none does).
    const store::ListPane* folder = context.folders.FindFolderByPath(common::GetFolderOfPath(mailPath));
    // When no folder holds the mail, the list id is 0, so the header cap below is not set and the
    // page context gets list 0.
    const int listId = folder ? folder->listId : 0;
    // Only the other-programs list caps a parse here; for every other list, headerOnlyLineCap
    // keeps the value the request starts with.
    if (listId == store::kOtherProgramsListId)
        request.headerOnlyLineCap = parser::kOtherProgramsHeaderLines;
    request.page.listId = listId;
    request.page.optionsWord = context.optionsWord;
    // The scramble test is handed over as a function and is not called here.
    request.isScrambled = store::IsMailFileScrambled;
    request.secrets = context.secrets;
    return request;
}

std::filesystem::path ComposeWorkTextPath(const std::filesystem::path& dataFolder) {
    // The work folder is that of GetTempTextPath, so only the file name changes to "Tempr.txt".
    return parser::GetTempTextPath(dataFolder).parent_path() / "Tempr.txt";
}

ParsedForCompose ParseMailForCompose(int mode, const std::string& mailPath,
                                     const std::filesystem::path& dataFolder,
                                     const MailParseContext& context) {
    ParsedForCompose parsed;
    const std::filesystem::path work = ComposeWorkTextPath(dataFolder);
    std::error_code error;
    // A folder that already exists is no error, and the outcome lands in `error` without being
    // checked.
    std::filesystem::create_directories(work.parent_path(), error);
    const parser::MailParseRequest request = MakeMailParseRequest(
        mode, mailPath, work.string(), parser::GetAttfFolderPath(dataFolder).string(), context);
    // The text is read only when LoadMailFile answers a non-empty result; a failed read also
    // leaves `parsed.text` empty.
    if (!parser::LoadMailFile(request, parsed.header).empty())
        parsed.text = common::ReadFileBytes(work).value_or(std::string());
    // The work file is removed in both cases, and a missing file only sets `error`.
    std::filesystem::remove(work, error);
    return parsed;
}

} // namespace reading

namespace reading {

common::CMailHeader ParseMailForProperties(const std::string& mailPath, const MailParseContext& context) {
    common::CMailHeader header;
    common::CParsedMail parsed;
    parser::MailParseRequest request =
        MakeMailParseRequest(parser::LMF_HEADERONLY, mailPath, "", "", context);
    // This replaces any cap MakeMailParseRequest set, the other-programs cap included.
    request.headerOnlyLineCap = store::kPropertyHeaderLines;
    parser::LoadMailFile(request, header, parsed);
    // The names are rebuilt from parts stored as files and joined by "|", for example
    // "a.pdf|b.png".
    header.attachmentNames.clear();
    for (const common::SubHeader& part : parsed.parts) {
        if (!(part.partFlags & common::SubHeader::kPartStoredAsFile))
            continue;
        // The file name is preferred and the part name is the fallback; a part with neither adds
        // nothing.
        const std::string& name = part.fileName.empty() ? part.name : part.fileName;
        if (!name.empty())
            header.attachmentNames += (header.attachmentNames.empty() ? "" : "|") + name;
    }
    return header;
}

} // namespace reading
