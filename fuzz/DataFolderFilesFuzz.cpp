// The smaller files of the data folder from outside, the same bytes as each: the signatures, the
// outside folders' list, the queue of server deletions, the older address file (converted into
// entries) and a contact's XML. No fault, and the texts read from CP932 files are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "FuzzCheck.h"
#include "addressbook/AddressBookContacts.h"
#include "addressbook/AddressBookLegacy.h"
#include "common/AccountRecords.h"
#include "common/DataFolder.h"
#include "common/Signatures.h"
#include "store/DeletionQueue.h"
#include "store/OutsideFolders.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const fs::path& folder = fuzzcheck::Scratch();
    const fs::path mailRoot = common::MailRoot(folder);

    for (int i = 0; i < common::kSignatureCount; ++i)
        fuzzcheck::WriteBytes(mailRoot / ("sign" + std::to_string(i) + ".txt"), bytes);
    common::CSignatureSet signatures;
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, mailRoot);
    for (const std::string& text : signatures.texts)
        fuzzcheck::RequireValidUtf8(text, "signature");

    fuzzcheck::WriteBytes(store::OutsideFolderFile(folder), bytes);
    if (const auto lines = store::ReadOutsideFolderFile(folder))
        for (const store::OutsideFolderLine& line : *lines)
            fuzzcheck::RequireValidUtf8(line.path, "outside folder");

    fuzzcheck::WriteBytes(folder / store::kDeletionQueueFileName, bytes);
    store::DeletionQueue queue(folder);
    queue.Load();

    const fs::path book = folder / "book";
    std::error_code ec;
    fs::remove_all(book, ec);
    fs::create_directories(book);
    fuzzcheck::WriteBytes(folder / addressbook::kLegacyMeiboName, bytes);
    addressbook::ConvertLegacyMeibo(folder, book, {"main", "09:05 01/02/2024"});

    // A contact's address is taken as the file's bytes give it.
    for (int n = 0; n < 3; ++n)
        addressbook::GetContactEmailAddress(bytes, n);
    return 0;
}
