// velm-tool rebuild: every list rebuilt from the mail and record files of a data folder and
// written to its list file, as the command "rebuild all lists" of the main window does; the rows
// of each list counted on the output.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "WriteLock.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"
#include "store/ListRebuild.h"
#include "store/ListSet.h"
#include "store/SendItemRebuild.h"

namespace tool {

namespace {

constexpr const char* kUsage = "usage: velm-tool rebuild [--upgrade] [--threads N] DATA_DIR\n";

// The name of a list on the output: the folder's display name, else the list's own name.
std::string ListName(store::ListSet& lists, int listId) {
    if (store::IsFolderListId(listId))
        return lists.FindList(listId)->displayName;
    switch (listId) {
    case store::kDraftsListId:
        return "drafts";
    case store::kSentListId:
        return "sent";
    case store::kPendingListId:
        return "pending";
    case store::kAddressListId:
        return "address list";
    case store::kOtherProgramsListId:
        return "other program";
    default:
        return store::ListDisplayName(listId);
    }
}

int RunRebuild(const Arguments& args) {
    store::RebuildRequest request;
    std::string folder;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--upgrade") {
            request.upgradeRun = true;
        } else if (args[i] == "--threads" && i + 1 < args.size()) {
            const std::string& text = args[++i];
            auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), request.threads);
            if (error != std::errc() || end != text.data() + text.size() || request.threads < 0) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (!args[i].starts_with("--") && folder.empty()) {
            folder = args[i];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        std::fputs(folder.empty() ? kUsage : "rebuild: no such data folder\n", stderr);
        return 2;
    }

    const auto writeLock = LockForWriting(folder);
    if (!writeLock)
        return 1;
    DataStore data(folder);
    common::AppSettings& settings = data.settings;
    store::ListSet lists;
    PrepareLists(data, lists);
    // The lists are written back with their settings files: those are read first, or every
    // folder's sorting, backup and forwarding would be written back as the defaults.
    LoadAllPaneSettings(data, lists);

    store::RebuildHooks hooks;
    store::SendItemFileEnv env;
    env.mailRoot = lists.paths().mailRoot;
    env.dataFolder = data.folder;
    store::AddSendItemHooks(hooks, env);
    hooks.onListRebuilt = [&lists](int listId, std::unique_ptr<store::ListPane> rebuilt) {
        if (store::ListPane* pane = lists.FindList(listId))
            store::AdoptRebuiltRows(*pane, *rebuilt);
    };
    store::RebuildResult result = store::RebuildMailLists(lists, settings.accounts, request, hooks);
    if (result.refused || result.cancelled) {
        std::fprintf(stderr, "rebuild: %s\n", result.refused ? "another rebuild is running" : "cancelled");
        return 1;
    }
    for (const auto& [from, to] : result.renamed)
        std::fprintf(stderr, "renamed %s -> %s\n", from.c_str(), to.c_str());
    for (const std::string& copy : result.duplicates)
        std::fprintf(stderr, "second copy set aside: %s\n", copy.c_str());

    // The list files are written as the command that rebuilds all lists leaves them; a list that
    // was not rebuilt here keeps the file it has.
    std::set<int> rebuilt(result.rebuiltLists.begin(), result.rebuiltLists.end());
    auto keepUnlessRebuilt = [&rebuilt](store::ListPane& pane) {
        if (!rebuilt.count(pane.listId))
            pane.rows.modified = pane.rows.loaded = false;
    };
    for (int listId : store::kSpecialListIds)
        keepUnlessRebuilt(*lists.FindList(listId));
    for (int i = 0; i < store::kFolderCount; ++i)
        keepUnlessRebuilt(lists.folders().Entry(i));
    int failures = 0;
    for (const store::ListFileResult& saved : store::SaveAllListFiles(lists, {}, data.secrets, false)) {
        const std::string message = store::ListFileMessage(saved);
        if (!message.empty()) {
            std::fprintf(stderr, "%s\n", message.c_str());
            ++failures;
        }
    }
    for (int listId : result.rebuiltLists) {
        const store::ListPane* pane = lists.FindList(listId);
        std::printf("%d\t%d\t%s\n", listId, pane->rows.Count(), OneLine(ListName(lists, listId)).c_str());
    }
    std::printf("files\t%d\n", result.handled);
    return failures == 0 ? 0 : 1;
}

const Command kRebuild{"rebuild",
                       "rebuild [--upgrade] [--threads N] DATA_DIR   rebuild every list from the mail files",
                       RunRebuild};

} // namespace

} // namespace tool
