// velm-tool vcard-import: the address book's import of vCard files, as the window's command runs it.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "addressbook/AddressBookFolder.h"
#include "addressbook/AddressBookImport.h"
#include "addressbook/GroupListFile.h"
#include "common/CutFieldsText.h"
#include "common/DataFolder.h"
#include "store/AccountResolve.h"
#include "store/ListFilePaths.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// The default send account's identifier, or its SMTP server name as a group list names it.
std::string DefaultAccount(const DataStore& store, bool smtpServer) {
    return smtpServer ? store::DefaultSmtpServerName(store.settings.accounts)
                      : store::DefaultSendAccountName(store.settings.accounts);
}

// One line per item made: "entry TAB file TAB name TAB address", or "group TAB file TAB name TAB
// member count" followed by "member TAB address TAB recipient" lines.
int RunVCardImport(const Arguments& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: velm-tool vcard-import DATA_DIR FILE...\n");
        return 2;
    }
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    const fs::path book = addressbook::AddressBookFolder(store.folder);
    std::error_code ec;
    fs::create_directories(book, ec);
    const addressbook::AddressEntryDefaults defaults =
        addressbook::MakeAddressEntryDefaults(DefaultAccount(store, false));
    int failures = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        const addressbook::VCardImportResult result =
            addressbook::ImportVCardFile(book, args[i], defaults, DefaultAccount(store, true));
        if (!result.ok) {
            std::fprintf(stderr, "cannot import %s\n", args[i].c_str());
            ++failures;
            continue;
        }
        if (result.cutFields > 0)
            std::fprintf(stderr, "%s: %s\n", args[i].c_str(),
                         common::CutFieldsText(result.cutFields).c_str());
        const addressbook::CAddressEntry& item = result.item;
        const std::string file = fs::path(item.path).filename().string();
        if (!result.isGroup) {
            std::printf("entry\t%s\t%s\t%s\n", file.c_str(), item.displayName.c_str(), item.address.c_str());
            continue;
        }
        std::printf("group\t%s\t%s\t%d\n", file.c_str(), addressbook::GroupListName(item.path).c_str(),
                    item.memberCount);
        for (const addressbook::GroupMember& member : item.members)
            std::printf("member\t%s\t%s\n", member.address.c_str(), member.recipientName.c_str());
    }
    // The program lists the address book from its list file; with new cards beside it that file
    // is out of date, so it goes and the next start lists the book from its cards.
    if (failures < static_cast<int>(args.size()) - 1)
        fs::remove(common::MailRoot(store.folder) / store::kAddressListFileName, ec);
    return failures == 0 ? 0 : 1;
}

const Command kVCardImport{"vcard-import",
                           "vcard-import DATA_DIR FILE...   import vCard files into the address book",
                           RunVCardImport};

} // namespace

} // namespace tool
