#include "ToolLists.h"

#include <cstdlib>

#include <cstdio>
#include <string>
#include <system_error>
#include <unordered_map>

#include "ToolText.h"
#include "common/DataFolder.h"
#include "settings/OtherProgramStore.h"
#include "store/FolderListing.h"
#include "store/FolderTable.h"
#include "store/ListFileLoad.h"
#include "store/ListIds.h"
#include "store/PaneSettings.h"
#include "store/RowFiles.h"
#include "store/SendItemList.h"
#include "store/StartLists.h"

namespace tool {

void PrepareLists(DataStore& data, store::ListSet& lists) {
    common::AppSettings& settings = data.settings;
    store::StorePaths& paths = lists.paths();
    paths.dataFolder = data.folder;
    paths.mailRoot = common::MailRoot(data.folder);
    paths.backupFolder = common::ResolveBackupFolder(settings.backupFolder, data.folder).string();
    settings::FillOtherProgramPaths(paths, settings.otherMailStoreDir);
    store::InitListPanes(lists, settings.displayItems);
    store::FolderRebuildInput input;
    input.dataFolder = data.folder;
    input.mailRoot = paths.mailRoot;
    input.catalogue = &settings.displayItems;
    input.showMessage = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", OneLine(message).c_str());
    };
    store::OutsideFolderSlots registered;
    store::RebuildFolderTable(lists.folders(), settings.accounts, input, registered);
}

namespace {

void LoadFolderSettings(DataStore& data, store::ListSet& lists) {
    for (int i = 0; i < store::kFolderCount; ++i) {
        store::ListPane& entry = lists.folders().Entry(i);
        if (entry.inUse)
            store::LoadPaneSettings(entry, lists, data.settings.accounts, data.secrets);
    }
}

} // namespace

void LoadAllPaneSettings(DataStore& data, store::ListSet& lists) {
    for (int listId : store::kSpecialListIds)
        if (store::ListPane* pane = lists.FindList(listId))
            store::LoadPaneSettings(*pane, lists, data.settings.accounts, data.secrets);
    LoadFolderSettings(data, lists);
}

void LoadStartLists(DataStore& data, store::ListSet& lists) {
    PrepareLists(data, lists);
    LoadFolderSettings(data, lists);
    store::LoadListFile(lists, store::kJunkSenderListId, data.settings.accounts, data.secrets);
    store::FillStartLists(lists, data.settings.accounts);
}

std::vector<int> LoadStartListsFromListFiles(DataStore& data, store::ListSet& lists) {
    PrepareLists(data, lists);
    store::LoadListFile(lists, store::kJunkSenderListId, data.settings.accounts, data.secrets);
    return store::FillStartListsFromListFiles(lists, data.settings.accounts, data.secrets);
}

namespace fs = std::filesystem;

std::optional<std::vector<int>> ParseRowNumbers(const std::vector<std::string>& args, std::size_t first) {
    std::vector<int> numbers;
    for (std::size_t i = first; i < args.size(); ++i) {
        char* end = nullptr;
        const long number = std::strtol(args[i].c_str(), &end, 10);
        if (args[i].empty() || *end != '\0' || number < 1 || number > 10000000) {
            std::fprintf(stderr, "not a row number: %s\n", args[i].c_str());
            return std::nullopt;
        }
        numbers.push_back(static_cast<int>(number));
    }
    return numbers;
}

fs::path NormalFolderPath(const fs::path& path) {
    std::error_code ec;
    fs::path normal = fs::absolute(path, ec).lexically_normal();
    if (!normal.has_filename() && normal.has_parent_path())
        normal = normal.parent_path();
    return normal;
}

store::ListPane* PaneOfFolder(store::ListSet& lists, const fs::path& mailRoot, const fs::path& folder) {
    const fs::path full = NormalFolderPath(folder);
    for (int listId : {store::kTrashListId, store::kJunkListId, store::kDraftsListId, store::kSentListId,
                       store::kPendingListId}) {
        const std::string name = listId == store::kTrashListId  ? "Dust"
                                 : listId == store::kJunkListId ? "Spam"
                                                                : store::SendItemFolderName(listId);
        if (full == NormalFolderPath(mailRoot / name))
            return lists.FindList(listId);
    }
    return lists.folders().FindFolderByPath(full.string());
}

std::vector<int> RowsInListOrder(store::ListSet& lists, const common::AccountTable& accounts,
                                 const store::ListPane& pane, const std::vector<int>& numbers) {
    store::ListSet listed;
    store::ListPane& fresh = listed.folders().Entry(0);
    fresh.InitForList(store::kFirstFolderListId, common::DisplayItemCatalogue());
    fresh.inUse = true;
    fresh.folderKind = store::kFolderUser;
    fresh.folderPath = pane.folderPath;
    store::ListFolderMails(pane.folderPath, fresh);
    std::unordered_map<std::string, int> rowOfFile;
    for (int row = 0; row < pane.rows.Count(); ++row)
        rowOfFile.emplace(store::GetListRowFilePath(lists, accounts, pane, row), row);
    std::vector<int> rows;
    for (int number : numbers) {
        int found = -1;
        if (number <= fresh.rows.Count()) {
            const auto it = rowOfFile.find(
                (fs::path(pane.folderPath) / fresh.rows.Cell(number - 1, fresh.columns.fileColumn)).string());
            if (it != rowOfFile.end())
                found = it->second;
        }
        rows.push_back(found);
    }
    return rows;
}

} // namespace tool
