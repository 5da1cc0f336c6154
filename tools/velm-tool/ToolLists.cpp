#include "ToolLists.h"

#include <cstdio>
#include <string>

#include "ToolText.h"
#include "common/DataFolder.h"
#include "store/FolderTable.h"
#include "store/ListFileLoad.h"
#include "store/ListIds.h"
#include "store/OtherProgramStore.h"
#include "store/PaneSettings.h"
#include "store/StartLists.h"

namespace tool {

void PrepareLists(DataStore& data, store::ListSet& lists) {
    common::AppSettings& settings = data.settings;
    store::StorePaths& paths = lists.paths();
    paths.dataFolder = data.folder;
    paths.mailRoot = common::MailRoot(data.folder);
    paths.backupFolder = common::ResolveBackupFolder(settings.backupFolder, data.folder).string();
    store::FillOtherProgramPaths(paths, settings.otherMailStoreDir);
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

void LoadStartLists(DataStore& data, store::ListSet& lists) {
    PrepareLists(data, lists);
    for (int i = 0; i < store::kFolderCount; ++i) {
        store::ListPane& entry = lists.folders().Entry(i);
        if (entry.inUse)
            store::LoadPaneSettings(entry, lists, data.settings.accounts, data.secrets);
    }
    store::LoadListFile(lists, store::kJunkSenderListId, data.settings.accounts, data.secrets);
    store::FillStartLists(lists, data.settings.accounts);
}

} // namespace tool
