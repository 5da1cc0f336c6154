#include "reading/MailHeaderRead.h"

#include <stdlib.h>
#include <unistd.h>

#include "common/DataFolder.h"
#include "common/PathUtil.h"

#include "reading/LoadMailMode.h"
#include "reading/MailParser.h"
#include "store/ListIds.h"

namespace reading {

void ReadMailHeader(const std::string& path, std::string_view head, common::CMailHeader& header) {
    MailParseRequest request;
    request.mode = LMF_RAWTEXT | LMF_HEADERONLY;
    request.mailPath = path;
    request.listId = store::kFirstFolderListId;
    common::CParsedMail parsed;
    LoadMailText(request, head, header, parsed);
}

std::string ReadReceivedMail(const std::filesystem::path& dataFolder, const std::string& path,
                             common::CMailHeader& header) {
    namespace fs = std::filesystem;
    std::string textPath = (common::GetWorkTempFolder(dataFolder) / "rcv-XXXXXX").string();
    const int fd = ::mkstemp(textPath.data());
    if (fd < 0)
        return {};
    ::close(fd);
    MailParseRequest request;
    request.mode = LMF_RAWTEXT;
    request.mailPath = path;
    request.textPath = textPath;
    request.attfPath = GetAttfFolderPath(dataFolder).string();
    request.listId = store::kFirstFolderListId;
    common::CParsedMail parsed;
    const std::string written = LoadMailFile(request, header, parsed);
    std::string text =
        written.empty() ? std::string() : common::ReadWholeFile(written).value_or(std::string());
    // The attachments were written to be counted, not to be opened: no window shows them.
    std::error_code ec;
    if (!parsed.attachmentFolder.empty() && fs::path(parsed.attachmentFolder) != fs::path(request.attfPath))
        fs::remove_all(parsed.attachmentFolder, ec);
    fs::remove(textPath, ec);
    return text;
}

} // namespace reading
