// velm-tool other-tree: the folder tree's rows of the mail program a user had before, as the
// window builds them, and the cached lists that building them dropped.

#include <cstdio>
#include <filesystem>

#include "Commands.h"
#include "DataStore.h"
#include "common/DataFolder.h"
#include "platform/ProgramPath.h"
#include "settings/OtherProgramTree.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/TreeItemStore.h"

namespace tool {

namespace {

// The catalogue's name of the other-program item.
std::string OtherProgramItemName(common::DisplayItemCatalogue& catalogue) {
    // Walks the folder tree table's entries in order and answers the short name of the first one
    // whose alignment equals the other-programs tree id.
    for (int n = 0; n < common::DisplayItemCatalogue::kEntryCount; ++n) {
        const common::CDisplayItem& entry = catalogue.Entry(common::kFolderTreeTable, n);
        if (entry.alignment == store::kTreeOtherProgramsId)
            return entry.shortName;
    }
    // No entry matched: the node name is left empty.
    return {};
}

int RunOtherTree(const Arguments& args) {
    // Only one argument, the data folder, is taken; any other count prints the usage and exits
    // with 2.
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: velm-tool other-tree DATA_DIR\n");
        return 2;
    }
    DataStore data(args[0]);
    settings::OtherProgramTreeInput input;
    input.storeFolder = data.settings.otherMailStoreDir;
    input.mailRoot = common::MailRoot(data.folder);
    input.nodeName = OtherProgramItemName(data.settings.displayItems);
    input.savedComputer = data.settings.computerName;
    input.currentComputer = platform::GetComputerName();
    store::TreeItemStore tree;
    // The tree starts empty, so every row printed below comes from this one call, which also
    // reports the cached list files it deleted.
    const settings::OtherProgramTreeResult result = settings::AddOtherProgramTree(tree, input);
    for (int item = 0; item < tree.ItemCount(); ++item) {
        const std::string& count = tree.GetItemText(item, store::kTreeColumnCount);
        // One line a row, tab-separated: the item's level, its column-0 name, its count column and
        // its extra column (the folder).
        std::printf("%d\t%s\t%s\t%s\n", tree.GetItemLevel(item), tree.GetItemText(item, 0).c_str(),
                    count.c_str(), tree.GetItemText(item, store::kTreeColumnExtra).c_str());
    }
    // The dropped lines come only after all the tree rows, one deleted list file each.
    for (const std::filesystem::path& dropped : result.droppedLists)
        std::printf("dropped\t%s\n", dropped.c_str());
    return 0;
}

// The command's name, its help line and the function that runs it.
const Command kOtherTree{"other-tree",
                         "other-tree DATA_DIR   the folder tree's rows of the former mail program's store "
                         "(\"WindowsMailDir\"): level, name, mail count and folder, one a line; then "
                         "\"dropped\" and each cached list file the build deleted",
                         RunOtherTree};

} // namespace

} // namespace tool
