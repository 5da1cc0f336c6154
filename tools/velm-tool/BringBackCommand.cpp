// velm-tool bring-back: the mails, send items and address-book files of a taken-out copy brought
// into a data folder as the bring-back command brings them, with the counts printed.

#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "settings/BringBackMailEnvironment.h"
#include "store/FolderTable.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/SendItemList.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

// Prints the problem above the usage text and returns 2, so a caller can return its value
// directly.
int Usage(const char* problem) {
    std::fprintf(stderr,
                 "%s\nusage: velm-tool bring-back [--timing] [--parts HEX] DATA_DIR SOURCE\n"
                 "       (SOURCE is the copy's product folder or the folder the take-out was given)\n",
                 problem);
    return 2;
}

// Reads a base-16 number written without a "0x" prefix, since from_chars takes none. For example,
// "9" gives bits 1 and 8. Empty text, trailing characters or any bit outside kBringBackEveryPart
// give nullopt.
std::optional<int> ParseParts(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        (value & ~settings::kBringBackEveryPart) != 0)
        return std::nullopt;
    return value;
}

// The folder table made again, so that it knows the folders the run made; the rows of the
// folders it knew stay.
void RebuildFolders(DataStore& data, store::ListSet& lists) {
    // Each message from the rebuild goes to standard error as one line. The outside-folder slots
    // it fills are not used afterwards.
    store::FolderRebuildInput input;
    input.dataFolder = data.folder;
    input.mailRoot = lists.paths().mailRoot;
    input.catalogue = &data.settings.displayItems;
    input.showMessage = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", OneLine(message).c_str());
    };
    store::OutsideFolderSlots registered;
    store::RebuildFolderTable(lists.folders(), data.settings.accounts, input, registered);
}

// "--timing" counts only as the first argument. Once it is removed, "--parts HEX" is recognised
// only when exactly four arguments remain. So "--parts 9 DATA SRC" works, but an option in any
// other place falls to the usage text.
int RunBringBack(const Arguments& given) {
    Arguments args = given;
    const bool timing = !args.empty() && args[0] == "--timing";
    if (timing)
        args.erase(args.begin());
    int parts = settings::kBringBackEveryPart;
    size_t first = 0;
    if (args.size() == 4 && args[0] == "--parts") {
        const std::optional<int> value = ParseParts(args[1]);
        if (!value)
            return Usage("the parts are a hexadecimal number of the bits 1, 4, 8 and 10");
        parts = *value;
        // first now points at DATA_DIR, with SOURCE right after it.
        first = 2;
    } else if (args.size() != 2) {
        return Usage("DATA_DIR and SOURCE expected");
    }
    std::error_code ec;
    if (!fs::is_directory(args[first], ec))
        return Usage("DATA_DIR is no folder");
    // The lock and the DataStore are given the same normalised path.
    const auto writeLock = LockForWriting(NormalFolderPath(args[first]));
    if (!writeLock)
        return 1;
    DataStore data(NormalFolderPath(args[first]));
    // SOURCE may be the copy's product folder or the take-out folder, and BringBackSourceFolder
    // turns either into the folder used. A source refused against the data folder ends the run
    // with exit 1 before any list is loaded.
    const fs::path source = settings::BringBackSourceFolder(args[first + 1]);
    if (settings::BringBackSourceRefused(source, data.folder)) {
        std::fprintf(stderr, "%s\n", OneLine(settings::BringBackRefusedText(source.string())).c_str());
        return 1;
    }
    store::ListSet lists;
    LoadStartLists(data, lists);
    // The clock starts after the lists are loaded, so "--timing" covers the bring-back and the
    // adding of its rows.
    const auto start = std::chrono::steady_clock::now();
    settings::BringBackOptions options;
    options.dataFolder = data.folder;
    options.source = source;
    options.parts = parts;
    options.home = settings::IndexHomeLists(lists, data.settings.accounts);
    settings::BringBackResult result = settings::BringBackMailEnvironment(std::move(options)).Run();

    // The folder table is rebuilt only when the run made folders, and before rows are added to
    // them.
    if (result.foldersCreated)
        RebuildFolders(data, lists);
    store::SendItemFileEnv env;
    env.mailRoot = lists.paths().mailRoot;
    env.dataFolder = data.folder;
    // The send lists are read whole once, so their list files keep every item.
    for (int listId : {store::kSentListId, store::kDraftsListId, store::kPendingListId}) {
        // The break stops at the first brought item of this list. A list with many brought items
        // is filled only once, and a list with none is not read at all.
        for (const settings::BroughtItem& item : result.items) {
            if (item.listId == listId) {
                store::FillSendItemRows(*lists.FindList(listId), env.mailRoot, env);
                break;
            }
        }
    }
    // AddBroughtRows returns the ids of the lists it changed, which are the ones saved below.
    const std::vector<int> changed = settings::AddBroughtRows(lists, data.settings.accounts, result, env);
    if (timing)
        std::fprintf(stderr, "bring-back %.3f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bool saved = true;
    for (int listId : changed) {
        store::ListPane* pane = lists.FindList(listId);
        // saved is placed last, so every list is still written after one fails. An id with no pane
        // counts as a failure.
        saved = pane && store::SavePaneListFile(lists, *pane, {}, data.secrets).ok() && saved;
    }
    // These lines and the counts are printed whatever the status, before the exit code is chosen.
    for (const std::string& file : result.nameTaken)
        std::printf("name taken\t%s\n", file.c_str());
    for (const std::string& file : result.droppedRecords)
        std::printf("outside its item folder\t%s\n", file.c_str());
    std::printf("mails\t%d\ndrafts\t%d\npending\t%d\nsent\t%d\naddresses\t%d\n", result.mails, result.drafts,
                result.pending, result.sent, result.addresses);
    // When the bring-back did not finish, its summary is printed in place of the save failure.
    // Both cases exit 1.
    if (result.status != settings::BringBackStatus::Done) {
        std::fprintf(stderr, "%s\n", settings::BringBackSummary(result).c_str());
        if (!result.error.empty())
            std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    if (!saved) {
        std::fprintf(stderr, "a list file could not be written\n");
        return 1;
    }
    return 0;
}

// The help text and RunBringBack are registered under the name "bring-back".
const Command kBringBack{
    "bring-back",
    "bring-back [--timing] [--parts HEX] DATA_DIR SOURCE   bring new mail home from a taken-out copy "
    "and print the counts; --timing prints the seconds of the bring-back itself (lists "
    "loaded) on standard error",
    RunBringBack};

} // namespace

} // namespace tool
