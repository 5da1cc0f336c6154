// velm-tool import-csv: a CSV address list read and its ticked rows imported into the address
// book, as the import dialog does with its columns, heading box, account and mark.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Commands.h"
#include "DataStore.h"
#include "WriteLock.h"
#include "addressbook/AddressBookFolder.h"
#include "addressbook/CsvAddressImport.h"
#include "addressbook/CsvAddressList.h"
#include "common/DataFolder.h"
#include "store/AccountResolve.h"
#include "store/ListFilePaths.h"
#include "store/MailState.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = "usage: velm-tool import-csv [--columns N,A,R] [--keep-first] [--account ID] "
                               "[--mark SYM] [--list-only] DATA_DIR FILE\n";

bool ParseColumns(const std::string& text, addressbook::CsvColumns& columns) {
    int values[3];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &values[0], &values[1], &values[2], &tail) != 3)
        return false;
    for (int value : values) {
        if (value < addressbook::kCsvMinColumn || value > addressbook::kCsvMaxColumn)
            return false;
    }
    columns = {values[0], values[1], values[2]};
    return true;
}

// One line per row: "+" for a ticked row, "-" for one left out, then name, address and recipient
// name; then the closing message.
int RunImportCsv(const Arguments& args) {
    addressbook::CsvColumns columns;
    bool firstRowIsHeading = true;
    bool listOnly = false; // the rows the dialog lists, nothing imported
    const char* account = nullptr;
    int mark = 0;
    std::vector<std::string> plain;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--columns" && hasValue) {
            if (!ParseColumns(args[++i], columns)) {
                std::fprintf(stderr, "columns are three numbers from 1 to 10: %s\n", args[i].c_str());
                return 2;
            }
        } else if (arg == "--list-only") {
            listOnly = true;
        } else if (arg == "--keep-first") {
            firstRowIsHeading = false;
        } else if (arg == "--account" && hasValue) {
            account = args[++i].c_str();
        } else if (arg == "--mark" && hasValue) {
            mark = store::MarkIndexFromSymbol(args[++i]);
            if (mark == 0) {
                std::fprintf(stderr, "no such mark: %s\n", args[i].c_str());
                return 2;
            }
        } else {
            plain.push_back(arg);
        }
    }
    if (plain.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const auto writeLock = listOnly ? nullptr : LockForWriting(plain[0]);
    if (!listOnly && !writeLock)
        return 1;
    DataStore store(plain[0]);
    addressbook::CsvAddressList list;
    if (!list.LoadCsv(plain[1], columns, firstRowIsHeading)) {
        std::fprintf(stderr, "cannot read %s\n", plain[1].c_str());
        return 1;
    }
    std::string listed;
    for (const addressbook::CsvAddressRow& row : list.rows()) {
        listed += row.ticked ? "+\t" : "-\t";
        listed += row.name + "\t" + row.address + "\t" + row.recipient + "\n";
    }
    std::fwrite(listed.data(), 1, listed.size(), stdout);
    if (listOnly)
        return 0;
    const fs::path book = addressbook::AddressBookFolder(store.folder);
    std::error_code ec;
    fs::create_directories(book, ec);
    const std::string defaultAccount = store::DefaultSendAccountName(store.settings.accounts);
    const addressbook::CsvImportChoice choice{account ? account : defaultAccount, mark};
    const addressbook::CsvImportCounts counts = addressbook::ImportCsvRows(
        list.rows(), book, addressbook::MakeAddressEntryDefaults(defaultAccount), choice);
    std::printf("%s\n", addressbook::FormatCsvImportCounts(counts).c_str());
    // The address list is read from its list file; with new cards beside it that file is out of
    // date, so it goes and the next start lists the book from its cards.
    if (counts.inserted > 0)
        fs::remove(common::MailRoot(store.folder) / store::kAddressListFileName, ec);
    return counts.existing == 0 ? 0 : 1;
}

const Command kImportCsv{
    "import-csv",
    "import-csv [--columns N,A,R] [--keep-first] [--account ID] [--mark SYM] [--list-only] DATA_DIR FILE   "
    "import a CSV address list into the address book (--list-only: list its rows, import nothing)",
    RunImportCsv};

} // namespace

} // namespace tool
