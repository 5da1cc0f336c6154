// velm-tool complete: the completion candidates of the address book for a typed recipient.

#include <cstdio>

#include "Commands.h"
#include "DataStore.h"
#include "addressbook/AddressBookCompletion.h"
#include "addressbook/AddressBookFolder.h"
#include "store/AccountResolve.h"

namespace tool {

namespace {

// The candidates for a typed text, one a line in the order the completion list shows them.
int RunComplete(const Arguments& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: velm-tool complete DATA_DIR TEXT\n");
        return 2;
    }
    DataStore store(args[0]);
    const addressbook::AddressBook book = addressbook::LoadAddressBook(
        addressbook::AddressBookFolder(store.folder),
        addressbook::MakeAddressEntryDefaults(store::DefaultSendAccountName(store.settings.accounts)));
    const std::vector<addressbook::AddressCompletionRow> rows = addressbook::AddressCompletionRows(book);
    for (const addressbook::AddressCompletion& candidate : addressbook::GetAddressCompletions(rows, args[1]))
        std::printf("%s\n", candidate.text.c_str());
    return 0;
}

const Command kComplete{"complete", "complete DATA_DIR TEXT   completion candidates for a typed recipient",
                        RunComplete};

} // namespace

} // namespace tool
