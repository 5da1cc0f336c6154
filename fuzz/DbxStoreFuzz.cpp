// ".dbx" files from outside, read as a message file (its list and every listed text) and as a
// folder list: every fault must end in a DbxException, never in a read outside the input, an
// endless walk or a crash; every text handed on is UTF-8.

#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "settings/DbxException.h"
#include "settings/DbxMessageList.h"
#include "settings/DbxMessageText.h"
#include "settings/OutlookExpressFolders.h"

namespace {

void ReadMessages(std::string_view file) {
    try {
        const settings::DbxMessageListing listing = settings::ReadDbxMessageList(file);
        settings::DbxReader reader(file);
        for (const settings::DbxListedMessage& message : listing.messages) {
            fuzzcheck::RequireValidUtf8(message.subject, "subject");
            fuzzcheck::RequireValidUtf8(message.senderName, "sender name");
            (void)settings::MakeDbxMailHeader(message);
            try {
                const settings::DbxMessageText text(reader, message.textOffset);
                if (text.Length() > file.size())
                    std::abort();
            } catch (const settings::DbxException&) {
            }
        }
    } catch (const settings::DbxException&) {
    }
}

void ReadFolders(std::string_view file) {
    try {
        for (const settings::OutlookExpressFolder& folder :
             settings::ReadOutlookExpressFolders(file, "store")) {
            fuzzcheck::RequireValidUtf8(folder.fullPath, "folder path");
            fuzzcheck::RequireValidUtf8(folder.dbxFileName, "dbx file name");
        }
    } catch (const settings::DbxException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    ReadMessages(file);
    ReadFolders(file);
    return 0;
}
