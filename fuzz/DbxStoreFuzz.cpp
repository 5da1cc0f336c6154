// ".dbx" files from outside, read as a message file (its list and every listed text) and as a
// folder list: every fault must end in a DbxException, never in a read outside the input, an
// endless walk or a crash; every text handed on is UTF-8.

#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "store/DbxException.h"
#include "store/DbxMessageList.h"
#include "store/DbxMessageText.h"
#include "store/OutlookExpressFolders.h"

namespace {

void ReadMessages(std::string_view file) {
    try {
        const store::DbxMessageListing listing = store::ReadDbxMessageList(file);
        store::DbxReader reader(file);
        for (const store::DbxListedMessage& message : listing.messages) {
            fuzzcheck::RequireValidUtf8(message.subject, "subject");
            fuzzcheck::RequireValidUtf8(message.senderName, "sender name");
            (void)store::MakeDbxMailHeader(message);
            try {
                const store::DbxMessageText text(reader, message.textOffset);
                if (text.Length() > file.size())
                    std::abort();
            } catch (const store::DbxException&) {
            }
        }
    } catch (const store::DbxException&) {
    }
}

void ReadFolders(std::string_view file) {
    try {
        for (const store::OutlookExpressFolder& folder : store::ReadOutlookExpressFolders(file, "store")) {
            fuzzcheck::RequireValidUtf8(folder.fullPath, "folder path");
            fuzzcheck::RequireValidUtf8(folder.dbxFileName, "dbx file name");
        }
    } catch (const store::DbxException&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    ReadMessages(file);
    ReadFolders(file);
    return 0;
}
