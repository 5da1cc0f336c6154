// velm-tool mkstore and rename-account: the data folder layout and account folder moves.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "common/DataFolder.h"

namespace tool {

namespace {

// Creates DIR with its parents; the error_code forms make an existing DIR no error, and the
// directory check catches any failure to create it.
int RunMkstore(const Arguments& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velm-tool mkstore DIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(args[0], ec);
    if (!std::filesystem::is_directory(args[0], ec)) {
        std::fprintf(stderr, "cannot create %s\n", args[0].c_str());
        return 1;
    }
    // The write lock is kept in writeLock until the function returns; a falsy result ends with 1
    // before anything is written.
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    auto messages = common::CreateMailStoreFolders(
        store.folder, common::ResolveBackupFolder(store.settings.backupFolder, store.folder),
        store.settings.accounts);
    // Each problem met while creating folders is printed, and any of them makes the exit status 1
    // even though the mail root is still printed.
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    std::printf("%s\n", common::MailRoot(store.folder).c_str());
    return messages.empty() ? 0 : 1;
}

int RunRenameAccount(const Arguments& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: velm-tool rename-account DIR OLD NEW\n");
        return 2;
    }
    const auto writeLock = LockForWriting(args[0]);
    if (!writeLock)
        return 1;
    DataStore store(args[0]);
    int slot = -1;
    // The loop does not stop at a match, so when two accounts share the name the last slot is
    // renamed.
    for (int i = 0; i < common::kAccountCount; ++i) {
        if (store.settings.accounts[i].identName == args[1])
            slot = i;
    }
    if (slot < 0) {
        std::fprintf(stderr, "no account named %s\n", args[1].c_str());
        return 1;
    }
    std::vector<std::string> messages;
    bool renamed = common::RenameAccount(common::MailRoot(store.folder), store.settings.accounts, slot,
                                         args[2], messages);
    for (const std::string& message : messages)
        std::fprintf(stderr, "%s\n", message.c_str());
    if (!renamed) {
        std::fprintf(stderr, "account %s was not renamed\n", args[1].c_str());
        return 1;
    }
    // Settings are saved only after a successful rename, and a failed save alone makes the exit
    // status 1.
    return store.Save() ? 0 : 1;
}

const Command kMkstore{"mkstore", "mkstore DIR                    create the data folder layout in DIR",
                       RunMkstore};
const Command kRenameAccount{"rename-account",
                             "rename-account DIR OLD NEW     rename an account and move its folders",
                             RunRenameAccount};

} // namespace
} // namespace tool
