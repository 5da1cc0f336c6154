#include "ToolLists.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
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
#include "store/RowCompare.h"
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

std::vector<int> FillListsFromListFiles(DataStore& data, store::ListSet& lists) {
    store::LoadListFile(lists, store::kJunkSenderListId, data.settings.accounts, data.secrets);
    return store::FillStartListsFromListFiles(lists, data.settings.accounts, data.secrets);
}

std::vector<int> LoadStartListsFromListFiles(DataStore& data, store::ListSet& lists) {
    PrepareLists(data, lists);
    return FillListsFromListFiles(data, lists);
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

namespace {

// The pane `velm-tool list` prints a folder from: the default columns in their own sort order.
void InitListedPane(store::ListPane& listed, const std::string& folder) {
    listed.InitForList(store::kFirstFolderListId, common::DisplayItemCatalogue());
    listed.inUse = true;
    listed.folderKind = store::kFolderUser;
    listed.folderPath = folder;
}

// The column of `from` that shows what column `column` of `to` shows; -1 when none does.
int SameDatumColumn(const store::ListPane& to, int column, const store::ListPane& from) {
    const store::MailDatum datum = store::MailDatumAt(to.columns, column);
    return datum == store::MailDatum::kNone ? -1 : store::MailColumnOf(from.columns, datum);
}

// The rows of `pane`, a mail folder's list, in the order the folder lists their files; nothing
// when its rows do not name exactly the mail files the folder lists.
std::optional<std::vector<int>> HeldRowsInFolderOrder(const store::ListPane& pane) {
    bool allRegular = false;
    const std::optional<std::vector<std::string>> names =
        store::ReadMailFileNames(pane.folderPath, allRegular);
    const int fileColumn = pane.columns.fileColumn;
    if (!names || !allRegular || names->size() != static_cast<std::size_t>(pane.rows.Count()) ||
        fileColumn < 0)
        return std::nullopt;
    // A folder's row names its file by the file's name in the folder.
    std::unordered_map<std::string_view, int> rowOfName;
    rowOfName.reserve(names->size());
    for (int row = 0; row < pane.rows.Count(); ++row) {
        const std::string_view name = pane.rows.Cell(row, fileColumn);
        if (name.empty() || name.find('/') != std::string::npos || !rowOfName.emplace(name, row).second)
            return std::nullopt;
    }

    std::vector<int> rows;
    rows.reserve(names->size());
    for (const std::string& name : *names) {
        const auto it = rowOfName.find(name);
        if (it == rowOfName.end())
            return std::nullopt;
        rows.push_back(it->second);
    }
    return rows;
}

// The rows of `pane`, a mail folder's list, in the order `velm-tool list` prints its folder,
// sorted by the keys of the cells the pane already holds, so no mail is opened. Nothing when that
// cannot be told from them: when its rows do not name exactly the mail files the folder lists, or
// the pane lacks the column that order sorts by.
std::optional<std::vector<int>> ListOrderFromHeldRows(const store::ListPane& pane) {
    store::ListPane listed;
    InitListedPane(listed, pane.folderPath);
    const int sortColumn = listed.sortColumn();
    const store::SortKind kind = store::SortKindOf(listed, sortColumn);
    // The pane's column that sorts alike: the icon, or the column of the same datum (a subject
    // falls back on the sent date in both or in neither).
    const int heldColumn = kind == store::SortKind::kIcon ? 0 : SameDatumColumn(listed, sortColumn, pane);
    if (heldColumn < 0 || store::SortKindOf(pane, heldColumn) != kind)
        return std::nullopt;
    if (kind == store::SortKind::kSubject &&
        (store::MailColumnOf(listed.columns, store::MailDatum::kSentDate) < 0) !=
            (store::MailColumnOf(pane.columns, store::MailDatum::kSentDate) < 0))
        return std::nullopt;

    // The rows in the order the folder lists their files, then sorted as the list sorts them:
    // rows of equal keys keep the folder's order.
    const std::optional<std::vector<int>> held = HeldRowsInFolderOrder(pane);
    if (!held)
        return std::nullopt;
    const std::vector<int>& rows = *held;
    const store::RowKeyMaker maker(pane, heldColumn);
    std::vector<store::RowSortKey> keys;
    keys.reserve(rows.size());
    for (int row : rows)
        keys.push_back(maker.KeyOf(pane.rows.Row(row)));
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    const bool ascending = listed.sortAscending();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const store::RowSortKey& ka = keys[static_cast<std::size_t>(a)];
        const store::RowSortKey& kb = keys[static_cast<std::size_t>(b)];
        return ascending ? ka < kb : kb < ka;
    });
    for (int& place : order)
        place = rows[static_cast<std::size_t>(place)];
    return order;
}

} // namespace

std::optional<std::vector<int>> EveryRowNumbered(const store::ListPane& pane,
                                                 const std::vector<int>& numbers) {
    const std::size_t count = static_cast<std::size_t>(pane.rows.Count());
    if (numbers.size() != count)
        return std::nullopt;
    std::vector<bool> named(count, false);
    for (int number : numbers) {
        if (number < 1 || static_cast<std::size_t>(number) > count ||
            named[static_cast<std::size_t>(number - 1)])
            return std::nullopt;
        named[static_cast<std::size_t>(number - 1)] = true;
    }
    if (!HeldRowsInFolderOrder(pane))
        return std::nullopt;
    std::vector<int> rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    return rows;
}

std::vector<int> RowsInListOrder(store::ListSet& lists, const common::AccountTable& accounts,
                                 const store::ListPane& pane, const std::vector<int>& numbers) {
    std::vector<int> rows;
    if (const std::optional<std::vector<int>> order = ListOrderFromHeldRows(pane)) {
        for (int number : numbers)
            rows.push_back(number <= static_cast<int>(order->size()) ? (*order)[number - 1] : -1);
        return rows;
    }
    store::ListSet listed;
    store::ListPane& fresh = listed.folders().Entry(0);
    InitListedPane(fresh, pane.folderPath);
    store::ListFolderMails(pane.folderPath, fresh);
    std::unordered_map<std::string, int> rowOfFile;
    for (int row = 0; row < pane.rows.Count(); ++row)
        rowOfFile.emplace(store::GetListRowFilePath(lists, accounts, pane, row), row);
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
