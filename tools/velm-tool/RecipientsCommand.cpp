// velm-tool recipients: the recipient text and send account that choosing address-list rows in the
// address-list window gives, as its new-mail button hands them to the compose window.

#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "addressbook/AddressListRows.h"
#include "addressbook/AddressPickerRows.h"
#include "addressbook/AddressWindowRecipients.h"
#include "common/DataFolder.h"
#include "common/TextUtil.h"
#include "store/AccountResolve.h"
#include "store/ListColumns.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"

namespace tool {

namespace {

constexpr const char* kUsage = "usage: velm-tool recipients DATA_DIR NAME...\n";

// The address list as the window copies it, and the rows each name chooses (its 識別名, blanks
// around it ignored, or its mail address); a name that chooses nothing is an error.
bool ChooseRows(const store::ListPane& list, const std::vector<std::string>& names, std::vector<int>& rows) {
    const int identColumn = list.columns.ColumnOf(store::address::kIdentName);
    const int addressColumn = list.columns.ColumnOf(store::address::kMailAddress);
    std::vector<bool> chosen(static_cast<size_t>(list.rows.Count()), false);
    bool allFound = true;
    for (const std::string& name : names) {
        bool found = false;
        for (int row = 0; row < list.rows.Count(); ++row)
            if (common::TrimSpaces(list.rows.Cell(row, identColumn)) == name ||
                list.rows.Cell(row, addressColumn) == name) {
                chosen[static_cast<size_t>(row)] = true;
                found = true;
            }
        if (!found) {
            std::fprintf(stderr, "no address-list row is named %s\n", name.c_str());
            allFound = false;
        }
    }
    // The window walks its chosen rows in list order, whatever order they were chosen in.
    for (int row = 0; row < list.rows.Count(); ++row)
        if (chosen[static_cast<size_t>(row)])
            rows.push_back(row);
    return allFound;
}

// Prints "to TAB text" and "account TAB account".
int RunRecipients(const Arguments& args) {
    if (args.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    DataStore data(args[0]);
    store::ListSet lists;
    PrepareLists(data, lists);
    store::ListPane* shown = lists.FindList(store::kAddressListId);
    if (!shown) {
        std::fputs("the address list is missing\n", stderr);
        return 1;
    }
    store::LoadPaneSettings(*shown, lists, data.settings.accounts, data.secrets);
    const std::filesystem::path book = lists.paths().mailRoot / common::kGroupFolder;
    const addressbook::AddressEntryDefaults defaults =
        addressbook::MakeAddressEntryDefaults(store::DefaultSendAccountName(data.settings.accounts));
    addressbook::LoadAddressPane(*shown, book, defaults, {});

    store::ListPane window;
    addressbook::PreparePickerPane(*shown, window);
    addressbook::FillPickerPane(*shown, window, "");
    std::vector<int> rows;
    if (!ChooseRows(window, std::vector<std::string>(args.begin() + 1, args.end()), rows))
        return 1;
    const addressbook::AddressWindowRecipients chosen =
        addressbook::RecipientsOfRows(window, rows, false, book, defaults);
    if (chosen.to.empty()) {
        std::fputs("宛先が選択されていません\n", stderr);
        return 1;
    }
    std::printf("to\t%s\naccount\t%s\n", chosen.to.c_str(), chosen.account.c_str());
    return 0;
}

const Command kRecipients{"recipients",
                          "recipients DATA_DIR NAME...   the recipients and account of address-list rows "
                          "(by 識別名 or address) as the address-list window gives them",
                          RunRecipients};

} // namespace

} // namespace tool
