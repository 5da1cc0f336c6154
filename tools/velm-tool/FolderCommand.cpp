// velm-tool folder: the folder commands of the folder tree's popup run on a data folder without a
// window, through the same handlers; the questions they ask are answered by flags.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Commands.h"
#include "DataStore.h"
#include "ToolLists.h"
#include "ToolText.h"
#include "WriteLock.h"
#include "common/DataFolder.h"
#include "frame/RunContext.h"
#include "store/FolderCommands.h"
#include "store/FolderNameRules.h"
#include "store/FolderTable.h"
#include "store/ListFileSave.h"
#include "store/ListIds.h"

namespace tool {

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: velm-tool folder DATA_DIR create PARENT NAME | rename FOLDER NAME | delete FOLDER [--cancel] |\n"
    "       register DIR [--start-drive] | exclude FOLDER [--cancel]\n";

// No window: the table is rebuilt as the window rebuilds it; nothing is shown. Every message goes
// on a line of standard output; questions are answered OK unless told to cancel, the folder
// chooser with the directory given.
class ToolFolderHost : public store::FolderCommandHost {
public:
    bool agree = true;
    std::string folder;

    explicit ToolFolderHost(frame::RunContext& run) : m_run(run) {}
    void ReloadFolderTable() override {
        store::FolderRebuildInput input;
        input.dataFolder = m_run.dataFolder;
        input.mailRoot = common::MailRoot(m_run.dataFolder);
        input.catalogue = &m_run.settings.displayItems;
        input.showMessage = [](const std::string& message) {
            std::fprintf(stderr, "%s\n", OneLine(message).c_str());
        };
        store::OutsideFolderSlots registered;
        store::RebuildFolderTable(m_run.lists.folders(), m_run.settings.accounts, input, registered);
    }
    void RebuildFolderTree() override {}
    void RefreshTreeCounts() override {}
    void SelectTreeRowForList(int) override {}
    void SetTreeRowCount(int, int) override {}
    void SwitchToList(int, bool) override {}
    void ClearViewHistory() override {}
    void CloseViewersOfList(int) override {}
    void OpenFolderInShell(const std::string& path) override { std::printf("open: %s\n", path.c_str()); }
    void FillRosterCombo() override {}
    void ShowMessage(const std::string& text, store::FolderNotice) override {
        std::printf("message: %s\n", OneLine(text).c_str());
    }
    bool AskOkCancel(const std::string& text) override {
        std::printf("question: %s -> %s\n", OneLine(text).c_str(), agree ? "OK" : "Cancel");
        return agree;
    }
    std::string ChooseFolder(const std::string&) override { return folder; }

private:
    frame::RunContext& m_run;
};

// A path as the folder table keeps it: absolute, without "." or ".." and without a closing "/".
std::string Normal(const std::string& path) {
    std::error_code ec;
    std::string normal = fs::absolute(path, ec).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// The list id of the in-use folder at exactly `path`; 0 (with a message) when none.
int FolderListId(const store::ListSet& lists, const std::string& path) {
    for (int i = 0; i < store::kFolderCount; ++i) {
        const store::ListPane& entry = lists.folders().Entry(i);
        if (entry.inUse && entry.folderPath == path)
            return entry.listId;
    }
    std::fprintf(stderr, "no mail folder %s\n", path.c_str());
    return 0;
}

// The folder-name dialog's OK on `name`: the new folder's path, or nothing (with the dialog's
// warning) when the name is refused.
std::optional<std::string> CheckName(const std::string& name, const std::string& currentName,
                                     const std::string& parent, bool rename) {
    const store::FolderNameAnswer answer = store::CheckFolderNameAnswer(name, currentName, parent, rename);
    if (answer.outcome == store::FolderNameAnswer::kAccept)
        return answer.path;
    std::fprintf(
        stderr, "%s\n",
        OneLine(answer.outcome == store::FolderNameAnswer::kCancel ? "the same name" : answer.message)
            .c_str());
    return std::nullopt;
}

int RunFolder(const Arguments& given) {
    Arguments args;
    bool cancel = false;
    bool startDrive = false;
    for (const std::string& arg : given) {
        if (arg == "--cancel")
            cancel = true;
        else if (arg == "--start-drive")
            startDrive = true;
        else
            args.push_back(arg);
    }
    std::error_code ec;
    if (args.size() < 3 || !fs::is_directory(args[0], ec)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& verb = args[1];
    const size_t wanted = verb == "create" || verb == "rename" ? 4 : 3;
    if (args.size() != wanted) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    const auto writeLock = LockForWriting(fs::absolute(args[0], ec));
    if (!writeLock)
        return 1;
    DataStore data(fs::absolute(args[0], ec));
    frame::RunContext run(data.folder, data.folder, "");
    run.settings = data.settings;
    LoadStartLists(data, run.lists);
    ToolFolderHost host(run);
    host.agree = !cancel;
    store::FolderCommands commands({run.lists, run.settings.accounts, run.secrets, run.dataFolder, run.view,
                                    run.view.viewKind, run.view.menuTargetListId, run.flags.bulkChange,
                                    run.upgradeRun},
                                   host);

    bool done = false;
    if (verb == "register") {
        // The window's chooser offers only directories.
        if (!fs::is_directory(args[2], ec)) {
            std::fprintf(stderr, "no directory %s\n", args[2].c_str());
            return 1;
        }
        host.folder = Normal(args[2]);
        done = commands.RegisterOutsideFolder(startDrive ? 1 : 0);
    } else if (verb == "create") {
        const std::string parent = Normal(args[2]);
        if (commands.CanCreateFolder())
            if (std::optional<std::string> path = CheckName(args[3], "", parent, false))
                done = commands.CreateFolder(*path);
    } else {
        const int listId = FolderListId(run.lists, Normal(args[2]));
        if (listId == 0)
            return 1;
        run.view.menuTargetListId = listId;
        if (verb == "delete") {
            done = commands.OnDeleteFolder();
        } else if (verb == "exclude") {
            done = commands.OnExcludeOutsideFolder();
        } else if (verb == "rename") {
            const store::ListPane* folder = commands.TargetFolder();
            const std::string oldPath = folder->folderPath;
            if (folder->folderKind == store::kFolderAccountReceive && folder->nestingLevel == 0) {
                std::fputs("an account's receive folder is renamed with its account\n", stderr);
                return 1;
            }
            const std::string parent = fs::path(oldPath).parent_path().string();
            if (std::optional<std::string> path = CheckName(args[3], folder->displayName, parent, true))
                done = commands.RenameFolderTo(listId, args[3], *path);
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (!done)
        return 1;
    // The trash and junk rows may name new places; the program writes them at its end.
    for (int listId : {store::kTrashListId, store::kJunkListId})
        store::SaveListFile(run.lists, listId, {}, run.secrets);
    std::puts("done");
    return 0;
}

const Command kFolder{
    "folder",
    "folder DATA_DIR create PARENT NAME|rename FOLDER NAME|delete FOLDER|register DIR "
    "[--start-drive]|exclude FOLDER [--cancel]   a folder command of the folder tree's popup",
    RunFolder};

} // namespace

} // namespace tool
