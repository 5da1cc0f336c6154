// velm-tool group-list: makes or renames a group list as the group-list dialog does, and prints it.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "addressbook/AddressBookFolder.h"
#include "addressbook/GroupListFile.h"
#include "addressbook/GroupListMaker.h"
#include "addressbook/VCardFile.h"
#include "common/DataFolder.h"
#include "parser/LoadMailMode.h"
#include "parser/MailParser.h"
#include "store/AccountResolve.h"
#include "store/ListFilePaths.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: velm-tool group-list DATA_DIR new NAME [ENTRY_FILE...] | rename OLD "
                               "NEW | from-mail NAME MAIL_FILE\n"
                               "       [--account=NAME] [--note=TEXT]\n";

// The account the dialog's combo shows first.
std::string FirstAccount(const DataStore& store) {
    return store::DefaultSendAccountName(store.settings.accounts);
}

// The header of a mail file as the window reads it for a group list.
common::CMailHeader MailHeader(const std::string& path, const DataStore& store) {
    parser::MailParseRequest request;
    request.mode = parser::LMF_HEADERONLY;
    request.mailPath = path;
    request.secrets = &store.secrets;
    common::CMailHeader header;
    parser::LoadMailFile(request, header);
    return header;
}

// The entries named by files of the book (or paths), read from their cards.
bool ReadEntries(const std::vector<std::string>& files, const fs::path& book,
                 const addressbook::AddressEntryDefaults& defaults,
                 std::vector<addressbook::CAddressEntry>& entries) {
    for (const std::string& file : files) {
        addressbook::CAddressEntry entry;
        entry.path =
            (fs::path(file).is_absolute() || fs::exists(file) ? fs::path(file) : book / file).string();
        if (!addressbook::ReadVCardItem(entry, defaults)) {
            std::fprintf(stderr, "cannot read %s\n", entry.path.c_str());
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// "group TAB file TAB name TAB member count", then "member TAB address TAB recipient" lines.
void PrintGroup(const fs::path& path, const addressbook::AddressEntryDefaults& defaults) {
    addressbook::CAddressEntry group;
    group.path = path.string();
    addressbook::ReadGroupList(group, defaults);
    std::printf("group\t%s\t%s\t%d\n", path.filename().c_str(), addressbook::GroupListName(path).c_str(),
                group.memberCount);
    for (const addressbook::GroupMember& member : group.members)
        std::printf("member\t%s\t%s\n", member.address.c_str(), member.recipientName.c_str());
}

int RunGroupList(const Arguments& all) {
    Arguments args;
    std::string account, note;
    bool accountGiven = false, noteGiven = false;
    for (const std::string& arg : all) {
        if (arg.starts_with("--account=")) {
            account = arg.substr(10);
            accountGiven = true;
        } else if (arg.starts_with("--note=")) {
            note = arg.substr(7);
            noteGiven = true;
        } else {
            args.push_back(arg);
        }
    }
    if (args.size() < 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    const std::string& mode = args[1];
    const fs::path book = addressbook::AddressBookFolder(store.folder);
    std::error_code ec;
    fs::create_directories(book, ec);
    const addressbook::AddressEntryDefaults defaults =
        addressbook::MakeAddressEntryDefaults(FirstAccount(store));
    if (!accountGiven)
        account = FirstAccount(store);

    addressbook::GroupListAnswer answer;
    if (mode == "new") {
        std::vector<addressbook::CAddressEntry> entries;
        if (!ReadEntries(Arguments(args.begin() + 3, args.end()), book, defaults, entries))
            return 1;
        answer = addressbook::MakeGroupFromEntries(book, {args[2], account, note}, entries);
    } else if (mode == "from-mail" && args.size() == 4) {
        if (!fs::exists(args[3])) {
            std::fprintf(stderr, "cannot read %s\n", args[3].c_str());
            return 1;
        }
        answer = addressbook::CreateGroupList(book, {args[2], account, note},
                                              addressbook::MembersOfMail(MailHeader(args[3], store)));
    } else if (mode == "rename" && args.size() == 4) {
        // Account and note stay as the list has them unless given.
        addressbook::CAddressEntry old;
        old.path = (book / (args[2] + ".txt")).string();
        if (!addressbook::ReadGroupListHeader(old, defaults)) {
            std::fprintf(stderr, "no group list %s\n", args[2].c_str());
            return 1;
        }
        answer = addressbook::ChangeGroupList(
            book, old.path, {args[3], accountGiven ? account : old.sendAccount, noteGiven ? note : old.note},
            defaults);
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (answer.outcome == addressbook::GroupListAnswer::kStay) {
        std::fprintf(stderr, "%s\n", answer.message.c_str());
        return 1;
    }
    if (answer.outcome == addressbook::GroupListAnswer::kCancelled)
        std::printf("unchanged\n");
    // The program lists the address book from its list file, which does not know this list: the
    // file goes and the next start lists the book from its files.
    fs::remove(common::MailRoot(store.folder) / store::kAddressListFileName, ec);
    PrintGroup(answer.path, defaults);
    return 0;
}

const Command kGroupList{
    "group-list",
    "group-list DATA_DIR new NAME [ENTRY_FILE...] | rename OLD NEW | from-mail NAME MAIL_FILE "
    "[--account=NAME] [--note=TEXT]   make or rename a group list and print its members",
    RunGroupList};

} // namespace

} // namespace tool
