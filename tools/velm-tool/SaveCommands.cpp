// velm-tool save-text and transfer: a mail saved as a text file, and rows of one list copied or
// moved into a mail folder, each as the main window does it.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "common/DisplayItems.h"
#include "compose/ItemExport.h"
#include "parser/MailParser.h"
#include "reading/MailTextSave.h"
#include "store/FolderListing.h"
#include "store/ListColumns.h"
#include "store/ListFilePaths.h"
#include "store/ListFileSave.h"
#include "store/ListFileUnsettled.h"
#include "store/ListIds.h"
#include "store/MailExportRun.h"
#include "store/RowFiles.h"
#include "store/RowTransfer.h"
#include "store/SendItemList.h"
#include "store/SendItemRecordFile.h"
#include "store/StartLists.h"
#include "store/TrashItemFiles.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

int RunSaveText(const Arguments& args) {
    if (args.size() != 3) {
        std::fputs("usage: velm-tool save-text DATA_DIR MAIL OUT\n", stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    // The data folder is made absolute before the store is built, as MAIL is below, so the store's
    // folder and the mail path reach the parser in the same absolute form.
    DataStore data(fs::absolute(args[0], ec));
    store::ListSet lists;
    PrepareLists(data, lists);
    // The lists are only prepared, not filled from their list files: the parse context needs just
    // the folder table, the options word and the secrets for sealed mail files.
    const reading::MailParseContext context{lists.folders(), data.settings.optionsWord, &data.secrets};
    // SaveMailAsText gives an empty string when the text file was written; any other string is the
    // message printed, and the run ends with 1. OUT is passed as typed, not made absolute.
    const std::string error = reading::SaveMailAsText(fs::absolute(args[1], ec).string(), args[2],
                                                      parser::GetAttfFolderPath(data.folder), context);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

const Command kSaveText{"save-text",
                        "save-text DATA_DIR MAIL OUT   write MAIL as the save-as-text command writes it",
                        RunSaveText};

constexpr const char* kTransferUsage =
    "usage: velm-tool transfer [--replace] [--timing] DATA_DIR FROM_FOLDER TO_FOLDER --copy|--move ROW...\n";

// Exit codes: 2 for a usage error, a missing folder or list, or an unknown row; 1 when the write
// lock or the unsettled marks cannot be had, when any failure is reported, or when the transfer is
// cancelled; 0 otherwise.
int RunTransfer(const Arguments& arguments) {
    Arguments args = arguments;
    bool replace = false, timing = false;
    // Only leading flags are taken, in any order and repeated: "--timing --replace D A B --copy 3"
    // sets both and leaves "D A B --copy 3".
    while (!args.empty() && (args[0] == "--replace" || args[0] == "--timing")) {
        (args[0] == "--replace" ? replace : timing) = true;
        args.erase(args.begin());
    }
    // Five is the least: data folder, source, target, mode and at least one row number.
    if (args.size() < 5 || (args[3] != "--copy" && args[3] != "--move")) {
        std::fputs(kTransferUsage, stderr);
        return 2;
    }
    const bool copy = args[3] == "--copy";
    const std::optional<std::vector<int>> parsed = ParseRowNumbers(args, 4);
    if (!parsed)
        return 2;
    const std::vector<int>& numbers = *parsed;
    std::error_code ec;
    if (!fs::is_directory(args[0], ec)) {
        std::fprintf(stderr, "no data folder %s\n", args[0].c_str());
        return 2;
    }
    // The lock is held until the function returns, so it covers the list reads, the transfer and
    // both list-file writes.
    const auto writeLock = LockForWriting(NormalFolderPath(args[0]));
    if (!writeLock)
        return 1;
    DataStore data(NormalFolderPath(args[0]));
    store::ListSet lists;
    PrepareLists(data, lists);
    const fs::path mailRoot = common::MailRoot(data.folder);
    store::SendItemFileEnv env;
    env.mailRoot = mailRoot;
    env.dataFolder = data.folder;

    store::ListPane* source = PaneOfFolder(lists, mailRoot, args[1]);
    if (!source) {
        std::fprintf(stderr, "no list of %s\n", args[1].c_str());
        return 2;
    }
    // Drafts, sent and pending hold send-item records rather than list-file rows, so their rows
    // are built from the record files first.
    const bool items = source->listId == store::kDraftsListId || source->listId == store::kSentListId ||
                       source->listId == store::kPendingListId;
    if (items)
        store::FillSendItemRows(*source, mailRoot, env);
    store::ListPane* target = lists.folders().FindFolderByPath(NormalFolderPath(args[2]).string());
    if (!target) {
        std::fprintf(stderr, "no mail folder %s\n", args[2].c_str());
        return 2;
    }
    // The window moves rows of the lists it started with, read from their list files: only the
    // two lists the move touches are read here.
    store::FillListsFromListFiles(lists, {source->listId, target->listId}, data.settings.accounts,
                                  data.secrets);
    // A mail folder's rows are numbered as `velm-tool list` prints them; other lists as loaded.
    std::vector<int> rows;
    // Mail-folder rows are numbered as `velm-tool list` prints them. EveryRowNumbered is tried
    // first; when it gives nothing, each number is mapped through the list order.
    if (store::IsFolderListId(source->listId)) {
        // Rows are moved as a set: every row asked for needs no list order to find them.
        std::optional<std::vector<int>> every = EveryRowNumbered(*source, numbers);
        rows = every ? std::move(*every) : RowsInListOrder(lists, data.settings.accounts, *source, numbers);
    } else {
        // Other lists are numbered as loaded, from 1: with 4 rows, numbers {2, 5} become {1, -1},
        // and the check below stops at 5.
        for (int number : numbers)
            rows.push_back(number <= source->rows.Count() ? number - 1 : -1);
    }
    // Any unknown row ends the run with 2 before anything is marked or moved; the number printed
    // is the one at the same place among those asked for.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < 0) {
            std::fprintf(stderr, "no row %d in %s\n", numbers[i], args[1].c_str());
            return 2;
        }
    }

    store::RowTransferHooks hooks;
    // Stands in for the replace dialog: the question is echoed with the answer that --replace
    // fixes, so every replace question gets the same answer.
    hooks.askReplace = [replace](const std::string& question, const std::string&) {
        std::fprintf(stderr, "%s %s\n", question.c_str(), replace ? "OK" : "Cancel");
        return replace;
    };
    int failures = 0;
    // Every report counts as a failure and makes the exit code 1, even when other rows were
    // handled.
    hooks.report = [&failures](const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        ++failures;
    };
    const compose::ItemExportContext context{data.settings, data.folder, &data.secrets};
    // An exported item with an empty path has failed; its error is printed here, and the result
    // still goes back to the transfer.
    hooks.exportItem = [&context](const std::string& record, const fs::path& folder) {
        store::ItemMailFile written = compose::ExportItemFile(record, folder, 1, context);
        if (written.path.empty())
            std::fprintf(stderr, "%s\n", written.error.c_str());
        return written;
    };
    // Only a purge that reports kDone counts as removed.
    hooks.removeItem = [&env](const std::string& record, int listId) {
        return store::PurgeSendItem(record, listId, env) == store::ItemPurge::kDone;
    };
    // A move killed half way leaves both list files behind their folders: they are marked first,
    // so the next load puts them right, and the mark goes as each is written at the end. (The
    // item lists keep no rows of their own here: each moved record is purged with its row.)
    if (!copy) {
        // The folders holding the list files to mark. An item-list source is skipped, and so is
        // any pane whose list-file path is empty.
        std::vector<fs::path> marked;
        for (const store::ListPane* pane : {items ? nullptr : static_cast<const store::ListPane*>(source),
                                            static_cast<const store::ListPane*>(target)}) {
            const fs::path listFile = pane ? store::PaneListFilePath(lists, *pane) : fs::path();
            if (!listFile.empty())
                marked.push_back(listFile.parent_path());
        }
        // A failed mark ends the run with 1 before any row is touched, so no move runs unmarked.
        if (!store::MarkListsUnsettled(marked)) {
            std::fprintf(stderr, "cannot write into %s\n", marked.front().c_str());
            return 1;
        }
        // A mail folder's list file lies in the folder and is flushed with it before its mark
        // goes: moves between two mail folders need no flush of their own.
        hooks.syncFolders = !store::IsFolderListId(source->listId) || marked.size() < 2;
    }
    // With --timing, the time covers the transfer and the list-file writes after it.
    const auto started = std::chrono::steady_clock::now();
    const store::RowTransferResult result = store::TransferRows(lists, data.settings.accounts, *source, rows,
                                                                *target, target->folderPath, copy, hooks);
    // The lists keep their rows in their list files, as the program leaves them.
    if (!items)
        store::SavePaneListFile(lists, *source, {}, data.secrets);
    // The target's list file is always written. The source's is written only when it is not an
    // item list, whose moved records were purged with their rows.
    store::SavePaneListFile(lists, *target, {}, data.secrets);
    if (timing)
        std::fprintf(
            stderr, "transfer-ms\t%.1f\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    // The count line is printed only when at least one row was handled; a transfer with no rows
    // handled prints nothing on standard output.
    if (result.handled > 0)
        std::printf("%s\n", store::TransferCountText(result.handled, copy).c_str());
    std::fflush(stdout);
    // A cancel, from a replace question answered Cancel or otherwise, fails the run even when no
    // failure was reported.
    return failures == 0 && !result.cancelled ? 0 : 1;
}

const Command kTransfer{
    "transfer",
    "transfer [--replace] [--timing] DATA_DIR FROM_FOLDER TO_FOLDER --copy|--move ROW...   copy or move rows "
    "(from 1, in the order `velm-tool list` prints a folder; the trash, junk and item lists as "
    "loaded) into a mail folder, as the window does; --replace answers OK to a replace question, "
    "else Cancel; --timing prints the time of the transfer and its list files on standard error",
    RunTransfer};

// Needs no write lock: it reads the lists as the program loads them at start and writes only into
// OUT_DIR. It ends with 1 when any mail failed and 0 otherwise.
int RunExportEml(const Arguments& arguments) {
    Arguments args = arguments;
    bool timing = false;
    if (!args.empty() && args[0] == "--timing") {
        timing = true;
        args.erase(args.begin());
    }
    if (args.size() != 3) {
        std::fputs("usage: velm-tool export-eml [--timing] DATA_DIR FOLDER OUT_DIR\n", stderr);
        return 2;
    }
    std::error_code ec;
    // Both DATA_DIR and OUT_DIR must already exist; neither is created.
    if (!fs::is_directory(args[0], ec) || !fs::is_directory(args[2], ec)) {
        std::fprintf(stderr, "no folder %s or %s\n", args[0].c_str(), args[2].c_str());
        return 2;
    }
    DataStore data(NormalFolderPath(args[0]));
    store::ListSet lists;
    LoadStartLists(data, lists);
    store::ListPane* source = PaneOfFolder(lists, common::MailRoot(data.folder), args[1]);
    if (!source) {
        std::fprintf(stderr, "no list of %s\n", args[1].c_str());
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> paths;
    std::vector<std::string> subjects;
    // The column is -1 when the list shows no subject. The subjects are then empty but still one
    // per row, so paths[i] and subjects[i] stay paired.
    const int subjectColumn = store::MailColumnOf(source->columns, store::MailDatum::kSubject);
    for (int row = 0; row < source->rows.Count(); ++row) {
        paths.push_back(store::GetListRowFilePath(lists, data.settings.accounts, *source, row));
        subjects.emplace_back(subjectColumn >= 0 ? source->rows.Cell(row, subjectColumn) : std::string());
    }
    // The secrets let sealed mail files be read and written out plain; each failure comes back as
    // one text.
    const store::MailExportRun run = store::ExportMailsToFolder(paths, subjects, args[2], data.secrets, {});
    if (timing)
        std::fprintf(
            stderr, "export-ms\t%.1f\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    for (const std::string& failure : run.failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    // The written count is printed even when some mails failed; the failures go to standard error
    // first.
    std::printf("%d\n", run.written);
    std::fflush(stdout);
    return run.failures.empty() ? 0 : 1;
}

const Command kExportEml{
    "export-eml",
    "export-eml [--timing] DATA_DIR FOLDER OUT_DIR   write every mail of a folder's list "
    "into OUT_DIR as the desktop export does (named from the subject, sealed mails plain); "
    "prints the count written",
    RunExportEml};

} // namespace

} // namespace tool
