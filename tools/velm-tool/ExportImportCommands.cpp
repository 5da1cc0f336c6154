// velm-tool export and import: the selected rows of a list written out as ".eml" files, and mail
// files brought into a mail folder, as the window's export and import commands do them.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "common/OptionBits.h"
#include "compose/ItemExport.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/MailExport.h"
#include "store/MailImport.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/SendItemRecordFile.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// Takes a leading "--timing" off the arguments.
bool TakeTiming(Arguments& args) {
    // Only a leading "--timing" counts; in any other position it stays a positional argument.
    if (args.empty() || args[0] != "--timing")
        return false;
    args.erase(args.begin());
    return true;
}

// Elapsed milliseconds with one decimal, tab-separated, go to standard error so standard output
// carries only paths.
void PrintTiming(const char* name, std::chrono::steady_clock::time_point started) {
    std::fprintf(
        stderr, "%s\t%.1f\n", name,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
}

constexpr const char* kExportUsage = "usage: velm-tool export [--timing] DATA_DIR FOLDER OUT_DIR [ROW...]\n";

int RunExport(const Arguments& arguments) {
    // Copied because TakeTiming removes the flag from the vector it is given.
    Arguments args = arguments;
    const bool timing = TakeTiming(args);
    if (args.size() < 3) {
        std::fputs(kExportUsage, stderr);
        return 2;
    }
    const std::optional<std::vector<int>> parsed = ParseRowNumbers(args, 3);
    if (!parsed)
        return 2;
    const std::vector<int>& numbers = *parsed;
    std::error_code ec;
    // Both folders are checked before the data folder's settings are loaded.
    if (!fs::is_directory(args[0], ec) || !fs::is_directory(args[2], ec)) {
        std::fprintf(stderr, "no folder %s or %s\n", args[0].c_str(), args[2].c_str());
        return 2;
    }
    DataStore data(NormalFolderPath(args[0]));
    store::ListSet lists;
    LoadStartLists(data, lists);
    const fs::path mailRoot = common::MailRoot(data.folder);
    store::ListPane* source = PaneOfFolder(lists, mailRoot, args[1]);
    if (!source) {
        std::fprintf(stderr, "no list of %s\n", args[1].c_str());
        return 2;
    }
    // Drafts, sent and pending lists get their rows filled from the send-item files at this point,
    // so the row count and row numbers below see them.
    if (source->listId == store::kDraftsListId || source->listId == store::kSentListId ||
        source->listId == store::kPendingListId) {
        store::SendItemFileEnv env;
        env.mailRoot = mailRoot;
        env.dataFolder = data.folder;
        store::FillSendItemRows(*source, mailRoot, env);
    }
    // No row numbers: every row. A mail folder's rows are numbered as `velm-tool list` prints
    // them; other lists as loaded.
    std::vector<int> rows;
    if (numbers.empty()) {
        for (int row = 0; row < source->rows.Count(); ++row)
            rows.push_back(row);
    } else if (store::IsFolderListId(source->listId)) {
        rows = RowsInListOrder(lists, data.settings.accounts, *source, numbers);
    } else {
        // Numbers count from 1. With 5 rows, 3 maps to index 2, while 6 (or 0) maps to -1 and is
        // reported below.
        for (int number : numbers)
            rows.push_back(number <= source->rows.Count() ? number - 1 : -1);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // numbers[i] pairs with rows[i] only when numbers were given. With no numbers every row
        // index is valid, so this branch is never reached. Any unmatched number stops the run
        // before a file is written.
        if (rows[i] < 0) {
            std::fprintf(stderr, "no row %d in %s\n", numbers[i], args[1].c_str());
            return 2;
        }
    }

    // Timing covers only the export, not the loading of settings and lists.
    const auto started = std::chrono::steady_clock::now();
    const fs::path out = fs::absolute(args[2], ec);
    const compose::ItemExportContext context{data.settings, data.folder, &data.secrets};
    // Each item record is exported into OUT_DIR and converted into the path/error pair that
    // ExportRows collects. The lambda captures context and out by reference, so it is used only
    // within this call.
    auto exportItem = [&context, &out](const std::string& record) {
        const store::ItemMailFile written = compose::ExportItemFile(record, out, 0, context);
        return store::ExportedMail{written.path, written.error};
    };
    const store::RowExportResult result =
        store::ExportRows(store::ExportSourcesOfRows(lists, data.settings.accounts, *source, rows), out,
                          data.secrets, exportItem);
    if (timing)
        PrintTiming("export-ms", started);
    // The paths are gathered into one string and written with a single fputs.
    std::string written;
    for (const fs::path& file : result.files)
        written += file.string() + "\n";
    std::fputs(written.c_str(), stdout);
    for (const std::string& failure : result.failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    // The written count is reported only when some row failed. Any failure gives exit code 1, even
    // when other files were written.
    if (!result.failures.empty())
        std::fprintf(stderr, "%d written\n", result.written);
    std::fflush(stdout);
    return result.failures.empty() ? 0 : 1;
}

const Command kExport{
    "export",
    "export [--timing] DATA_DIR FOLDER OUT_DIR [ROW...]   write rows of a list (from 1, numbered as "
    "for transfer; none: every row) into OUT_DIR as the export command does: mails named from their "
    "subjects (sealed mails plain), drafts, sent and pending items as the mails they send; prints "
    "each file written; failures with the count written on standard error",
    RunExport};

int RunImport(const Arguments& arguments) {
    Arguments args = arguments;
    const bool timing = TakeTiming(args);
    if (args.size() < 3) {
        std::fputs("usage: velm-tool import [--timing] DATA_DIR FOLDER FILE... (FILE - : names on standard "
                   "input)\n",
                   stderr);
        return 2;
    }
    std::vector<std::string> files;
    // A "-" in any position reads every remaining line of standard input, skipping empty ones. A
    // second "-" finds the input already exhausted.
    for (std::size_t i = 2; i < args.size(); ++i) {
        if (args[i] != "-") {
            files.push_back(args[i]);
            continue;
        }
        for (std::string line; std::getline(std::cin, line);)
            if (!line.empty())
                files.push_back(line);
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    // The lock is held from before the settings load until the function returns.
    const auto writeLock = LockForWriting(NormalFolderPath(args[0]));
    if (!writeLock)
        return 1;
    DataStore data(NormalFolderPath(args[0]));
    store::ListSet lists;
    LoadStartLists(data, lists);
    // FOLDER must be a folder the lists know by its normalised path, and it must also exist on
    // disk.
    store::ListPane* target = lists.folders().FindFolderByPath(NormalFolderPath(args[1]).string());
    if (!target || !fs::is_directory(target->folderPath, ec)) {
        std::fprintf(stderr, "no mail folder %s\n", args[1].c_str());
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    store::MailImportOptions options;
    options.sequence = &data.settings.sequenceNumber;
    // Imported files are sealed only when the scramble option bit is set in the settings.
    if (data.settings.optionsWord & common::kOptionScrambleMailFiles)
        options.sealWith = &data.secrets;
    store::MailImportResult result = store::ImportMailFiles(files, target->folderPath, options);
    std::string written;
    for (const store::ArrivedMail& mail : result.mails)
        written += mail.header.filePath + "\n";
    // The arrived mails get rows in the target list, and its list file is saved even when a file
    // failed. The failure is reported after the paths, with exit code 1.
    store::AddArrivedRows(*target, result.mails, store::MakeMailRowContext(lists, data.settings.accounts));
    // The folder's list file keeps the new rows, as the program leaves it.
    store::SavePaneListFile(lists, *target, {}, data.secrets);
    if (timing)
        PrintTiming("import-ms", started);
    std::fputs(written.c_str(), stdout);
    std::fflush(stdout);
    if (!result.failedFile.empty()) {
        std::fprintf(stderr, "%s\n%s\n", store::kImportFailedText, result.failedFile.c_str());
        return 1;
    }
    return 0;
}

const Command kImport{
    "import",
    "import [--timing] DATA_DIR FOLDER FILE...   copy mail files into a mail folder as the import "
    "command does (names keep their flag characters, other names become new mails; sealed when the "
    "settings store mail sealed), add their rows and write the folder's list file; prints each new "
    "path; FILE - reads the names from standard input, one a line",
    RunImport};

} // namespace

} // namespace tool
