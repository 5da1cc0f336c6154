// velm-tool popup: a right-click menu of the main window as data, built by the same code as the
// window's menus from the data folder as the program finds it at start.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "common/Signatures.h"
#include "mainwnd/ButtonPopups.h"
#include "mainwnd/FolderTreePopup.h"
#include "mainwnd/ListPopups.h"
#include "mainwnd/PopupGather.h"
#include "platform/ProgramPath.h"
#include "reading/WebPopups.h"
#include "settings/OtherProgramTree.h"
#include "store/FolderTreeBuild.h"
#include "store/FolderTreeRows.h"
#include "store/ListIds.h"
#include "store/SendItemList.h"
#include "store/TreeItemStore.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: velm-tool popup DATA_DIR KIND [--list ID] [--rows N...] [--tree ROW] [--code C] [--arg A]\n"
    "KIND: tree, tool-view, list, receive, signature, mark, delete-all, read-all, web\n";

// The parsed options. When an option is absent its default stands: the first folder's list, tree
// row -1 (which the tree kind's range check rejects), and 0 for code, argument and view kind.
struct PopupArguments {
    std::string kind;
    int listId = store::kFirstFolderListId;
    std::vector<int> rows;
    int treeRow = -1;
    int code = 0;
    int argument = 0;
    int viewKind = 0;
};

// args[0] is the data folder and args[1] the kind, so options are read from index 2. The result is
// false with fewer than two arguments, on an unknown option, or when an option lacks its value.
bool ParseArguments(const Arguments& args, PopupArguments& out) {
    if (args.size() < 2)
        return false;
    out.kind = args[1];
    for (size_t i = 2; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Reads the next argument with atoi and moves `i` past it; false only when there is no
        // next argument. Text that is not a number becomes 0 rather than an error.
        auto value = [&](int& into) {
            if (i + 1 >= args.size())
                return false;
            into = std::atoi(args[++i].c_str());
            return true;
        };
        // Takes every following argument up to the next one that starts with "--", possibly none:
        // "--rows 3 5 --list 7" gives rows {3, 5} and then list 7.
        if (name == "--rows") {
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                out.rows.push_back(std::atoi(args[++i].c_str()));
        } else if (!((name == "--list" && value(out.listId)) || (name == "--tree" && value(out.treeRow)) ||
                     (name == "--code" && value(out.code)) || (name == "--arg" && value(out.argument)) ||
                     (name == "--view" && value(out.viewKind)))) {
            // Reached when the name is none of the options, or when it is one but its value is
            // missing; `value` only runs once the name has matched.
            return false;
        }
    }
    return true;
}

// The send items, which the start leaves to their views, are read for their menus too.
void LoadSendItems(DataStore& data, store::ListSet& lists) {
    // For each of the drafts, sent and pending lists that the set holds, the rows are filled from
    // their files; a list the set lacks is skipped.
    store::SendItemFileEnv env;
    env.mailRoot = lists.paths().mailRoot;
    env.dataFolder = data.folder;
    for (int id : {store::kDraftsListId, store::kSentListId, store::kPendingListId})
        if (store::ListPane* pane = lists.FindList(id))
            store::FillSendItemRows(*pane, env.mailRoot, env);
}

// The tree as the window builds it at start; the shown row `row`'s menu.
int PrintTreePopup(DataStore& data, store::ListSet& lists, const mainwnd::PopupSources& sources, int row) {
    store::TreeItemStore tree;
    store::FolderTreeSource source(data.settings.displayItems, lists, data.settings.accounts);
    // The hook builds the other program's part of the tree into the tree it is handed, under the
    // name it is handed, from the same settings that other-tree uses, with the mail root taken
    // from the lists' paths.
    source.addOtherProgramTree = [&](store::TreeItemStore& into, const std::string& name) {
        settings::OtherProgramTreeInput input;
        input.storeFolder = data.settings.otherMailStoreDir;
        input.mailRoot = lists.paths().mailRoot;
        input.nodeName = name;
        input.savedComputer = data.settings.computerName;
        input.currentComputer = platform::GetComputerName();
        settings::AddOtherProgramTree(into, input);
    };
    store::BuildFolderTree(tree, source);
    // A row outside the built tree is an error with exit 1. An empty tree reports "0 to -1".
    if (row < 0 || row >= tree.RowCount()) {
        std::fprintf(stderr, "popup: the tree has rows 0 to %d\n", tree.RowCount() - 1);
        return 1;
    }
    // The shown row is turned into its item id, which the gathering step and its folder text work
    // from.
    const int id = store::TreeRowId(tree, row);
    const mainwnd::PopupContext context = mainwnd::GatherTreePopup(
        sources, id, tree.GetRowLevel(row), tree.GetRowText(row, store::kTreeColumnExtra));
    std::fputs(frame::FormatPopup(mainwnd::FolderTreePopup(context)).c_str(), stdout);
    return 0;
}

int RunPopup(const Arguments& args) {
    PopupArguments a;
    if (!ParseArguments(args, a)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The data folder is read only once the arguments have parsed.
    DataStore data(args[0]);
    store::ListSet lists;
    // The send items are loaded after the start lists, so the list menus for drafts, sent and
    // pending see their rows.
    LoadStartLists(data, lists);
    LoadSendItems(data, lists);
    const mainwnd::PopupSources sources{lists, data.settings, a.viewKind, false, true};
    common::CSignatureSet signatures;
    // The signatures are loaded for every kind, though only the signature and web menus use them.
    common::LoadSaveSignatures(common::SignatureMode::Load, signatures, lists.paths().mailRoot);

    frame::PopupItems items;
    // The tree kind returns on its own, since it needs its own tree build and its own error path
    // for the row.
    if (a.kind == "tree")
        return PrintTreePopup(data, lists, sources, a.treeRow);
    if (a.kind == "tool-view")
        items = mainwnd::ToolViewPopup(mainwnd::GatherTreePopup(sources, 0, 0, ""));
    else if (a.kind == "list")
        items = mainwnd::ListPopup(mainwnd::GatherListPopup(sources, a.listId, a.rows));
    else if (a.kind == "receive")
        items = mainwnd::ReceiveAccountPopup(
            mainwnd::ReceiveAccountEntries(lists.folders(), data.settings.accounts));
    else if (a.kind == "signature")
        items = mainwnd::SignaturePopup(signatures);
    else if (a.kind == "mark")
        items = mainwnd::MarkPopup();
    else if (a.kind == "delete-all")
        items = mainwnd::DeleteAllPopup(a.viewKind);
    else if (a.kind == "read-all")
        items = mainwnd::MarkAllReadPopup();
    else if (a.kind == "web")
        items = reading::WebPopup(a.code, a.argument, signatures);
    else {
        // An unknown kind prints the usage and exits with 2, but only after the data folder has
        // been read.
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::fputs(frame::FormatPopup(items).c_str(), stdout);
    return 0;
}

// Unlike kUsage, this help line also names --view.
const Command kPopup{
    "popup",
    "popup DATA_DIR KIND [--list ID] [--rows N...] [--tree ROW] [--view K] [--code C] [--arg A]   "
    "a right-click menu as the window builds it, one item a line: command, caption and state "
    "(\"-\" a separator, \">\" a submenu, its items indented); KIND tree (ROW counts the tree's "
    "rows from 0 as the window shows them at start), tool-view, list (ID with rows N... "
    "selected), receive, signature, mark, delete-all, read-all, web (code C, argument A)",
    RunPopup};

} // namespace

} // namespace tool
